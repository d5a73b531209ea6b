// A skeleton atlas: parsed with the engine's page-texture hooks, so page
// images load through the texture cache; then every region looked up again.
// The scratch folder holds one small page image ("pixels.png", as the test
// atlases name it).
#include <string_view>

#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/AtlasPageTextures.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tpfuzz::setUpOnce();
    static const bool ready = [] {
        eng::installDefaultAtlasPageTextureHooks();
        tpfuzz::copyAssetToScratch(std::string(TP_FIXTURES_DIR) + "/skeleton/pixels.png", "pixels.png");
        return true;
    }();
    (void)ready;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string dir = tpfuzz::scratchDir();
    dir.pop_back();
    for (std::string_view folder : {std::string_view(dir), std::string_view()}) {
        std::unique_ptr<eng::Atlas> atlas = eng::Atlas::createFromText(text, folder, "fuzz.atlas");
        if (!atlas) continue;
        for (const auto& region : atlas->regions()) {
            const eng::AtlasRegion* found = atlas->findRegion(region->name);
            (void)found;
        }
    }
    (void)eng::Atlas::createFromFile(tpfuzz::writeScratch("in.atlas", data, size));
    return 0;
}
