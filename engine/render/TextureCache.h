// The texture cache: one texture per key (the full path of its file, or any
// key an image was added under, such as a screenshot's).
//
// Synchronous loads decode and upload at once and answer null (with a log
// line) for a missing, truncated or corrupt image. Background loads decode
// on one worker thread; the upload and the callback happen on the main
// thread in pumpAsyncLoads(), exactly once per request, in request order,
// with the texture or null. A request for an image already cached calls back
// at once, inside the request. A request keeps its target retained until its
// callback has run.
//
// Thread rules: the map is guarded by a lock. addImage() and textureForKey()
// answer a borrowed pointer, which only the main thread may use: a worker
// could see it freed by a removeUnusedTextures() in between. A worker (the
// preloader reading atlases) uses retainImage() / retainTextureForKey(),
// which take the caller's reference under the lock, so a texture is never
// handed out with a count that "remove unused" could take for the cache's
// own; it gives the reference back with releaseRetained(), also under the
// lock. A texture made on a worker uploads on its first use on the GL
// thread, never off it, and a worker dropping the last reference of an
// uploaded texture leaves the deletion to the main thread. Removal and
// pumpAsyncLoads() are main thread only. removeUnusedTextures() drops every
// texture only the cache holds; textures that nodes, frames, labels, atlas
// pages or render textures retain stay.
//
// The frame drawer pumps the background loads once per frame before drawing;
// tests call pumpAsyncLoads() themselves.
//
// Content scale: the pack holds each picture at the design size
// ("button/home.png") and most of them also at twice that
// ("button/home@2x.png", same folder, "@2x" before the extension). A load
// picks the variant that fits the window: with the view's scale s (window
// pixels per design point), s above kHighResAbove picks "@2x" when it exists,
// otherwise the design-size file is used. The texture remembers its content
// scale, so its content size, sprite rects, sheet frames and atlas regions stay
// in design points: layouts, sheets and callers do not change. The key is the
// design-size file's full path in both cases. setContentScale() fixes the
// scale (tools, tests); 0 follows the director's view. A texture already
// cached is answered as loaded; drop textures after changing the scale.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Ref.h"

namespace eng {

class Image;
class Texture2D;

class TextureCache {
public:
    using Callback = std::function<void(Texture2D*)>;

    static TextureCache& instance();
    TextureCache();
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Asset name or absolute path; the key is the resolved full path.
    Texture2D* addImage(const std::string& path);
    // Files an image under a key; an existing key answers the texture already there.
    Texture2D* addImage(Image* image, const std::string& key);
    // Decodes in the background; `target` (may be null) is retained until the callback ran.
    void addImageAsync(const std::string& path, Ref* target, Callback callback);
    // Uploads finished background loads and runs their callbacks, in request
    // order; answers how many callbacks ran. Main thread.
    int pumpAsyncLoads();
    // Requests not yet called back.
    size_t pendingAsyncLoads() const;

    Texture2D* textureForKey(const std::string& key) const;

    // Views up to this scale draw the design-size pictures (at most 25 %
    // blown up); above it the "@2x" ones, which are then drawn at 0.625 or
    // more of their pixels, the range linear filtering handles.
    static constexpr float kHighResAbove = 1.25f;
    // The variant scale for a view scale: 1 or 2.
    static float variantScaleForViewScale(float viewScale);
    // "dir/name.png" -> "dir/name@2x.png" for scale 2; the name itself for 1.
    static std::string variantName(const std::string& name, float scale);
    // 0 (the default) follows the director's view; 1 or 2 fixes it.
    void setContentScale(float scale);
    // The variant scale loads use now.
    float contentScale() const;
    // The file a load of `path` reads at the current content scale, and that
    // file's scale: the variant when it exists, else the path itself at 1.
    std::string resolveVariant(const std::string& path, float* scale) const;

    // Any thread. Like addImage(path) and textureForKey(), but the texture
    // comes with one reference for the caller, taken under the cache's lock;
    // give it back with releaseRetained(). Null (nothing retained) when
    // there is no such image.
    Texture2D* retainImage(const std::string& path);
    Texture2D* retainTextureForKey(const std::string& key);
    // Any thread. Drops one reference the caller holds, under the cache's
    // lock. The last reference of an uploaded texture, dropped off the GL
    // thread, is kept until the main thread next pumps or removes textures,
    // so its GL name is deleted there.
    void releaseRetained(Texture2D* texture);

    // Full path used as the key for an asset name.
    std::string keyForPath(const std::string& path) const;
    void removeTextureForKey(const std::string& key);
    void removeTexture(Texture2D* texture);
    void removeUnusedTextures();
    void removeAllTextures();
    size_t textureCount() const;
    // "key WxH" of every cached texture, largest first: what the memory goes to.
    std::vector<std::string> describeTextures() const;

private:
    struct Request {
        std::string key;
        std::string file;   // the variant read for the key
        float scale = 1.0f;  // its content scale
        RefPtr<Ref> target;
        Callback callback;
        Image* image = nullptr;  // decoded, owned; set by the worker
        bool done = false;
    };

    Texture2D* lookUpOrLoad(const std::string& path, bool retainForCaller);
    Texture2D* addImage(Image* image, const std::string& key, float scale);
    Texture2D* findLocked(const std::string& key) const;
    void releaseDeferred();
    void workerLoop();
    void stopWorker();

    mutable std::mutex _mutex;
    std::map<std::string, RefPtr<Texture2D>> _textures;
    // Last references dropped by a worker; released on the main thread.
    std::vector<Texture2D*> _releaseOnMain;

    // Background loading; requests are owned by the deque and referenced by
    // pointer from the worker (deque keeps addresses stable on push_back).
    mutable std::mutex _queueMutex;
    std::condition_variable _wake;
    std::deque<std::unique_ptr<Request>> _requests;
    std::deque<Request*> _toDecode;
    std::thread _worker;
    bool _stopping = false;
    std::atomic<float> _fixedScale{0.0f};
};

}  // namespace eng
