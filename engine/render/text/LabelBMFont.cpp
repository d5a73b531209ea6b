/*
 * Parses a BMFont text description into glyph and kerning tables, lays a string out as textured
 * quads, and draws those quads in one batch. Loading a font and changing the text both end in
 * layout(), which rebuilds the local-space quads and the content size. Drawing works on a copy of
 * them, where the node's transform, colour and opacity are applied, so changing any of these needs
 * no new layout. The flag _hasFont is set once both the description and its page texture are
 * loaded, and layout() relies on it before using the texture.
 */
#include "engine/render/text/LabelBMFont.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/base/Numeric.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

namespace eng {
namespace {
constexpr const char* kTag = "bmfont";

// key=value pairs of one line; values may be quoted.
std::map<std::string, std::string> pairsOf(const std::string& line) {
    // The key is the last word before each '=', which drops the leading tag: "common
    // lineHeight=32" yields lineHeight -> 32.
    std::map<std::string, std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        size_t eq = line.find('=', i);
        if (eq == std::string::npos) break;
        std::string key = line.substr(i, eq - i);
        size_t space = key.find_last_of(' ');
        if (space != std::string::npos) key = key.substr(space + 1);
        i = eq + 1;
        std::string value;
        if (i < line.size() && line[i] == '"') {
            size_t close = line.find('"', i + 1);
            // A quoted value may contain spaces; without a closing quote it runs to the end of the
            // line.
            if (close == std::string::npos) close = line.size();
            value = line.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            size_t end = line.find(' ', i);
            if (end == std::string::npos) end = line.size();
            value = line.substr(i, end - i);
            i = end;
        }
        out[key] = value;
    }
    return out;
}

float num(const std::map<std::string, std::string>& p, const char* key) {
    // A missing key and a value that does not start with a number both read as 0, so optional
    // fields need no check by the caller.
    auto it = p.find(key);
    return it == p.end() ? 0.0f : std::strtof(it->second.c_str(), nullptr);
}
}  // namespace

bool parseBMFont(const std::string& text, BMFontData& out, const std::string& nameForLog) {
    // Clears what an earlier font left, so its glyphs and kerning cannot mix with the new ones.
    out = {};
    std::istringstream in(text);
    std::string line;
    bool common = false;
    while (std::getline(in, line)) {
        // Files with CRLF line ends leave a carriage return here, which would stick to the tag or
        // the last value.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The whole first word is compared, which keeps the "chars" count line apart from the
        // "char" lines.
        std::string tag = line.substr(0, line.find(' '));
        if (tag == "common") {
            auto p = pairsOf(line);
            out.lineHeight = num(p, "lineHeight");
            out.base = num(p, "base");
            common = out.lineHeight > 0;
        } else if (tag == "char") {
            auto p = pairsOf(line);
            if (!p.count("id")) continue;
            BMFontGlyph g{num(p, "x"),       num(p, "y"),       num(p, "width"),   num(p, "height"),
                          num(p, "xoffset"), num(p, "yoffset"), num(p, "xadvance")};
            // Zero sizes are kept on purpose: a space has no picture but still carries an advance.
            if (g.width < 0 || g.height < 0) continue;
            out.glyphs[uint32_t(std::strtoul(p["id"].c_str(), nullptr, 10))] = g;
        } else if (tag == "kerning") {
            auto p = pairsOf(line);
            const uint64_t first = eng::checkedCast<uint32_t>(num(p, "first"), "kerning first");
            const uint64_t second = eng::checkedCast<uint32_t>(num(p, "second"), "kerning second");
            // The pair is packed into 64 bits, first character in the upper half, and layout()
            // builds its lookup key the same way. The operands are 64 bits wide already, so the
            // shift by 32 loses nothing.
            const uint64_t key = (first << 32) | second;
            out.kerning[key] = num(p, "amount");
        }
    }
    if (!common || out.glyphs.empty()) {
        ENG_LOGW(kTag, "bitmap font '%s' has no common line or no glyphs", nameForLog.c_str());
        return false;
    }
    return true;
}

LabelBMFont* LabelBMFont::create() { return createAutoreleased<LabelBMFont>(); }

LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& fntFile) {
    LabelBMFont* label = create();
    // The result is not checked: with an unusable font the caller still gets a label, which has no
    // quads and an empty content size.
    label->setFntFile(fntFile);
    label->setString(text);
    return label;
}

LabelBMFont::LabelBMFont() { _anchorPoint = {0.5f, 0.5f}; }

