// Texture atlases in the packer's text format.
//
// An atlas is a list of pages (one image each) and the named regions packed
// into them. Both text styles are read by the same parser: the older one
// (rotate true/false, xy, size, orig, offset) and the compact one (bounds,
// offsets, rotate in degrees, pma). Region geometry is kept as floats because
// atlases generated at run time write "%f" numbers.
//
// Page textures: the atlas never loads images itself. For every page it calls
// the current runtime's page-texture hook (setAtlasPageTextureHooks), which attaches
// an opaque texture handle and sets the page's pixel size; region texture
// coordinates are computed from that size afterwards, so a page without a
// "size:" line works. Destroying the atlas calls the matching release hook for
// every page. Without a hook the page has no texture and keeps its header size.
//
// Loading touches no node and no GL and may run on a worker thread (the hook
// must then obey the texture cache's thread rule). Bad text gives one log line
// naming the atlas, the line number and the offending text, and a null atlas.
//
//   auto atlas = eng::Atlas::createFromFile("skeletons/bear.atlas");
//   const eng::AtlasRegion* head = atlas ? atlas->findRegion("head") : nullptr;
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct AtlasPage {
    std::string name;  // as written in the atlas
    std::string path;  // directory + name; the name alone with an empty directory
    std::string format = "RGBA8888";  // advisory
    std::string minFilter = "Nearest";
    std::string magFilter = "Nearest";
    bool repeatX = false;
    bool repeatY = false;
    bool premultipliedAlpha = false;
    // Pixel size: the header's "size:" first, replaced by the hook's texture size.
    float width = 0.0f;
    float height = 0.0f;
    // Opaque handle owned through the hooks (the render module stores its texture).
    void* texture = nullptr;
};

struct AtlasRegion {
    std::string name;
    const AtlasPage* page = nullptr;
    // Top-left of the stored image in the page, y down.
    float x = 0.0f, y = 0.0f;
    // Packed (trimmed) size in the image's upright orientation.
    float packedWidth = 0.0f, packedHeight = 0.0f;
    // Size before trimming and the whitespace trimmed from the left and bottom.
    float originalWidth = 0.0f, originalHeight = 0.0f;
    float offsetX = 0.0f, offsetY = 0.0f;
    // 0, or 90 for an image stored turned counter-clockwise.
    int degrees = 0;
    int index = -1;
    // Page footprint in texture coordinates (v grows downward).
    float u = 0.0f, v = 0.0f, u2 = 0.0f, v2 = 0.0f;

    bool rotated() const { return degrees == 90; }
};

// The page-texture hook pair. `create` attaches page.texture and sets
// page.width / page.height from the texture; it answers false when no texture
// could be made. `release` gives back what `create` attached. Either may be
// empty. The hooks may be called on a loading thread.
struct AtlasPageTextureHooks {
    std::function<bool(AtlasPage& page)> create;
    std::function<void(AtlasPage& page)> release;
};

// Replaces the current runtime's hook pair and answers the previous one.
// Install it at start-up, before any loading thread runs.
AtlasPageTextureHooks setAtlasPageTextureHooks(AtlasPageTextureHooks hooks);
// True when a create hook is installed.
bool hasAtlasPageTextureHooks();

class Atlas {
public:
    // Reads the file through FileUtils; pages resolve relative to its folder.
    static std::unique_ptr<Atlas> createFromFile(std::string_view file);
    // Parses text; page paths are dir + "/" + name (the name alone for an empty dir).
    // `sourceName` only labels log lines.
    static std::unique_ptr<Atlas> createFromText(std::string_view text, std::string_view dir,
                                                 std::string_view sourceName = "<text>");

    ~Atlas();
    Atlas(const Atlas&) = delete;
    Atlas& operator=(const Atlas&) = delete;

    // The first region with this name, or null.
    const AtlasRegion* findRegion(std::string_view name) const;

    const std::vector<std::unique_ptr<AtlasPage>>& pages() const { return _pages; }
    const std::vector<std::unique_ptr<AtlasRegion>>& regions() const { return _regions; }

private:
    Atlas() = default;
    bool parse(std::string_view text, std::string_view dir, std::string_view sourceName);
    void attachTextures(std::string_view sourceName);

    std::vector<std::unique_ptr<AtlasPage>> _pages;
    std::vector<std::unique_ptr<AtlasRegion>> _regions;
    std::function<void(AtlasPage&)> _release;  // the release hook current when the pages were made
};

}  // namespace eng
