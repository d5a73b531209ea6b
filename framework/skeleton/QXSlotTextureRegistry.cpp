/*
 * Gives atlas pages their textures, looking first in a mutex-guarded map of borrowed pointers and
 * then in the texture cache. Either way the page gets a reference of its own, which the release
 * hook hands back through the cache. A texture must therefore be filed before the atlas naming it
 * is read.
 */
#include "framework/skeleton/QXSlotTextureRegistry.h"

#include <map>
#include <mutex>

#include "engine/base/Runtime.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/skeleton/Atlas.h"

namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, eng::Texture2D*> textures;
};

// Below the skeleton cache, so it outlives the atlases the cache releases.
eng::RuntimeSlot<Registry> g_registry("QXSlotTextureRegistry", eng::RuntimeRank::kFramework);

Registry& registry() { return g_registry.get(); }

}  // namespace

void QXSlotTextureRegistry::add(const std::string& name, eng::Texture2D* texture) {
    if (!texture) return;
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // A duplicate name keeps the first texture: after adding t1 and then t2 under "a", get("a")
    // still answers t1 until remove("a").
    r.textures.emplace(name, texture);
}

// The lock covers only the lookup, so the texture must stay alive until the caller retains it.
eng::Texture2D* QXSlotTextureRegistry::get(const std::string& name) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.textures.find(name);
    return it == r.textures.end() ? nullptr : it->second;
}

void QXSlotTextureRegistry::remove(const std::string& name) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.textures.erase(name);
}

void QXSlotTextureRegistry::installAtlasPageHooks() {
    eng::AtlasPageTextureHooks hooks;
    hooks.create = [](eng::AtlasPage& page) {
        eng::Texture2D* texture = get(page.path);
        if (texture)
            texture->retain();
        else  // retained under the cache's lock: this may run on the preloader's worker
            texture = eng::TextureCache::instance().retainImage(page.path);
        if (!texture) return false;
        page.texture = texture;
        page.width = texture->getContentSize().width;
        page.height = texture->getContentSize().height;
        return true;
    };
    hooks.release = [](eng::AtlasPage& page) {
        // The page does not record which source supplied its texture, so both are released alike.
        if (page.texture) eng::TextureCache::instance().releaseRetained(static_cast<eng::Texture2D*>(page.texture));
        page.texture = nullptr;
    };
    eng::setAtlasPageTextureHooks(std::move(hooks));
}
