// Bitmap-font labels: text drawn from the glyphs of a BMFont text file
// (".fnt" with lines "info", "common lineHeight= base= pages=", "page id=
// file=", "chars", "char id= x= y= width= height= xoffset= yoffset=
// xadvance= page=", optional "kerning first= second= amount=").
//
// One page is used; its image is the font file's name with ".fnt" replaced
// by ".png" in the same folder (so a preloader warming that image warms the
// label). Glyph rectangles are page pixels, top-left origin. Colour and
// opacity apply to every glyph; all glyphs draw as one batch. The content
// size is the text's extent; a size set explicitly holds until the text
// changes. A missing or malformed font file gives one log line and a label
// that draws nothing.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Texture2D.h"

namespace eng {

struct BMFontGlyph {
    float x = 0, y = 0, width = 0, height = 0;
    float xOffset = 0, yOffset = 0, xAdvance = 0;
};

struct BMFontData {
    float lineHeight = 0;
    float base = 0;
    std::map<uint32_t, BMFontGlyph> glyphs;
    std::map<uint64_t, float> kerning;  // (first << 32) | second
};

// Parses the text form; false (and a log line) when "common" or any glyph is missing.
bool parseBMFont(const std::string& text, BMFontData& out, const std::string& nameForLog);

class LabelBMFont : public Node {
public:
    static LabelBMFont* create();
    static LabelBMFont* create(const std::string& text, const std::string& fntFile);
    LabelBMFont();
    bool init() override { return true; }

    // False when the font or its page image cannot be loaded.
    bool setFntFile(const std::string& fntFile);
    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    Texture2D* getTexture() const { return _texture.get(); }
    size_t glyphCount() const { return _quads.size(); }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

private:
    void layout();

    std::string _text;
    BMFontData _font;
    bool _hasFont = false;
    RefPtr<Texture2D> _texture;
    std::vector<Quad> _quads;     // local space, white
    std::vector<Quad> _scratch;   // per-draw world quads, reused
};

}  // namespace eng
