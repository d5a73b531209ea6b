/*
 * Loads image files into textures and shares them by full path, either at once (lookUpOrLoad) or
 * through one worker thread. An asynchronous request is queued by addImageAsync, decoded by
 * workerLoop, and turned into a texture and handed to its callback by pumpAsyncLoads, which has to
 * be called regularly for anything to arrive. _mutex guards the texture map and the deferred
 * releases, _queueMutex the request queues; the two are not held together here. The map owns one
 * reference to each texture, so a count of one means that nobody else retains it.
 */
#include "engine/render/TextureCache.h"

#include "engine/base/LiveCounts.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/base/Runtime.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Texture2D.h"

namespace eng {
namespace {
constexpr const char* kTag = "textures";
}

namespace {
RuntimeSlot<TextureCache> g_textures("TextureCache", RuntimeRank::kRender);
// find() may give null, and the counter then reads 0.
LiveCounter g_cachedTextures("cached textures", RuntimeRank::kRender + 2, [] {
    TextureCache* cache = g_textures.find();
    return cache ? static_cast<long long>(cache->textureCount()) : 0LL;
});
}  // namespace

TextureCache& TextureCache::instance() { return g_textures.get(); }

TextureCache::TextureCache() = default;

// The worker has to be joined first: it writes to the requests through plain pointers. Images
// decoded but not yet delivered are released here, and their callbacks do not run.
TextureCache::~TextureCache() {
    stopWorker();
    for (auto& request : _requests)
        if (request->image) request->image->release();
    releaseDeferred();
}

// The flag is set under the lock so that the worker cannot miss the wake-up between testing it and
// going to sleep. The lock is given up before the join because the worker needs it to finish. A
// decode under way is completed; requests still queued are left undecoded.
void TextureCache::stopWorker() {
    {
        std::lock_guard<std::mutex> lock(_queueMutex);
        _stopping = true;
    }
    _wake.notify_all();
    if (_worker.joinable()) _worker.join();
}

std::string TextureCache::keyForPath(const std::string& path) const {
    return FileUtils::instance().fullPathForFilename(path);
}

float TextureCache::variantScaleForViewScale(float viewScale) {
    return std::isfinite(viewScale) && viewScale > kHighResAbove ? 2.0f : 1.0f;
}

std::string TextureCache::variantName(const std::string& name, float scale) {
    if (scale != 2.0f) return name;
    size_t slash = name.find_last_of('/');
    size_t dot = name.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return name + "@2x";
    return name.substr(0, dot) + "@2x" + name.substr(dot);
}

// Values other than 1 and 2 remove the fixed scale, and contentScale() follows the view again.
void TextureCache::setContentScale(float scale) {
    _fixedScale = scale == 1.0f || scale == 2.0f ? scale : 0.0f;
}

float TextureCache::contentScale() const {
    float fixed = _fixedScale;
    if (fixed > 0) return fixed;
    // The view is set once at start-up, before any loader thread runs.
    return variantScaleForViewScale(Director::instance().getView().getScaleX());
}

// Falls back to the plain file at scale 1 when the variant does not exist, so the scale written
// always matches the file returned.
std::string TextureCache::resolveVariant(const std::string& path, float* scale) const {
    *scale = 1.0f;
    const float wanted = contentScale();
    if (wanted != 1.0f) {
        std::string variant = variantName(path, wanted);
        FileUtils& files = FileUtils::instance();
        if (files.exists(variant)) {
            *scale = wanted;
            return files.fullPathForFilename(variant);
        }
    }
    return keyForPath(path);
}

Texture2D* TextureCache::addImage(const std::string& path) { return lookUpOrLoad(path, false); }

// The caller owns a reference and gives it back through releaseRetained. The pointer from addImage
// is only borrowed, and removeUnusedTextures may drop the texture behind it.
Texture2D* TextureCache::retainImage(const std::string& path) { return lookUpOrLoad(path, true); }

Texture2D* TextureCache::lookUpOrLoad(const std::string& path, bool retainForCaller) {
    if (path.empty()) {
        ENG_LOGW(kTag, "empty image name");
        return nullptr;
    }
    std::string key = keyForPath(path);
    {
        std::lock_guard<std::mutex> lock(_mutex);
        auto it = _textures.find(key);
        if (it != _textures.end()) {
            // Retained under the lock, so removeUnusedTextures cannot drop the texture between the
            // lookup and the retain.
            if (retainForCaller) it->second->retain();
            return it->second.get();
        }
    }
    // Decoding happens outside the lock so a worker and the main thread can
    // both load; if both load the same file the first one filed wins.
    // A file that cannot be read or decoded was logged by the decoder.
    float scale = 1.0f;
    std::string file = resolveVariant(path, &scale);
    Image* image = Image::decodeFile(file);
    if (!image) return nullptr;
    // Premultiplied here, in the image only this load holds, so that the
    // texture uploads straight from it without a copy of its own.
    image->premultiply();
    Texture2D* texture = Texture2D::newWithImage(image);
    image->release();
    if (!texture) return nullptr;
    texture->setContentScale(scale);
    std::lock_guard<std::mutex> lock(_mutex);
    auto [it, inserted] = _textures.try_emplace(key, texture);
    // The map holds the new texture now; its first reference becomes the
    // caller's when one is asked for. When an earlier load won, nobody has
    // seen ours and it goes.
    if (inserted && retainForCaller) return texture;
    // A texture just inserted goes from two references to one, the map's; one that lost to an
    // earlier load goes from one to none and is destroyed.
    texture->release();
    if (retainForCaller) it->second->retain();
    return it->second.get();
}

Texture2D* TextureCache::addImage(Image* image, const std::string& key) { return addImage(image, key, 1.0f); }

// An entry already filed under the key wins, and the new image and scale are then ignored. The
// lock is held from the lookup to the insertion, so two callers cannot both file a texture under
// one key.
Texture2D* TextureCache::addImage(Image* image, const std::string& key, float scale) {
    if (!image || key.empty()) {
        ENG_LOGD(kTag, "addImage: no image or empty key");
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _textures.find(key);
    if (it != _textures.end()) return it->second.get();
    Texture2D* texture = Texture2D::newWithImage(image);
    if (!texture) return nullptr;
    texture->setContentScale(scale);
    _textures.emplace(key, texture);
    texture->release();
    return texture;
}

// A cached texture is delivered before this returns; otherwise the callback runs later, from
// pumpAsyncLoads. An empty path is queued too, with no file to decode, so its callback receives
// null in its turn.
void TextureCache::addImageAsync(const std::string& path, Ref* target, Callback callback) {
    std::string key = path.empty() ? std::string() : keyForPath(path);
    if (Texture2D* cached = key.empty() ? nullptr : textureForKey(key)) {
        RefPtr<Ref> keepAlive(target);
        if (callback) callback(cached);
        return;
    }
    auto request = std::make_unique<Request>();
    request->key = key;
    // The variant is chosen now, on the calling thread, and its scale travels with the request;
    // the worker only reads the file name.
    if (!key.empty()) request->file = resolveVariant(path, &request->scale);
    request->target = target;
    request->callback = std::move(callback);
    {
        std::lock_guard<std::mutex> lock(_queueMutex);
        // The thread starts with the first request, or again after stopWorker has joined it. The
        // flag must be cleared first, or the new loop would return at once.
        if (!_worker.joinable()) {
            _stopping = false;
            _worker = std::thread([this] { workerLoop(); });
        }
        // The plain pointer is queued before the move empties the local one. _requests keeps
        // ownership until the request has been delivered.
        _toDecode.push_back(request.get());
        _requests.push_back(std::move(request));
    }
    _wake.notify_one();
}

// Holds the lock except while decoding, so requests can be added meanwhile. The request pointer
// stays valid during that time because the pump removes only requests marked done and the
// destructor joins this thread first. Stopping takes precedence over work still queued.
void TextureCache::workerLoop() {
    std::unique_lock<std::mutex> lock(_queueMutex);
    while (true) {
        _wake.wait(lock, [this] { return _stopping || !_toDecode.empty(); });
        if (_stopping) return;
        Request* request = _toDecode.front();
        _toDecode.pop_front();
        std::string file = request->file;
        lock.unlock();
        Image* image = file.empty() ? nullptr : Image::decodeFile(file);
        // On the worker, so the main thread uploads straight from the image.
        if (image) image->premultiply();
        lock.lock();
        request->image = image;
        request->done = true;
    }
}

// Delivers in the order of the requests: it stops at the first one not done, even if later ones
// were finished. Callbacks run without either lock, so they may ask the cache for more images. The
// result counts failed loads as well, whose callbacks get null.
int TextureCache::pumpAsyncLoads() {
    releaseDeferred();
    int delivered = 0;
    while (true) {
        std::unique_ptr<Request> request;
        {
            std::lock_guard<std::mutex> lock(_queueMutex);
            if (_requests.empty() || !_requests.front()->done) break;
            request = std::move(_requests.front());
            _requests.pop_front();
        }
        Texture2D* texture = nullptr;
        if (request->image) {
            // If the key was filed while this image was being decoded, the earlier texture is
            // delivered and the decoded pixels are dropped.
            texture = addImage(request->image, request->key, request->scale);
            request->image->release();
            request->image = nullptr;
        } else if (!request->key.empty()) {
            // Another request may have loaded it meanwhile; otherwise it is
            // unreadable, which the decoder logged.
            texture = textureForKey(request->key);
        }
        if (request->callback) request->callback(texture);
        ++delivered;
    }
    return delivered;
}

// Includes requests already decoded but not yet taken out by the pump.
size_t TextureCache::pendingAsyncLoads() const {
    std::lock_guard<std::mutex> lock(_queueMutex);
    return _requests.size();
}

// The caller must hold _mutex. The key is tried as given first, which finds images filed under a
// name of their own, and then as a file name resolved to its full path.
Texture2D* TextureCache::findLocked(const std::string& key) const {
    auto it = _textures.find(key);
    if (it == _textures.end()) {
        std::string resolved = FileUtils::instance().fullPathForFilename(key);
        it = _textures.find(resolved);
        if (it == _textures.end()) return nullptr;
    }
    return it->second.get();
}

Texture2D* TextureCache::textureForKey(const std::string& key) const {
    std::lock_guard<std::mutex> lock(_mutex);
    return findLocked(key);
}

Texture2D* TextureCache::retainTextureForKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(_mutex);
    Texture2D* texture = findLocked(key);
    if (texture) texture->retain();
    return texture;
}

void TextureCache::releaseRetained(Texture2D* texture) {
    if (!texture) return;
    {
        // Under the lock: removeUnusedTextures() reads the count under it.
        std::lock_guard<std::mutex> lock(_mutex);
        // With another holder left this release cannot destroy the texture, so it may happen under
        // the lock.
        if (texture->getReferenceCount() > 1) {
            texture->release();
            return;
        }
        // The last reference. Its GL name can only be deleted on the GL thread.
        if (texture->isUploaded() && !RenderDevice::isGLThread()) {
            _releaseOnMain.push_back(texture);
            return;
        }
    }
    texture->release();  // nobody else holds it any more
}

// Takes the list under the lock but releases outside it, so texture destructors do not run with
// _mutex held. It belongs on the GL thread, since the waiting textures still have GL names to
// delete.
void TextureCache::releaseDeferred() {
    std::vector<Texture2D*> dropped;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        dropped.swap(_releaseOnMain);
    }
    for (Texture2D* texture : dropped) texture->release();
}

