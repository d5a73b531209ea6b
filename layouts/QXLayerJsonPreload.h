// Background warming of what a layout or a skeleton needs, so that building
// it later on the main thread touches no file.
//
// A layout request collects every image the layout will draw (the sprite-sheet
// pages when it declares sheets, else the images, button looks and bitmap-font
// pages of its widgets; each image once) and the skeletons of its skeleton
// widgets; a skeleton request collects its atlas pages. The images go into the
// engine's texture cache through its background loader (decoded on the
// cache's thread, uploaded on the main thread, under the design-size key; the
// cache picks the "@2x" file when the window asks for it). Then the skeletons
// are read into the skeleton data cache on this preloader's worker thread,
// which finds their atlas pages in the texture cache already. Finally the
// request's callback runs on the main thread.
//
// Threads: the worker parses layout, atlas and skeleton files; everything
// else (requests, the check timer, texture completions, callbacks) happens on
// the main thread. The request queue and the result queue are the only state
// both threads touch, each under its own lock.
//
// Order: callbacks run in the order the requests were made, even when a
// later layout request finishes before an earlier skeleton request. A request
// without a callback completes silently. Unreadable files give a request with
// nothing to load; its callback still runs.
//
// The preloader is one per run, a service of the run's eng::Runtime made on
// first use (so a run that never preloads starts no thread); the runtime's
// end shuts it down: the worker is joined and what was not delivered is
// dropped without its callbacks. Its callbacks are plain functions: one that
// reaches an object which may be gone by then (a scene) holds an
// eng::WeakRef to it and locks it first.
//
//   // A loading scene warming the next scene while its curtain is closed:
//   QXLayerJsonPreload* preload = QXLayerJsonPreload::getInstance();
//   preload->asyncPreload("game/basketball/basketball.json");
//   preload->asyncPreloadSpine("rigs/bear.json", "rigs/bear.atlas");
//   // ... and, to know when it is done:
//   preload->asyncPreload("game/hub/map.json", nullptr,
//                         [](const std::string& file, void*) { /* in the caches now */ });
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "engine/base/Ref.h"
#include "engine/base/Runtime.h"

class QXSkeletonDataCache;
namespace eng {
class Texture2D;
}

class QXLayerJsonPreload : public eng::Ref {
public:
    // Called on the main thread with the request's file and user data.
    using Callback = std::function<void(const std::string& file, void* userData)>;

    struct PreloadJsonResourceInfo;

    // One request.
    struct PreloadInfo {
        PreloadInfo();
        ~PreloadInfo();
        std::string jsonFile;   // the layout file, or the skeleton JSON file
        std::string atlasFile;  // empty for a layout request
        void* userData = nullptr;
        Callback callback;      // may be empty
        // Set for the second phase: the result whose skeletons are to be read.
        std::unique_ptr<PreloadJsonResourceInfo> resourceInfo;
        uint64_t sequence = 0;  // its turn among the callbacks (set when queued)
    };

    // What one request needs.
    struct PreloadJsonResourceInfo {
        std::unique_ptr<PreloadInfo> request;
        std::set<std::string> images;                  // image files, each once
        std::map<std::string, std::string> skeletons;  // skeleton JSON -> atlas
        bool skeletonsLoaded = false;

        // Adds an image path; ignores null, paths shorter than 2 characters,
        // absolute paths ("/..." and "C:...").
        void addImage(const char* text);
        void addImage(const std::string& path);
    };

    // The run's preloader, made with its worker on first use. Main thread.
    static QXLayerJsonPreload* getInstance();
    // The run's preloader if it was made, else null (makes nothing).
    static QXLayerJsonPreload* findInstance();

    // Queue a layout request.
    void asyncPreload(const std::string& jsonFile, void* userData = nullptr, Callback callback = {});
    // Queue a skeleton request (its atlas pages, then its data).
    void asyncPreloadSpine(const std::string& jsonFile, const std::string& atlasFile, void* userData = nullptr,
                           Callback callback = {});
    // Queue a request. One with resourceInfo set reads that result's
    // skeletons and then calls back the result's own request (made from this
    // one when the result has none).
    void asyncPreload(std::unique_ptr<PreloadInfo> request);

    // Requests whose callback has not run yet.
    int getOutstandingCount() const { return _outstanding; }
    bool isIdle() const { return _outstanding == 0; }

    // Stops and joins the worker, unschedules the timer, hands the skeleton
    // cache's asynchronous add back to its synchronous form and drops every
    // request and result not delivered (their callbacks do not run); later
    // requests are refused with a log line. The runtime calls it at the end
    // of the run. Main thread; idempotent.
    void shutdown();

    // The parsing steps of the worker, usable on any thread (tools, tests).
    // Layout: images and skeletons of result.request->jsonFile.
    static void parseJson(PreloadJsonResourceInfo& result);
    // Skeleton: the atlas pages of result.request->atlasFile and the skeleton.
    static void parseSpineJson(PreloadJsonResourceInfo& result);
    // Adds the page images of an atlas; false when it cannot be read.
    static bool parseAtlasFile(const std::string& atlasFile, PreloadJsonResourceInfo& result);

    ~QXLayerJsonPreload() override;

private:
    friend class eng::RuntimeSlot<QXLayerJsonPreload>;
    QXLayerJsonPreload();
    static eng::RuntimeSlot<QXLayerJsonPreload> s_slot;

    // Pushes a request for the worker, counting it for the check timer.
    void queueRequest(std::unique_ptr<PreloadInfo> request);
    void parseJsonThreadRun();
    void onCheckPreloadTimer(float dt);
    void onAsyncLoadImageCallback(uint64_t generation, eng::Texture2D* texture);
    void onAsyncLoadImageAllCompleted(uint64_t generation);
    // Parks a finished result and delivers every callback whose turn it is.
    void doCallback(std::unique_ptr<PreloadJsonResourceInfo> result);
    void scheduleCheckTimer();

    // Shared with the worker.
    std::mutex _requestLock;
    std::condition_variable _requestSignal;
    std::deque<std::unique_ptr<PreloadInfo>> _requestQueue;
    bool _stopping = false;
    std::mutex _resultLock;
    std::deque<std::unique_ptr<PreloadJsonResourceInfo>> _resultQueue;
    std::thread _worker;

    QXSkeletonDataCache* _skeletonCache;  // of the same run; filled by the worker

    // Main thread only.
    int _pendingCount = 0;   // queued and not yet taken from the result queue
    int _outstanding = 0;    // requests not yet called back
    bool _busy = false;      // the images of _currentResult are loading
    bool _stopped = false;
    size_t _loadedImageCount = 0;
    uint64_t _generation = 0;  // tells the completions of one result from a later one's
    uint64_t _nextSequence = 0;
    uint64_t _nextToDeliver = 0;
    std::unique_ptr<PreloadJsonResourceInfo> _currentResult;
    std::map<uint64_t, std::unique_ptr<PreloadJsonResourceInfo>> _finished;  // waiting for their turn
};
