// A bitmap font (BMFont text form): parsed, then used by labels in a running
// scene, drawn with a fixed text and with the file's own first bytes as text.
// The page image is the fixture font's picture, copied next to the file.
#include <string>

#include "engine/core/Scene.h"
#include "engine/render/text/LabelBMFont.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tpfuzz::setUpOnce();
    static const bool ready = [] {
        tpfuzz::copyAssetToScratch(std::string(TP_FIXTURES_DIR) + "/render/font.png", "in.png");
        return true;
    }();
    (void)ready;
    const std::string text(reinterpret_cast<const char*>(data), size);
    eng::BMFontData font;
    eng::parseBMFont(text, font, "fuzz.fnt");

    const std::string path = tpfuzz::writeScratch("in.fnt", data, size);
    tpfuzz::Stage stage(true);
    eng::LabelBMFont* label = eng::LabelBMFont::create("0123 45\n6789 AVA", path);
    stage.scene()->addChild(label);
    stage.frames(1);
    label->setString(text.substr(0, 64));
    stage.frames(1);
    return 0;
}
