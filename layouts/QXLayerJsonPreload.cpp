/*
 * Moves each request through a worker thread and the main thread in turn. The worker parses files
 * into a list of images and skeletons, and a main-thread timer takes one result at a time and
 * loads its images. A result with skeletons then goes back to the worker for a second pass, while
 * one without goes straight to delivery. Sequence numbers given when a request is made decide the
 * callback order, and a generation number ties image completions to the result being loaded.
 */
#include "layouts/QXLayerJsonPreload.h"

#include <cjson/cJSON.h>

#include <cstring>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/io/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "framework/skeleton/QXSkeletonDataCache.h"
#include "host/QXUtils.h"
#include "layouts/QXLayerJson.h"
#include "layouts/VnJson.h"

using vn::Json_getItem;
using vn::Json_getItemAt;
using vn::Json_getSize;
using vn::Json_getString;

namespace {

constexpr const char* kTag = "QXLayerJsonPreload";
// A prefix: the generation is appended, so each result's completion is scheduled under a key of
// its own.
constexpr const char* kAllCompletedKey = "QXLayerJsonPreload.imagesLoaded.";
// Widgets deeper than the loader builds are not walked either.
constexpr int kMaxDepth = QXLayerJson::kMaxDepth;

// The directory of a file, up to and including its last "/" (empty without one).
std::string directoryOf(const std::string& file) {
    // The slash is kept so that a file name can be appended directly: "game/hub/map.json" gives
    // "game/hub/".
    const size_t slash = file.rfind('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

// Returns a document the caller must free with cJSON_Delete, or null after logging.
cJSON* readDocument(const std::string& file) {
    const std::string text = eng::FileUtils::instance().readText(file);
    if (text.empty()) {
        ENG_LOGE(kTag, "%s: empty or unreadable; nothing to preload", file.c_str());
        return nullptr;
    }
    cJSON* root = cJSON_ParseWithLength(text.data(), text.size());
    // A failed parse gives null, which is not an object either, so both cases end here;
    // cJSON_Delete accepts null.
    if (!cJSON_IsObject(root)) {
        ENG_LOGE(kTag, "%s: not a JSON object; nothing to preload", file.c_str());
        cJSON_Delete(root);
        return nullptr;
    }
    return root;
}

// Walks a widget and its children depth first, adding what each one needs to the result. The root
// has depth 0, and a widget at kMaxDepth is dropped with its subtree.
void parseJsonNode(const cJSON* widget, QXLayerJsonPreload::PreloadJsonResourceInfo& result, bool usesSheets,
                   int depth) {
    if (!widget || depth >= kMaxDepth) return;
    const int kind = QXLayerJson::getJsonNodeType(widget);
    const cJSON* options = Json_getItem(widget, "options");
    if (!usesSheets) {
        // With sheets every image is a frame of a page added already.
        switch (kind) {
            case kJsonNodeImageView:
                result.addImage(QXLayerJson::getJsonOptionsPath(options, "fileNameData"));
                break;
            case kJsonNodeLabelBMFont:
                // The font's page is looked for beside it under the same name: "fonts/score.fnt"
                // adds "fonts/score.png".
                if (const char* font = QXLayerJson::getJsonOptionsPath(options, "fileNameData"))
                    result.addImage(QXUtils::replace(font, ".fnt", ".png", 0));
                break;
            case kJsonNodeButton:
                for (const char* look : {"normalData", "pressedData", "disabledData"})
                    result.addImage(QXLayerJson::getJsonOptionsPath(options, look));
                break;
            default:
                break;
        }
    }
    // Outside the sheet test above, because a skeleton's atlas pages are collected whether or not
    // the layout declares sheets.
    if (kind == kJsonNodeSpineView) {
        // The property is JSON text stored inside a string, so it needs a parse of its own. A
        // missing or malformed one leaves both file names null and the widget adds nothing.
        const char* custom = Json_getString(options, "customProperty", nullptr);
        cJSON* property = custom ? cJSON_Parse(custom) : nullptr;
        const char* jsonFile = Json_getString(property, "JsonFile", nullptr);
        const char* atlasFile = Json_getString(property, "AtlasFile", nullptr);
        // The skeleton is recorded only when its atlas exists, and parseAtlasFile adds the page
        // images on the way. For a skeleton file met twice, emplace keeps the first atlas.
        if (jsonFile && atlasFile && QXLayerJsonPreload::parseAtlasFile(atlasFile, result))
            result.skeletons.emplace(jsonFile, atlasFile);
        // Must stay after the emplace: jsonFile and atlasFile point into this document.
        cJSON_Delete(property);
    }
    const cJSON* children = Json_getItem(widget, "children");
    const int count = cJSON_IsArray(children) ? Json_getSize(children) : 0;
    for (int i = 0; i < count; ++i) parseJsonNode(Json_getItemAt(children, i), result, usesSheets, depth + 1);
}

}  // namespace

// ---- the records --------------------------------------------------------------------------

QXLayerJsonPreload::PreloadInfo::PreloadInfo() = default;
// Defined here because the unique_ptr member can only be destroyed where PreloadJsonResourceInfo
// is complete, and the header defines PreloadInfo before that type.
QXLayerJsonPreload::PreloadInfo::~PreloadInfo() = default;

void QXLayerJsonPreload::PreloadJsonResourceInfo::addImage(const char* text) {
    if (text) addImage(std::string(text));
}

void QXLayerJsonPreload::PreloadJsonResourceInfo::addImage(const std::string& path) {
    // The length test comes first, so that reading path[1] is in range.
    if (path.size() < 2 || path[0] == '/' || path[1] == ':') return;
    images.insert(path);
}

// ---- the instance -------------------------------------------------------------------------

// Above the caches it fills and the director whose scheduler runs its timer,
// so they are all there while it shuts down. Made on first use: a run that
// never preloads starts no thread.
eng::RuntimeSlot<QXLayerJsonPreload> QXLayerJsonPreload::s_slot(
    "QXLayerJsonPreload", eng::RuntimeRank::kLayouts, eng::RuntimeStart::OnFirstUse, nullptr,
    [](QXLayerJsonPreload* preload) {
        // Done explicitly rather than left to the destructor, since other references may keep the
        // object alive after this release while the worker must already be joined.
        preload->shutdown();
        // Texture loads still in flight hold it until the texture cache lets them go.
        preload->release();
    });

QXLayerJsonPreload* QXLayerJsonPreload::getInstance() { return &s_slot.get(); }

QXLayerJsonPreload* QXLayerJsonPreload::findInstance() { return s_slot.find(); }

// Routes the skeleton cache's asynchronous adds through this queue. The loader captures this, so
// shutdown has to take it back before the object goes. The worker starts last, once the members it
// uses are built.
QXLayerJsonPreload::QXLayerJsonPreload() : _skeletonCache(QXSkeletonDataCache::getInstance()) {
    _skeletonCache->setAsyncLoader([this](const std::string& json, const std::string& atlas,
                                          std::function<void()> done) {
        asyncPreloadSpine(json, atlas, nullptr, [done = std::move(done)](const std::string&, void*) { done(); });
    });
    _worker = std::thread([this] { parseJsonThreadRun(); });
}

QXLayerJsonPreload::~QXLayerJsonPreload() { shutdown(); }

// Stops the worker first and clears state afterwards, so nothing is taken away while the other
// thread may still use it. The join waits for a file being parsed to finish. The destructor calls
// this again, which the flag turns into a no-op.
void QXLayerJsonPreload::shutdown() {
    if (_stopped) return;
    _stopped = true;
    {
        // Set under the lock the worker tests it with; otherwise the change could fall between its
        // test and its wait, and the wake-up would be lost.
        std::lock_guard<std::mutex> lock(_requestLock);
        _stopping = true;
    }
    _requestSignal.notify_all();
    if (_worker.joinable()) _worker.join();
    _skeletonCache->setAsyncLoader({});
    eng::Director::instance().getScheduler().unscheduleAllForTarget(this);
    // No lock is needed here: the worker has been joined.
    _requestQueue.clear();
    {
        std::lock_guard<std::mutex> lock(_resultLock);
        _resultQueue.clear();
    }
    // Image completions that arrive later find no current result and return without effect.
    _currentResult.reset();
    _finished.clear();
    _busy = false;
    _pendingCount = 0;
    _outstanding = 0;
}

// ---- requests (main thread) ---------------------------------------------------------------

void QXLayerJsonPreload::asyncPreload(const std::string& jsonFile, void* userData, Callback callback) {
    auto request = std::make_unique<PreloadInfo>();
    request->jsonFile = jsonFile;
    request->userData = userData;
    request->callback = std::move(callback);
    asyncPreload(std::move(request));
}

void QXLayerJsonPreload::asyncPreloadSpine(const std::string& jsonFile, const std::string& atlasFile,
                                           void* userData, Callback callback) {
    auto request = std::make_unique<PreloadInfo>();
    request->jsonFile = jsonFile;
    request->atlasFile = atlasFile;
    request->userData = userData;
    request->callback = std::move(callback);
    asyncPreload(std::move(request));
}

void QXLayerJsonPreload::asyncPreload(std::unique_ptr<PreloadInfo> request) {
    if (!request) return;
    if (_stopped) {
        ENG_LOGE(kTag, "%s: the preloader is shut down; not loaded", request->jsonFile.c_str());
        return;
    }
    if (PreloadJsonResourceInfo* info = request->resourceInfo.get()) {
        // A result to finish from outside: its own request is the one called back.
        if (!info->request) {
            info->request = std::make_unique<PreloadInfo>();
            info->request->jsonFile = request->jsonFile;
            info->request->atlasFile = request->atlasFile;
            info->request->userData = request->userData;
            info->request->callback = std::move(request->callback);
        }
        // The number goes on the inner request because doCallback reads it from the result's own
        // request, not from the outer one that carries it.
        info->request->sequence = _nextSequence++;
        ++_outstanding;
    } else {
        request->sequence = _nextSequence++;
        ++_outstanding;
    }
    queueRequest(std::move(request));
}

// The second pass of a result enters here directly, not through asyncPreload, so it keeps its
// first sequence number and is not counted as outstanding twice. Each pass does count as pending,
// since each one puts a result in the result queue.
void QXLayerJsonPreload::queueRequest(std::unique_ptr<PreloadInfo> request) {
    if (_stopped) return;
    {
        std::lock_guard<std::mutex> lock(_requestLock);
        _requestQueue.push_back(std::move(request));
    }
    _requestSignal.notify_one();
    // Raising the count after the push is fine even if the worker is already done: only the
    // main-thread timer lowers it, and that cannot run in between.
    ++_pendingCount;
    scheduleCheckTimer();
}

void QXLayerJsonPreload::scheduleCheckTimer() {
    eng::Scheduler& scheduler = eng::Director::instance().getScheduler();
    if (!scheduler.isScheduled(this, &QXLayerJsonPreload::onCheckPreloadTimer))
        scheduler.schedule(this, &QXLayerJsonPreload::onCheckPreloadTimer, 0.0f);
}

// ---- the worker ---------------------------------------------------------------------------

void QXLayerJsonPreload::parseJsonThreadRun() {
    // Each lock is held only while a queue is changed, so parsing never blocks the main thread's
    // queue access.
    while (true) {
        std::unique_ptr<PreloadInfo> request;
        {
            std::unique_lock<std::mutex> lock(_requestLock);
            _requestSignal.wait(lock, [this] { return _stopping || !_requestQueue.empty(); });
            // Stopping wins over waiting work: requests still queued are left for shutdown to
            // drop.
            if (_stopping) return;
            request = std::move(_requestQueue.front());
            _requestQueue.pop_front();
        }
        std::unique_ptr<PreloadJsonResourceInfo> result;
        if (request->resourceInfo) {
            // Second phase: the atlas pages are in the texture cache now.
            result = std::move(request->resourceInfo);
            for (const auto& [json, atlas] : result->skeletons)
                _skeletonCache->addSkeletonData(json, atlas);
            result->skeletonsLoaded = true;
        } else {
            result = std::make_unique<PreloadJsonResourceInfo>();
            // The result owns its request from here on, which keeps the callback and sequence
            // number with it through both passes.
            result->request = std::move(request);
            if (!result->request->atlasFile.empty())
                parseSpineJson(*result);
            else
                parseJson(*result);
        }
        std::lock_guard<std::mutex> lock(_resultLock);
        _resultQueue.push_back(std::move(result));
    }
}

void QXLayerJsonPreload::parseJson(PreloadJsonResourceInfo& result) {
    const std::string& file = result.request->jsonFile;
    cJSON* root = readDocument(file);
    if (!root) return;
    const cJSON* textures = Json_getItem(root, "textures");
    const cJSON* texturesPng = Json_getItem(root, "texturesPng");
    const int sheets = cJSON_IsArray(textures) ? Json_getSize(textures) : 0;
    const int pngs = cJSON_IsArray(texturesPng) ? Json_getSize(texturesPng) : 0;
    // Sheets count only when both arrays are non-empty and equally long: 2 and 2 use the pages,
    // while 2 and 1 fall back to the images of the widgets.
    const bool usesSheets = sheets > 0 && sheets == pngs;
    if (usesSheets) {
        const std::string dir = directoryOf(file);
        for (int i = 0; i < pngs; ++i) {
            const cJSON* png = Json_getItemAt(texturesPng, i);
            // Page names are relative to the layout: "map0.png" in "game/hub/map.json" becomes
            // "game/hub/map0.png". Entries that are not strings are skipped.
            if (cJSON_IsString(png)) result.addImage(dir + png->valuestring);
        }
    }
    parseJsonNode(Json_getItem(root, "widgetTree"), result, usesSheets, 0);
    cJSON_Delete(root);
}

void QXLayerJsonPreload::parseSpineJson(PreloadJsonResourceInfo& result) {
    const PreloadInfo& request = *result.request;
    if (parseAtlasFile(request.atlasFile, result)) result.skeletons.emplace(request.jsonFile, request.atlasFile);
}

bool QXLayerJsonPreload::parseAtlasFile(const std::string& atlasFile, PreloadJsonResourceInfo& result) {
    eng::FileUtils& files = eng::FileUtils::instance();
    if (!files.exists(atlasFile)) {
        ENG_LOGE(kTag, "%s: no such atlas; its skeleton is not preloaded", atlasFile.c_str());
        return false;
    }
    const std::string text = files.readText(atlasFile);
    const std::string dir = directoryOf(atlasFile);
    // A page name is a non-empty line right after an empty one; text after the
    // last line break is not a line.
    bool afterEmpty = false;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        size_t length = end - start;
        // Drops the carriage return of a Windows line ending, so that "\r\n" alone counts as
        // empty. The length test keeps end - 1 from going below zero.
        if (length > 0 && text[end - 1] == '\r') --length;
        if (length == 0) {
            afterEmpty = true;
            continue;
        }
        // For "rigs/bear.atlas" holding an empty line, "bear.png" and "size: 64,64", the empty
        // line sets the flag, "bear.png" adds "rigs/bear.png" and clears it, and the size line is
        // passed over.
        if (afterEmpty) result.addImage(dir + text.substr(start, length));
        afterEmpty = false;
    }
    return true;
}

// ---- results (main thread) ----------------------------------------------------------------

void QXLayerJsonPreload::onCheckPreloadTimer(float) {
    // One result loads its images at a time; the others wait in the queue, and the timer stays
    // scheduled for them while the count is above zero.
    if (_busy) return;
    std::unique_ptr<PreloadJsonResourceInfo> result;
    {
        std::lock_guard<std::mutex> lock(_resultLock);
        if (_resultQueue.empty()) return;
        result = std::move(_resultQueue.front());
        _resultQueue.pop_front();
    }
    if (--_pendingCount <= 0) {
        _pendingCount = 0;
        eng::Director::instance().getScheduler().unschedule(this, &QXLayerJsonPreload::onCheckPreloadTimer);
    }
    // Back from the second pass: its images were loaded in the first, so it is ready to deliver.
    if (result->skeletonsLoaded) {
        doCallback(std::move(result));
        return;
    }
    _busy = true;
    _loadedImageCount = 0;
    const uint64_t generation = ++_generation;
    // Set before any load starts, because a completion that finds no current result is ignored.
    _currentResult = std::move(result);
    // Copied: a completion inside the request (an image cached already) may
    // finish the result before the loop ends.
    const std::set<std::string> images = _currentResult->images;
    if (images.empty()) {
        // Stands in for one completion, so a result without images takes the same path to the end.
        onAsyncLoadImageCallback(generation, nullptr);
        return;
    }
    eng::TextureCache& textures = eng::TextureCache::instance();
    for (const std::string& image : images)
        textures.addImageAsync(image, this,
                               [this, generation](eng::Texture2D* texture) { onAsyncLoadImageCallback(generation, texture); });
}

void QXLayerJsonPreload::onAsyncLoadImageCallback(uint64_t generation, eng::Texture2D*) {
    // Every completion counts, whether or not a texture was made (the cache
    // logged the ones it could not read).
    if (_stopped || generation != _generation || !_currentResult) return;
    ++_loadedImageCount;
    if (_loadedImageCount != std::max<size_t>(_currentResult->images.size(), 1)) return;
    // Finishing through the scheduler keeps deliveries and user callbacks out of the loop that is
    // still requesting images.
    eng::Director::instance().getScheduler().scheduleOnce(
        [this, generation](float) { onAsyncLoadImageAllCompleted(generation); }, this,
        std::string(kAllCompletedKey) + std::to_string(generation), 0.0f);
}

void QXLayerJsonPreload::onAsyncLoadImageAllCompleted(uint64_t generation) {
    if (_stopped || generation != _generation || !_currentResult) return;
    // The slot and the busy flag are freed before anything is delivered, so a callback that makes
    // new requests finds the preloader ready for the next result.
    std::unique_ptr<PreloadJsonResourceInfo> result = std::move(_currentResult);
    _busy = false;
    if (!result->skeletons.empty()) {
        auto second = std::make_unique<PreloadInfo>();
        // Copied before the next line moves the result away.
        second->jsonFile = result->request->jsonFile;
        second->resourceInfo = std::move(result);
        queueRequest(std::move(second));
    } else {
        doCallback(std::move(result));
    }
    // The next result may be waiting already.
    if (_pendingCount > 0) scheduleCheckTimer();
}

// Example: skeleton request 0 and layout request 1 are queued and 1 finishes first. It is parked,
// as turn 0 is missing; when 0 arrives, the loop delivers 0 and then 1.
void QXLayerJsonPreload::doCallback(std::unique_ptr<PreloadJsonResourceInfo> result) {
    const uint64_t sequence = result->request->sequence;
    _finished.emplace(sequence, std::move(result));
    // Keeps this alive through callbacks that destroy the instance.
    eng::RefPtr<QXLayerJsonPreload> self(this);
    // Tested again on each round, since a callback may shut the preloader down, which clears the
    // parked results.
    while (!_stopped) {
        auto it = _finished.find(_nextToDeliver);
        if (it == _finished.end()) break;
        std::unique_ptr<PreloadJsonResourceInfo> done = std::move(it->second);
        // The entry is removed and the counters are moved on before the callback runs, so a
        // callback sees its own request as delivered, and a nested delivery cannot run it twice.
        _finished.erase(it);
        ++_nextToDeliver;
        --_outstanding;
        if (done->request->callback) {
            const std::string file = done->request->jsonFile;
            done->request->callback(file, done->request->userData);
        }
    }
}
