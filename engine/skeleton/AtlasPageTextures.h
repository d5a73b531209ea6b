// Atlas page textures from the engine's texture cache.
//
// The atlas asks the runtime's hook for its page textures (Atlas.h). This is
// the engine's standard hook pair: create loads the page image through the
// texture cache (safe on a loading thread: the upload waits for the GL
// thread), retains it, and takes the page size from the texture; release
// gives the reference back. A game that supplies some page textures itself
// (a registry of generated textures) installs its own pair and falls back to
// this one.
#pragma once

#include "engine/skeleton/Atlas.h"

namespace eng {

class Texture2D;

AtlasPageTextureHooks textureCacheAtlasPageHooks();
// Installs textureCacheAtlasPageHooks() unless some hook is installed already.
void installDefaultAtlasPageTextureHooks();

// The page's texture when the hooks attached a Texture2D (the standard pair does).
inline Texture2D* pageTexture(const AtlasPage& page) { return static_cast<Texture2D*>(page.texture); }

}  // namespace eng
