// The cache of loaded skeletons, keyed by skeleton JSON path; one per runtime
// (engine/base/Runtime.h).
//
// A skeleton file is parsed once per run: the layout preloader adds data
// on its worker thread, the layout loader and the scenes look it up on the
// main thread and build nodes from it without touching a file. The cache
// holds one reference to each QXSkeletonData; nodes retain it in addition.
//
// Every access to the map is under the cache's mutex; the slow loading in
// addSkeletonData runs outside it. Data objects made on the worker are used,
// retained and released only on the main thread afterwards.
//
// A file that cannot be loaded stores nothing: the add answers null with one
// log line naming the path, so a later add tries again.
//
// The asynchronous add loads in the background through the layout preloader,
// which installs itself as the cache's loader while it runs: the atlas pages
// go into the texture cache, the data into the cache on the preloader's
// worker, and the callback runs on the main thread afterwards. Without a
// loader (no preloader started in this run) the add loads at once and calls
// back inside the call, as the texture cache does for a cached image.
//
//   QXSkeletonData* bear = QXSkeletonDataCache::getInstance()->addSkeletonData("bear.json", "bear.atlas");
//   if (bear) scene->addChild(QXSkeletonAnimation::createWithData(bear));
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/base/Ref.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonData.h"
#include "framework/skeleton/QXSkeletonData.h"

class QXSkeletonDataCache {
public:
    static QXSkeletonDataCache* getInstance();

    QXSkeletonDataCache();
    ~QXSkeletonDataCache();
    QXSkeletonDataCache(const QXSkeletonDataCache&) = delete;
    QXSkeletonDataCache& operator=(const QXSkeletonDataCache&) = delete;

    // The data stored under the path, or null.
    QXSkeletonData* getSkeletonData(const std::string& jsonPath);
    // The data for the path, loaded from the two files when absent; null when
    // they cannot be loaded.
    QXSkeletonData* addSkeletonData(const std::string& jsonPath, const std::string& atlasPath);
    // Stores data the caller loaded; false (the caller keeps ownership, both
    // pointers untouched) when the path is present already.
    bool addSkeletonData(const std::string& jsonPath, std::unique_ptr<eng::SkeletonData>& data,
                         std::unique_ptr<eng::Atlas>& atlas);
    // Loads in the background (see above) and calls back on the main thread
    // once the data is in the cache (or could not be loaded: look it up).
    // Main thread. The callback must not be empty.
    using AsyncCallback = std::function<void(const std::string& jsonPath, const std::string& atlasPath, void* userData)>;
    void addSkeletonDataAsync(const std::string& jsonPath, const std::string& atlasPath, void* userData,
                              AsyncCallback callback);
    // The background loader behind addSkeletonDataAsync: it loads the pair
    // into this cache and then runs `done` on the main thread. An empty
    // loader restores the synchronous add. Main thread.
    using AsyncLoader =
        std::function<void(const std::string& jsonPath, const std::string& atlasPath, std::function<void()> done)>;
    void setAsyncLoader(AsyncLoader loader);

    // Drops every entry that nobody but the cache holds.
    void removeUnusedSkeletonData();

    size_t size();

private:
    std::mutex _mutex;
    std::map<std::string, eng::RefPtr<QXSkeletonData>> _entries;
    AsyncLoader _asyncLoader;  // main thread only
};
