// A sprite sheet's property list: its frames added to the frame cache (the
// image named in its metadata, and once with a given image), a sprite made
// from each frame and drawn, then the frames dropped again.
#include "engine/core/Scene.h"
#include "engine/io/Plist.h"
#include "engine/render/nodes/Sprite.h"
#include "engine/render/nodes/SpriteFrame.h"
#include "engine/render/nodes/SpriteFrameCache.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tpfuzz::setUpOnce();
    static const bool ready = [] {
        tpfuzz::copyAssetToScratch(std::string(TP_FIXTURES_DIR) + "/render/quadrants8.png", "sheet.png");
        return true;
    }();
    (void)ready;
    const std::string path = tpfuzz::writeScratch("in.plist", data, size);
    tpfuzz::Stage stage(true);
    auto& cache = eng::SpriteFrameCache::instance();
    for (const std::string& image : {std::string(), tpfuzz::scratchDir() + "sheet.png"}) {
        cache.removeAll();
        if (cache.addSpriteFramesWithFile(path, image) <= 0) continue;
        // The frame names as the file lists them; each one found becomes a drawn sprite.
        const eng::PlistValue sheet = eng::readPlistFile(path);
        int made = 0;
        for (const std::string& name : sheet["frames"].keys()) {
            if (++made > 32) break;
            if (eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(name)) stage.scene()->addChild(sprite);
        }
        stage.frames(1);
        stage.scene()->removeAllChildren();
    }
    cache.removeAll();
    cache.addSpriteFramesWithFile(path);
    stage.frames(1);
    cache.removeAll();
    return 0;
}
