#include "framework/skeleton/QXSkeletonDataCache.h"

#include "engine/base/LiveCounts.h"
#include "engine/base/Log.h"
#include "engine/base/Runtime.h"
#include "engine/skeleton/SkeletonJson.h"
#include "framework/skeleton/QXSkeletonData.h"
#include "framework/skeleton/QXSlotTextureRegistry.h"

namespace {
constexpr const char* kTag = "QXSkeletonDataCache";
// Above the slot-texture registry its atlases' page hooks read.
eng::RuntimeSlot<QXSkeletonDataCache> g_cache("QXSkeletonDataCache", eng::RuntimeRank::kFramework + 10);
eng::LiveCounter g_cachedSkeletons("cached skeletons", eng::RuntimeRank::kFramework + 1, [] {
    QXSkeletonDataCache* cache = g_cache.find();
    return cache ? static_cast<long long>(cache->size()) : 0LL;
});
}  // namespace

QXSkeletonDataCache* QXSkeletonDataCache::getInstance() { return &g_cache.get(); }

QXSkeletonDataCache::QXSkeletonDataCache() { QXSlotTextureRegistry::installAtlasPageHooks(); }

QXSkeletonDataCache::~QXSkeletonDataCache() {
    removeUnusedSkeletonData();
    // What a node still holds at exit is the node's to free; the cache gives up its share.
    std::lock_guard<std::mutex> lock(_mutex);
    _entries.clear();
}

QXSkeletonData* QXSkeletonDataCache::getSkeletonData(const std::string& jsonPath) {
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _entries.find(jsonPath);
    return it == _entries.end() ? nullptr : it->second.get();
}

QXSkeletonData* QXSkeletonDataCache::addSkeletonData(const std::string& jsonPath, const std::string& atlasPath) {
    if (QXSkeletonData* found = getSkeletonData(jsonPath)) return found;

    std::unique_ptr<eng::Atlas> atlas = eng::Atlas::createFromFile(atlasPath);
    if (!atlas) {
        ENG_LOGE(kTag, "cannot load atlas %s for %s; nothing cached", atlasPath.c_str(), jsonPath.c_str());
        return nullptr;
    }
    std::unique_ptr<eng::SkeletonData> data;
    {
        eng::SkeletonJson reader(*atlas);
        reader.setScale(1.0f);
        data = reader.readFile(jsonPath);
    }
    if (!data) {
        ENG_LOGE(kTag, "cannot load skeleton %s; nothing cached", jsonPath.c_str());
        return nullptr;
    }
    auto made = eng::RefPtr<QXSkeletonData>::adopt(new QXSkeletonData(std::move(data), std::move(atlas)));

    std::lock_guard<std::mutex> lock(_mutex);
    // Another thread may have stored the same path while this one was loading:
    // keep the first, so no node ever holds an object the map lost track of.
    // (try_emplace leaves `made` alone then, and it is freed on return.)
    auto it = _entries.try_emplace(jsonPath, std::move(made)).first;
    return it->second.get();
}

bool QXSkeletonDataCache::addSkeletonData(const std::string& jsonPath, std::unique_ptr<eng::SkeletonData>& data,
                                          std::unique_ptr<eng::Atlas>& atlas) {
    if (!data) {
        ENG_LOGE(kTag, "no skeleton data given for %s", jsonPath.c_str());
        return false;
    }
    std::lock_guard<std::mutex> lock(_mutex);
    if (_entries.count(jsonPath)) return false;
    auto made = eng::RefPtr<QXSkeletonData>::adopt(new QXSkeletonData(std::move(data), std::move(atlas)));
    _entries.emplace(jsonPath, std::move(made));
    return true;
}

void QXSkeletonDataCache::setAsyncLoader(AsyncLoader loader) { _asyncLoader = std::move(loader); }

void QXSkeletonDataCache::addSkeletonDataAsync(const std::string& jsonPath, const std::string& atlasPath,
                                               void* userData, AsyncCallback callback) {
    if (!callback) {
        // The caller gets nothing to know when it is done; the data is still worth having.
        ENG_LOGE(kTag, "addSkeletonDataAsync(%s) without a callback; loading it anyway", jsonPath.c_str());
        callback = [](const std::string&, const std::string&, void*) {};
    }
    if (!_asyncLoader) {
        addSkeletonData(jsonPath, atlasPath);
        callback(jsonPath, atlasPath, userData);
        return;
    }
    _asyncLoader(jsonPath, atlasPath, [jsonPath, atlasPath, userData, callback = std::move(callback)] {
        callback(jsonPath, atlasPath, userData);
    });
}

void QXSkeletonDataCache::removeUnusedSkeletonData() {
    std::lock_guard<std::mutex> lock(_mutex);
    for (auto it = _entries.begin(); it != _entries.end();) {
        if (it->second->getReferenceCount() == 1) {
            it = _entries.erase(it);
        } else {
            ++it;
        }
    }
}

size_t QXSkeletonDataCache::size() {
    std::lock_guard<std::mutex> lock(_mutex);
    return _entries.size();
}
