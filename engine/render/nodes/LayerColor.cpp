/*
 * Draws a filled rectangle as one untextured quad coloured at its corners. draw() asks the virtual
 * cornerColors() for four straight-alpha colours, premultiplies them and moves the corners to
 * world space. The gradient replaces only that hook, so both layer kinds share the same drawing
 * code.
 */
#include "engine/render/nodes/LayerColor.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"

namespace eng {

LayerColor* LayerColor::create() { return createAutoreleased<LayerColor>(); }

LayerColor* LayerColor::create(const Color4B& color) {
    auto* layer = create();
    if (layer) {
        layer->setColor({color.r, color.g, color.b});
        layer->setOpacity(color.a);
    }
    return layer;
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new LayerColor();
    if (layer->initWithColor(color, width, height)) return static_cast<LayerColor*>(layer->autorelease());
    delete layer;
    return nullptr;
}

// Leaves the layer black and fully transparent, so nothing shows until a colour and opacity are
// set.
bool LayerColor::init() {
    if (!Layer::init()) return false;
    _color = Color3B::black();
    _opacity = 0;
    return true;
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // Runs first because init() resets the colour and opacity stored below.
    if (!init()) return false;
    _color = {color.r, color.g, color.b};
    _opacity = color.a;
    setContentSize({width, height});
    return true;
}

void LayerColor::cornerColors(Color4B out[4]) const {
    for (int i = 0; i < 4; ++i) out[i] = {_color.r, _color.g, _color.b, _opacity};
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (_contentSize.width <= 0 || _contentSize.height <= 0) return;
    Color4B c[4];
    cornerColors(c);
    const float w = _contentSize.width, h = _contentSize.height;
    // Same order as cornerColors() and the vertex pointers below: bl, br, tl, tr.
    const Vec2 corners[4] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
    Quad q;
    Vertex* v[4] = {&q.bl, &q.br, &q.tl, &q.tr};
    for (int i = 0; i < 4; ++i) {
        Vec2 p = nodeToWorld.apply(corners[i]);
        v[i]->x = p.x;
        v[i]->y = p.y;
        unsigned a = c[i].a;
        // Adding 127 rounds the division to nearest: 200 at alpha 128 gives 25727 / 255 = 100, and
        // at alpha 255 the colour is unchanged.
        v[i]->r = uint8_t((c[i].r * a + 127) / 255);
        v[i]->g = uint8_t((c[i].g * a + 127) / 255);
        v[i]->b = uint8_t((c[i].b * a + 127) / 255);
        v[i]->a = uint8_t(a);
    }
    renderer.drawQuad(nullptr, _blend, q);
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end, const Vec2& vector) {
    auto* layer = new LayerGradient();
    if (layer->initWithColors(start, end, vector)) return static_cast<LayerGradient*>(layer->autorelease());
    delete layer;
    return nullptr;
}

bool LayerGradient::initWithColors(const Color4B& start, const Color4B& end, const Vec2& vector) {
    if (!LayerColor::init()) return false;
    _start = {start.r, start.g, start.b};
    _end = {end.r, end.g, end.b};
    _startOpacity = start.a;
    _endOpacity = end.a;
    _vector = vector;
    // The base init() left this at 0, and cornerColors() multiplies both end opacities by it.
    _opacity = 255;
    return true;
}

void LayerGradient::cornerColors(Color4B out[4]) const {
    Vec2 u = _vector.normalized();
    // A zero vector has no direction and would make reach 0, a division by zero below; it falls
    // back to top to bottom.
    if (u == Vec2{}) u = {0, -1};
    // Corners in (-1..1) box coordinates; t = 0 at the start side, 1 at the end.
    const Vec2 corners[4] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    // The largest dot product a corner can have with u, so t spans exactly 0 to 1. For vector (1,
    // 1), bl gets 0, br and tl 0.5, and tr 1, whatever the layer's width and height.
    const float reach = std::fabs(u.x) + std::fabs(u.y);
    for (int i = 0; i < 4; ++i) {
        float t = std::clamp(0.5f + 0.5f * corners[i].dot(u) / reach, 0.0f, 1.0f);
        auto mix = [t](float a, float b) { return uint8_t(std::lround(a + (b - a) * t)); };
        // The layer's opacity scales the blended alpha: from 255 to 0 at t = 0.5 with opacity 128
        // gives 127.5 x 128 / 255 = 64.
        float alpha = (_startOpacity + (_endOpacity - _startOpacity) * t) * (_opacity / 255.0f);
        out[i] = {mix(_start.r, _end.r), mix(_start.g, _end.g), mix(_start.b, _end.b), uint8_t(std::lround(alpha))};
    }
}

}  // namespace eng