bool LabelBMFont::setFntFile(const std::string& fntFile) {
    // Reset before loading, so that on a failure layout() takes its no-font path and removes the
    // old font's quads.
    _hasFont = false;
    _texture.reset();
    std::string text = FileUtils::instance().readText(fntFile);
    if (text.empty() || !parseBMFont(text, _font, fntFile)) {
        layout();
        return false;
    }
    std::string page = fntFile;
    size_t dot = page.find_last_of('.');
    // "fonts/a.fnt" becomes "fonts/a.png"; a name without a dot just gets the ending appended.
    page = (dot == std::string::npos ? page : page.substr(0, dot)) + ".png";
    _texture = TextureCache::instance().addImage(page);
    if (!_texture) ENG_LOGW(kTag, "bitmap font '%s': page image '%s' missing", fntFile.c_str(), page.c_str());
    _hasFont = _texture != nullptr;
    layout();
    return _hasFont;
}

void LabelBMFont::setString(const std::string& text) {
    // Setting the text it already shows changes nothing, so a content size
    // set explicitly holds until the text really changes.
    if (text == _text) return;
    _text = text;
    layout();
}

void LabelBMFont::layout() {
    _quads.clear();
    if (!_hasFont) {
        setContentSize({});
        return;
    }
    const float tw = _texture->getContentSize().width, th = _texture->getContentSize().height;  // glyph rects are in points
    // Lines are laid downwards from y = 0 with y pointing up, so lineTop turns negative from the
    // second line on. The final height is not known until the loop ends, when the quads are
    // shifted.
    float penX = 0, lineTop = 0, maxWidth = 0;
    int lines = 1;
    uint32_t previous = 0;
    // Byte-wise: the fonts we ship cover ASCII; other bytes simply have no glyph.
    for (unsigned char ch : _text) {
        if (ch == '\n') {
            maxWidth = std::max(maxWidth, penX);
            penX = 0;
            lineTop -= _font.lineHeight;
            ++lines;
            previous = 0;
            continue;
        }
        auto it = _font.glyphs.find(ch);
        // An unknown byte neither moves the pen nor replaces the previous character, so kerning
        // then applies between the glyphs on either side of it.
        if (it == _font.glyphs.end()) continue;
        const BMFontGlyph& g = it->second;
        auto kern = _font.kerning.find((uint64_t(previous) << 32) | ch);
        if (kern != _font.kerning.end()) penX += kern->second;
        if (g.width > 0 && g.height > 0) {
            // The offset points down from the line's top. With line height 32, yOffset 5 and
            // height 20, a single line's glyph spans -5 to -25 here and 27 to 7 after the shift.
            float x0 = penX + g.xOffset, y1 = lineTop - g.yOffset;
            Quad q;
            auto set = [](Vertex& v, float x, float y, float u, float t) { v.x = x; v.y = y; v.u = u; v.v = t; };
            set(q.tl, x0, y1, g.x / tw, g.y / th);
            set(q.tr, x0 + g.width, y1, (g.x + g.width) / tw, g.y / th);
            set(q.bl, x0, y1 - g.height, g.x / tw, (g.y + g.height) / th);
            set(q.br, x0 + g.width, y1 - g.height, (g.x + g.width) / tw, (g.y + g.height) / th);
            _quads.push_back(q);
        }
        penX += g.xAdvance;
        previous = ch;
    }
    // The last line has no newline to record its width, so it is counted here.
    maxWidth = std::max(maxWidth, penX);
    // An empty text still counts as one line: its content size is 0 wide and one line high.
    const float height = _font.lineHeight * float(lines);
    for (Quad& q : _quads)
        for (Vertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) v->y += height;  // origin at the bottom-left of the block
    setContentSize({maxWidth, height});
}

void LabelBMFont::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (_quads.empty() || !_texture) return;
    // Premultiplies a colour channel by the opacity, with 127 added for rounding: 200 at opacity
    // 128 gives 25727 / 255 = 100.
    auto pm = [this](uint8_t c) { return uint8_t((unsigned(c) * _opacity + 127) / 255); };
    // The copy leaves the laid-out quads in local space; transforming them in place would add up
    // from one draw to the next.
    _scratch = _quads;
    for (Quad& q : _scratch)
        for (Vertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
            Vec2 p = nodeToWorld.apply(Vec2{v->x, v->y});
            v->x = p.x; v->y = p.y;
            v->r = pm(_color.r); v->g = pm(_color.g); v->b = pm(_color.b); v->a = _opacity;
        }
    renderer.drawQuads(_texture.get(), _texture->defaultBlendFunc(), _scratch.data(), _scratch.size());
}

}  // namespace eng
