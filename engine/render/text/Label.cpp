/*
 * Rasterises a string into one texture of white coverage, which the Sprite base then draws as a
 * quad. Initialisation and the setters store their value and go through render(), which decodes
 * the text, wraps it into lines, measures the block, copies cached glyph bitmaps into a pixel
 * buffer and uploads it. Measuring and drawing work in pixels, that is points times the texture
 * cache's content scale, and the result is handed back to the sprite in points. When there is
 * nothing to show, the label keeps its box but has no texture.
 */
#include "engine/render/text/Label.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Numeric.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/render/text/FontRegistry.h"

namespace eng {
namespace {

// UTF-8 to code points; a malformed byte becomes U+FFFD.
std::u32string decodeUtf8(const std::string& s) {
    // The high bits of the lead byte choose how many continuation bytes follow, and each of those
    // adds six bits. The bytes C3 A9 start with cp = 3 and end as (3 << 6) | 0x29 = 0xE9.
    std::u32string out;
    const size_t n = s.size();
    for (size_t i = 0; i < n;) {
        auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
        unsigned char c = byte(i);
        size_t extra;
        char32_t cp;
        if (c < 0x80) { extra = 0; cp = c; }
        else if ((c >> 5) == 6) { extra = 1; cp = c & 0x1F; }
        else if ((c >> 4) == 14) { extra = 2; cp = c & 0x0F; }
        else if ((c >> 3) == 30) { extra = 3; cp = c & 0x07; }
        else { out.push_back(0xFFFD); ++i; continue; }
        // A sequence cut off by the end of the string fails here, before its missing bytes are
        // read.
        bool ok = i + extra < n;
        for (size_t k = 1; ok && k <= extra; ++k) {
            if ((byte(i + k) & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (byte(i + k) & 0x3F);
        }
        // Just the lead byte is consumed, so the bytes after it are decoded afresh: C3 41 gives
        // U+FFFD and then 'A'.
        if (!ok) { out.push_back(0xFFFD); ++i; continue; }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

// The width is the sum of the characters' advances in pixels. Code that changes the text must
// change it too, because wrapping and alignment trust it.
struct Line {
    std::u32string text;
    int width = 0;
};

}  // namespace

Label* Label::create() { return createAutoreleased<Label>(); }

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize, const Size& dimensions,
                     TextHAlignment h, TextVAlignment v) {
    auto* label = new Label();
    if (label->initWithText(text, fontName, fontSize, dimensions, h, v))
        return static_cast<Label*>(label->autorelease());
    delete label;
    return nullptr;
}

namespace {
// A side that is not finite wraps nothing and sizes no texture: it reads as 0, "fit the text".
Size usableBox(const Size& box) {
    return {checkFinite(box.width, "label width") ? box.width : 0.0f,
            checkFinite(box.height, "label height") ? box.height : 0.0f};
}
}  // namespace

bool Label::init() { return initWithText("", "Arial", 12.0f, {}, TextHAlignment::Left, TextVAlignment::Top); }

bool Label::initWithText(const std::string& text, const std::string& fontName, float fontSize, const Size& dimensions,
                         TextHAlignment h, TextVAlignment v) {
    Sprite::init();
    _text = text;
    _fontName = fontName;
    // The comparison is false for NaN, so NaN, infinite, zero and negative sizes all become 12.
    _fontSize = fontSize > 0 && std::isfinite(fontSize) ? fontSize : 12.0f;
    _dimensions = usableBox(dimensions);
    _hAlign = h;
    _vAlign = v;
    render();
    return true;
}

void Label::setString(const std::string& text) {
    if (text == _text) return;
    _text = text;
    render();
}
void Label::setFontName(const std::string& name) { _fontName = name; render(); }
// An unusable size keeps the previous one here, instead of going back to 12.
void Label::setFontSize(float size) { _fontSize = size > 0 && std::isfinite(size) ? size : _fontSize; render(); }
void Label::setDimensions(const Size& dimensions) {
    _dimensions = usableBox(dimensions);
    render();
}
void Label::setHorizontalAlignment(TextHAlignment h) { _hAlign = h; render(); }
void Label::setVerticalAlignment(TextVAlignment v) { _vAlign = v; render(); }

void Label::render() {
    Size box{std::max(0.0f, _dimensions.width), std::max(0.0f, _dimensions.height)};
    // Shared exit for a label without pixels. The content size is set last because setting the
    // texture rectangle changes it as well.
    auto noText = [&] {
        _texture.reset();
        setTextureRect(Rect());
        setContentSize(box);
    };
    if (_text.empty()) return noText();
    // Glyphs are drawn at the window's pixel density (the texture cache's
    // content scale) and the texture is sized in points, so text stays crisp
    // on a large window and keeps its layout size.
    const float density = TextureCache::instance().contentScale();
    FontRegistry& fonts = FontRegistry::instance();
    // A 12 point font at density 1.5 is opened at 18 pixels. The glyph lookups below must pass
    // this same size, since it is the one the face was requested at.
    const int pixelSize = checkedCast<int>(std::round(_fontSize * density), "label font size", 1, 1, Image::kMaxDimension);
    FT_Face face = fonts.face(_fontName, pixelSize);
    if (!face) return noText();

    auto advance = [&](char32_t cp) {
        const FontRegistry::Glyph& g = fonts.glyph(face, pixelSize, cp);
        return g.hasAdvance ? g.advance : 0;
    };
    // Wrapping rounds the box down while the texture below rounds it up: a width of 100.5 at
    // density 1 wraps at 100 pixels in a 101 pixel texture. Zero means no wrapping.
    const int maxWidth = box.width > 0 ? checkedCast<int>(std::floor(box.width * density), "label width") : 0;
    std::vector<Line> lines;
    std::u32string all = decodeUtf8(_text);
    size_t start = 0;
    // The comparison includes the end, so text that ends in a newline still gets its last, empty
    // line.
    while (start <= all.size()) {
        size_t end = all.find(U'\n', start);
        if (end == std::u32string::npos) end = all.size();
        std::u32string paragraph = all.substr(start, end - start);
        // Greedy word wrap; a word wider than the box is broken by characters.
        Line line;
        // Index in line.text of the latest space, or npos if there is none. It must be reset
        // whenever a new line is started, or it would point into the old one.
        size_t lastBreak = std::u32string::npos;
        for (size_t i = 0; i < paragraph.size(); ++i) {
            char32_t cp = paragraph[i];
            int w = advance(cp);
            // The check for an empty line lets a glyph wider than the box stand alone, instead of
            // pushing an empty line before it.
            if (maxWidth > 0 && line.width + w > maxWidth && !line.text.empty()) {
                // A space that no longer fits ends the line and is dropped, so the next line
                // begins with the next word.
                if (cp == U' ') {
                    lines.push_back(line);
                    line = {};
                    lastBreak = std::u32string::npos;
                    continue;
                }
                // The unfinished word moves to the next line and the space before it disappears.
                // With 10 pixel advances and a limit of 50, "ab cde" overflows at 'e': "ab" is
                // stored with width 20, "cd" is carried over, and 'e' is then appended to it.
                if (lastBreak != std::u32string::npos) {
                    std::u32string rest = line.text.substr(lastBreak + 1);
                    line.text.resize(lastBreak);
                    line.width = 0;
                    for (char32_t c : line.text) line.width += advance(c);
                    lines.push_back(line);
                    line = {};
                    for (char32_t c : rest) {
                        line.text.push_back(c);
                        line.width += advance(c);
                    }
                } else {
                    lines.push_back(line);
                    line = {};
                }
                lastBreak = std::u32string::npos;
            }
            // Taken before the push, so it is the index the space is about to get.
            if (cp == U' ') lastBreak = line.text.size();
            line.text.push_back(cp);
            line.width += w;
        }
        lines.push_back(line);
        start = end + 1;
    }
    // Trailing spaces of wrapped lines do not count for alignment.
    for (Line& l : lines)
        while (!l.text.empty() && l.text.back() == U' ') {
            l.width -= advance(U' ');
            l.text.pop_back();
        }

    // FreeType gives these metrics in 1/64 pixel; the shift drops the fraction, so 1184 (18.5
    // pixels) becomes 18.
    const int lineHeight = int(face->size->metrics.height >> 6);
    const int ascender = int(face->size->metrics.ascender >> 6);
    int blockWidth = 0;
    for (const Line& l : lines) blockWidth = std::max(blockWidth, l.width);
    const int blockHeight = lineHeight * int(lines.size());
    const int width = box.width > 0 ? checkedCast<int>(std::ceil(box.width * density), "label width") : blockWidth;
    const int height = box.height > 0 ? checkedCast<int>(std::ceil(box.height * density), "label height") : blockHeight;
    // Text made of spaces alone has width 0 after trimming and, without a box width, leaves here.
    // Oversized textures are turned away before the buffer is allocated.
    if (width <= 0 || height <= 0 || width > Image::kMaxDimension || height > Image::kMaxDimension) return noText();

    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4, 0);
    // A block taller than the box gives a negative top: 60 pixels in 40 start at -10 when centred
    // and at -20 at the bottom. The bounds tests in the pixel loops cut off what lies outside.
    int top = _vAlign == TextVAlignment::Top ? 0 : _vAlign == TextVAlignment::Center ? (height - blockHeight) / 2
                                                                                       : height - blockHeight;
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& l = lines[li];
        int x = _hAlign == TextHAlignment::Left ? 0 : _hAlign == TextHAlignment::Center ? (width - l.width) / 2
                                                                                        : width - l.width;
        int baseline = top + int(li) * lineHeight + ascender;
        for (char32_t cp : l.text) {
            const FontRegistry::Glyph& g = fonts.glyph(face, pixelSize, cp);
            if (!g.rendered) continue;
            // The bitmap's top is measured upwards from the baseline while rows run downwards,
            // hence the subtraction: baseline 35 and top 12 start at row 23.
            int gx = x + g.left, gy = baseline - g.top;
            for (unsigned r = 0; r < g.rows; ++r) {
                int py = gy + int(r);
                if (py < 0 || py >= height) continue;
                for (unsigned c = 0; c < g.width; ++c) {
                    int px = gx + int(c);
                    if (px < 0 || px >= width) continue;
                    uint8_t cov = g.coverage[size_t(r) * g.width + c];
                    uint8_t* p = &pixels[(size_t(py) * size_t(width) + size_t(px)) * 4];
                    // Neighbouring bitmaps can overlap; taking the maximum keeps an empty corner
                    // of one glyph from erasing the edge of another.
                    uint8_t v = std::max(p[3], cov);
                    p[0] = p[1] = p[2] = p[3] = v;  // white, premultiplied
                }
            }
            x += g.renderedAdvance;
        }
    }
    Image* image = Image::createWithPixels(width, height, pixels.data(), true);
    Texture2D* texture = Texture2D::createWithImage(image);
    if (!texture) return noText();
    texture->setContentScale(density);
    // The texture has whole pixels; the quad and the content size are the
    // box exactly, also when the box is not whole pixels.
    _texture = texture;
    setTextureRect(Rect(0, 0, box.width > 0 ? box.width : float(width) / density,
                        box.height > 0 ? box.height : float(height) / density));
}

}  // namespace eng
