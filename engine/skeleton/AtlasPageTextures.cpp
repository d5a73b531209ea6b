#include "engine/skeleton/AtlasPageTextures.h"

#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace eng {

AtlasPageTextureHooks textureCacheAtlasPageHooks() {
    AtlasPageTextureHooks hooks;
    hooks.create = [](AtlasPage& page) {
        Texture2D* texture = TextureCache::instance().addImage(page.path);
        if (!texture) return false;
        texture->retain();
        page.texture = texture;
        page.width = static_cast<float>(texture->pixelsWide());
        page.height = static_cast<float>(texture->pixelsHigh());
        return true;
    };
    hooks.release = [](AtlasPage& page) {
        if (page.texture) static_cast<Texture2D*>(page.texture)->release();
        page.texture = nullptr;
    };
    return hooks;
}

void installDefaultAtlasPageTextureHooks() {
    if (!hasAtlasPageTextureHooks()) setAtlasPageTextureHooks(textureCacheAtlasPageHooks());
}

}  // namespace eng
