// Colour and gradient layers: filled rectangles of their content size.
//
// Like plain layers they are placed by their origin corner (ignore-anchor
// flag set) and default to the window size. The colour's alpha is the
// layer's opacity; drawing is untextured with premultiplied vertex colours
// and the blend pair (GL_ONE, GL_ONE_MINUS_SRC_ALPHA) unless one is set.
// The gradient runs from the start colour to the end colour along its vector
// (default (0, -1): start at the top).
#pragma once

#include "engine/core/Layer.h"
#include "engine/render/RenderTypes.h"

namespace eng {

class LayerColor : public Layer {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override;
    bool initWithColor(const Color4B& color, float width, float height);

    BlendFunc getBlendFunc() const { return _blend; }
    void setBlendFunc(const BlendFunc& blend) { _blend = blend; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    // Colour of each corner, straight alpha: bl, br, tl, tr.
    virtual void cornerColors(Color4B out[4]) const;

    BlendFunc _blend = BlendFunc::premultiplied();
};

class LayerGradient : public LayerColor {
public:
    static LayerGradient* create(const Color4B& start, const Color4B& end, const Vec2& vector = {0, -1});
    bool initWithColors(const Color4B& start, const Color4B& end, const Vec2& vector);

    void setStartColor(const Color3B& c) { _start = c; }
    void setEndColor(const Color3B& c) { _end = c; }
    void setStartOpacity(uint8_t o) { _startOpacity = o; }
    void setEndOpacity(uint8_t o) { _endOpacity = o; }
    void setVector(const Vec2& v) { _vector = v; }
    const Color3B& getStartColor() const { return _start; }
    const Color3B& getEndColor() const { return _end; }
    uint8_t getStartOpacity() const { return _startOpacity; }
    uint8_t getEndOpacity() const { return _endOpacity; }
    const Vec2& getVector() const { return _vector; }

protected:
    void cornerColors(Color4B out[4]) const override;

    Color3B _start, _end;
    uint8_t _startOpacity = 255, _endOpacity = 255;
    Vec2 _vector{0, -1};
};

}  // namespace eng
