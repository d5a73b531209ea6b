#include "engine/skeleton/AtlasPageTextures.h"

#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace eng {

AtlasPageTextureHooks textureCacheAtlasPageHooks() {
    AtlasPageTextureHooks hooks;
    hooks.create = [](AtlasPage& page) {
        // May run on the preloader's worker: the page's reference is taken
        // under the cache's lock, so a scene's "remove unused" cannot free it.
        Texture2D* texture = TextureCache::instance().retainImage(page.path);
        if (!texture) return false;
        page.texture = texture;
        // In points: regions keep the atlas's coordinates whatever the page's pixel density.
        page.width = texture->getContentSize().width;
        page.height = texture->getContentSize().height;
        return true;
    };
    hooks.release = [](AtlasPage& page) {
        if (page.texture) TextureCache::instance().releaseRetained(static_cast<Texture2D*>(page.texture));
        page.texture = nullptr;
    };
    return hooks;
}

void installDefaultAtlasPageTextureHooks() {
    if (!hasAtlasPageTextureHooks()) setAtlasPageTextureHooks(textureCacheAtlasPageHooks());
}

}  // namespace eng