// Removes only the cache's reference; a texture retained elsewhere lives on. The key is looked up
// in the same two ways as in findLocked, but erasing needs the iterator.
void TextureCache::removeTextureForKey(const std::string& key) {
    RefPtr<Texture2D> dropped;  // released after the lock, outside the map
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _textures.find(key);
    if (it == _textures.end()) it = _textures.find(FileUtils::instance().fullPathForFilename(key));
    if (it == _textures.end()) return;
    dropped = std::move(it->second);
    _textures.erase(it);
}

// The map is ordered by key, so finding a texture means walking all of it. If the map held the
// last reference, the caller's pointer is dangling afterwards.
void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture) return;
    std::lock_guard<std::mutex> lock(_mutex);
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second.get() == texture)
            it = _textures.erase(it);
        else
            ++it;
    }
}

void TextureCache::removeUnusedTextures() {
    releaseDeferred();
    std::lock_guard<std::mutex> lock(_mutex);
    for (auto it = _textures.begin(); it != _textures.end();) {
        // The pool may hold an extra reference for a texture made this frame
        // through a create factory; cached textures are made without one.
        if (it->second->getReferenceCount() == 1) {
            ENG_LOGD(kTag, "dropping unused texture '%s'", it->first.c_str());
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

// Textures retained elsewhere survive, but the cache no longer knows them: loading the same path
// again makes a second texture.
void TextureCache::removeAllTextures() {
    releaseDeferred();
    std::lock_guard<std::mutex> lock(_mutex);
    _textures.clear();
}

std::vector<std::string> TextureCache::describeTextures() const {
    std::vector<std::pair<long long, std::string>> sized;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        for (const auto& [key, texture] : _textures) {
            const long long pixels = static_cast<long long>(texture->pixelsWide()) * texture->pixelsHigh();
            sized.emplace_back(pixels, key + " " + std::to_string(texture->pixelsWide()) + "x" +
                                           std::to_string(texture->pixelsHigh()));
        }
    }
    // Largest first by pixel count: 512x512 (262144) comes before 1024x128 (131072). Equal sizes
    // keep the order of the map.
    std::stable_sort(sized.begin(), sized.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::string> lines;
    for (auto& entry : sized) lines.push_back(std::move(entry.second));
    return lines;
}

size_t TextureCache::textureCount() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _textures.size();
}

}  // namespace eng
