// Text labels rendered with FreeType into a texture and drawn as a sprite.
//
// Font names map through FontRegistry (unknown names and "Arial" use the
// bundled DejaVu Sans). With box dimensions set, lines wrap at word
// boundaries inside the box's width and align horizontally (Left, Center,
// Right) and vertically (Top, Center, Bottom) inside the box, and the
// content size is the box; otherwise the content size is the rendered text.
// Glyphs are white coverage premultiplied, so the label's colour and opacity
// tint them like any sprite. The text is re-rendered when text, font, size,
// box or alignment change; an empty text draws nothing.
#pragma once

#include <string>

#include "engine/render/nodes/Sprite.h"

namespace eng {

enum class TextHAlignment { Left = 0, Center = 1, Right = 2 };
enum class TextVAlignment { Top = 0, Center = 1, Bottom = 2 };

class Label : public Sprite {
public:
    static Label* create();
    static Label* create(const std::string& text, const std::string& fontName, float fontSize,
                         const Size& dimensions = {}, TextHAlignment h = TextHAlignment::Left,
                         TextVAlignment v = TextVAlignment::Top);
    bool init() override;
    bool initWithText(const std::string& text, const std::string& fontName, float fontSize, const Size& dimensions,
                      TextHAlignment h, TextVAlignment v);

    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return _fontName; }
    void setFontSize(float size);
    float getFontSize() const { return _fontSize; }
    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const { return _dimensions; }
    void setHorizontalAlignment(TextHAlignment h);
    TextHAlignment getHorizontalAlignment() const { return _hAlign; }
    void setVerticalAlignment(TextVAlignment v);
    TextVAlignment getVerticalAlignment() const { return _vAlign; }

private:
    void render();

    std::string _text;
    std::string _fontName = "Arial";
    float _fontSize = 12.0f;
    Size _dimensions;
    TextHAlignment _hAlign = TextHAlignment::Left;
    TextVAlignment _vAlign = TextVAlignment::Top;
};

}  // namespace eng
