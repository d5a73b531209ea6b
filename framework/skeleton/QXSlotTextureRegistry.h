// Textures handed to skeleton atlases by page name instead of by file.
//
// Slot texture replacement (QXSkeletonAnimation::setSlotTexture) builds a
// one-page atlas at run time; when the image is a texture rather than a file,
// the texture is filed here under the page name for the length of that call,
// and the atlas-page hook finds it. The registry does not retain what it
// holds: the page that takes a texture retains it.
//
// The page hook installed by installAtlasPageHooks() asks the registry for a
// page's path first and only then loads the image through the texture cache.
// Atlases are also read on the preloader's worker, so the map is guarded by
// its own lock (the one place here where the worker and the main thread meet).
#pragma once

#include <string>

namespace eng {
class Texture2D;
}

class QXSlotTextureRegistry {
public:
    // Inserts when the name is absent; an existing entry is left untouched.
    static void add(const std::string& name, eng::Texture2D* texture);
    // The texture filed under name, or null.
    static eng::Texture2D* get(const std::string& name);
    // Erases the entry if present.
    static void remove(const std::string& name);

    // Installs the registry-first page hook pair in the current runtime, for
    // every atlas made from now on. Idempotent; call it on the main thread
    // before loading (the skeleton cache does when the runtime makes it).
    static void installAtlasPageHooks();
};
