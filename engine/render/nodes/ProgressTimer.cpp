/*
 * Draws part of a sprite's image by building triangles for the shown region and tinting them with
 * the timer's own colour and opacity. The setters clamp and store their inputs, and geometry is
 * rebuilt on each draw, so no setter has to mark anything dirty. The builders work in a unit
 * square laid over the sprite's quad, and sample() turns those coordinates into positions and
 * texture coordinates. draw() then moves the vertices to world space, colours them and submits
 * them. ProgressFromTo feeds setPercentage() as its action runs.
 */
#include "engine/render/nodes/ProgressTimer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/render/Renderer.h"

namespace eng {

ProgressTimer* ProgressTimer::create(Sprite* sprite) { return createAutoreleased<ProgressTimer>(sprite); }

ProgressTimer::ProgressTimer() { _anchorPoint = {0.5f, 0.5f}; }

bool ProgressTimer::init(Sprite* sprite) {
    setSprite(sprite);
    return true;
}

// Content size is copied at this call, while the geometry and flips are read from the sprite at
// each draw. A null sprite gives a zero size and makes draw() return early.
void ProgressTimer::setSprite(Sprite* sprite) {
    _sprite = sprite;
    setContentSize(sprite ? sprite->getContentSize() : Size());
}

void ProgressTimer::setPercentage(float percentage) { _percentage = std::clamp(percentage, 0.0f, 100.0f); }

void ProgressTimer::setMidpoint(const Vec2& m) {
    _midpoint = {std::clamp(m.x, 0.0f, 1.0f), std::clamp(m.y, 0.0f, 1.0f)};
}

void ProgressTimer::setBarChangeRate(const Vec2& r) {
    _barChangeRate = {std::clamp(r.x, 0.0f, 1.0f), std::clamp(r.y, 0.0f, 1.0f)};
}

// Interpolates bilinearly between the four corners: (0, 0) is bottom left and (1, 1) top right.
// Colour is simply that of the bottom-left corner, since draw() overwrites it.
Vertex ProgressTimer::sample(const Quad& q, float s, float t) const {
    auto lerp = [](float a, float b, float k) { return a + (b - a) * k; };
    Vertex v = q.bl;
    auto bil = [&](float Vertex::*field) {
        float bottom = lerp(q.bl.*field, q.br.*field, s);
        float top = lerp(q.tl.*field, q.tr.*field, s);
        return lerp(bottom, top, t);
    };
    v.x = bil(&Vertex::x);
    v.y = bil(&Vertex::y);
    v.u = bil(&Vertex::u);
    v.v = bil(&Vertex::v);
    return v;
}

void ProgressTimer::buildBar(std::vector<Vertex>& vertices, std::vector<uint16_t>& indices) const {
    const float alpha = _percentage / 100.0f;
    Vec2 m = _reverse ? Vec2{1.0f - _midpoint.x, 1.0f - _midpoint.y} : _midpoint;
    // The shown fraction of an axis runs from 1 - rate at 0% to 1 at 100%. With rate (0, 1),
    // midpoint (0, 0) and 25%, ex is 1 and ey is 0.25, giving x 0 to 1 and y 0 to 0.25.
    auto extent = [alpha](float rate) { return rate * alpha + (1.0f - rate); };
    float ex = extent(_barChangeRate.x), ey = extent(_barChangeRate.y);
    float x0 = m.x - m.x * ex, x1 = m.x + (1.0f - m.x) * ex;
    float y0 = m.y - m.y * ey, y1 = m.y + (1.0f - m.y) * ey;
    // An empty span leaves the vertices empty, which draw() takes as nothing to submit.
    if (x1 <= x0 || y1 <= y0) return;
    Quad q = _sprite->localQuad();
    vertices = {sample(q, x0, y0), sample(q, x1, y0), sample(q, x0, y1), sample(q, x1, y1)};
    indices = {0, 1, 2, 2, 1, 3};
}

// Builds a triangle fan around the midpoint: start point on the edge, the box corners passed by
// the sweep, then the end point. At 50% with a centred midpoint the rim is (0.5, 1), (1, 1), (1,
// 0), (0.5, 0), which makes three triangles.
void ProgressTimer::buildRadial(std::vector<Vertex>& vertices, std::vector<uint16_t>& indices) const {
    const float sweep = 2.0f * kPi * _percentage / 100.0f;
    if (sweep <= 0.0f) return;
    const float dir = _reverse ? -1.0f : 1.0f;
    const Vec2 m = _midpoint;
    // The point where the ray at clockwise angle a from "up" leaves the unit box.
    auto edgePoint = [&](float a) {
        Vec2 d{dir * std::sin(a), std::cos(a)};
        // The direction has unit length, so at least one test below replaces this value. The
        // smallest k is the first side hit, and the 1e-6 limits avoid dividing by almost zero.
        float k = std::numeric_limits<float>::max();
        if (d.x > 1e-6f) k = std::min(k, (1.0f - m.x) / d.x);
        if (d.x < -1e-6f) k = std::min(k, -m.x / d.x);
        if (d.y > 1e-6f) k = std::min(k, (1.0f - m.y) / d.y);
        if (d.y < -1e-6f) k = std::min(k, -m.y / d.y);
        return Vec2{std::clamp(m.x + k * d.x, 0.0f, 1.0f), std::clamp(m.y + k * d.y, 0.0f, 1.0f)};
    };
    struct Corner { float angle; Vec2 p; };
    std::vector<Corner> corners;
    for (Vec2 c : {Vec2{0, 0}, Vec2{1, 0}, Vec2{0, 1}, Vec2{1, 1}}) {
        Vec2 v = c - m;
        // A corner lying on the midpoint has no direction and adds no area.
        if (v.lengthSquared() < 1e-12f) continue;
        float a = std::atan2(dir * v.x, v.y);
        // atan2 answers -pi to pi; the shift makes angles comparable with the sweep, so -pi/2
        // becomes 3pi/2.
        if (a < 0) a += 2.0f * kPi;
        if (a > 1e-6f && a < sweep) corners.push_back({a, c});
    }
    // The fan joins neighbouring vertices, so corners must follow the sweep or triangles would
    // overlap.
    std::sort(corners.begin(), corners.end(), [](const Corner& a, const Corner& b) { return a.angle < b.angle; });

    Quad q = _sprite->localQuad();
    vertices.push_back(sample(q, m.x, m.y));
    Vec2 start = edgePoint(0.0f);
    vertices.push_back(sample(q, start.x, start.y));
    for (const Corner& c : corners) vertices.push_back(sample(q, c.p.x, c.p.y));
    Vec2 end = edgePoint(std::min(sweep, 2.0f * kPi));
    vertices.push_back(sample(q, end.x, end.y));
    for (size_t i = 1; i + 1 < vertices.size(); ++i) {
        indices.push_back(0);
        indices.push_back(uint16_t(i));
        indices.push_back(uint16_t(i + 1));
    }
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!_sprite || !_sprite->getTexture()) return;
    // The builders rely on empty vectors, as buildRadial() appends. Keeping them as members lets
    // their capacity be reused between draws.
    _vertices.clear();
    _indices.clear();
    if (_type == Type::Bar) buildBar(_vertices, _indices);
    else buildRadial(_vertices, _indices);
    if (_vertices.empty()) return;
    bool premultiplied = _sprite->getTexture()->hasPremultipliedAlpha();
    auto pm = [&](uint8_t c) { return premultiplied ? uint8_t((unsigned(c) * _opacity + 127) / 255) : c; };
    for (Vertex& v : _vertices) {
        Vec2 p = nodeToWorld.apply(Vec2{v.x, v.y});
        v.x = p.x;
        v.y = p.y;
        v.r = pm(_color.r);
        v.g = pm(_color.g);
        v.b = pm(_color.b);
        v.a = _opacity;
    }
    renderer.drawTriangles(_sprite->getTexture(), _sprite->getBlendFunc(), _vertices.data(), _vertices.size(),
                           _indices.data(), _indices.size());
}

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercentage, float toPercentage) {
    auto* action = new ProgressFromTo(duration, fromPercentage, toPercentage);
    action->autorelease();
    return action;
}

void ProgressFromTo::update(float t) {
    // A target of another type is left alone. From 20 to 80, t = 0.5 sets 50; values outside the
    // range are clamped by the setter.
    if (auto* timer = dynamic_cast<ProgressTimer*>(_target)) timer->setPercentage(_from + (_to - _from) * t);
}

}  // namespace eng
