/*
 * Builds a row of dots as raw triangles in world space and hands them to the renderer in a single
 * untextured draw call. The setters keep the selected index within the current count, and changes
 * to count, radius or spacing go through relayout, so the content size matches what draw paints.
 * Selection changes colour and radius only, so dots never shift when the page changes.
 */
#include "widgets/scroll/QXTrackBar.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/RenderTypes.h"
#include "engine/render/Renderer.h"

QXTrackBar* QXTrackBar::create() {
    auto* bar = new QXTrackBar();
    if (bar->init()) {
        bar->autorelease();
        return bar;
    }
    delete bar;
    return nullptr;
}

bool QXTrackBar::init() {
    if (!eng::Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    relayout();
    return true;
}

void QXTrackBar::setCount(int count) {
    _count = std::max(0, count);
    // Shrinking moves the selection to the new last dot; a count of 0 turns it into -1, none
    // selected.
    if (_selected >= _count) _selected = _count - 1;
    relayout();
}

void QXTrackBar::setSelectIndex(int index) { _selected = _count == 0 ? -1 : std::clamp(index, -1, _count - 1); }

void QXTrackBar::relayout() {
    // Centre-to-centre gaps plus half a large dot at both ends: 3 dots with spacing 26 and radius
    // 9 give 2 * 26 + 18 = 70.
    const float width = _count > 0 ? (_count - 1) * _spacing + 2.0f * _selectedRadius : 0.0f;
    setContentSize({width, 2.0f * _selectedRadius});
}

void QXTrackBar::draw(eng::Renderer& renderer, const eng::AffineTransform& nodeToWorld) {
    if (_count <= 0) return;
    constexpr int kSegments = 16;
    auto& vertices = _vertices;
    auto& indices = _indices;
    vertices.clear();
    indices.clear();
    vertices.reserve(static_cast<size_t>(_count) * (kSegments + 1));
    indices.reserve(static_cast<size_t>(_count) * kSegments * 3);
    const float opacity = getOpacity() / 255.0f;
    for (int i = 0; i < _count; ++i) {
        const bool selected = i == _selected;
        const float radius = selected ? _selectedRadius : _radius;
        const eng::Color4B c = selected ? _selectedColor : _normalColor;
        const float alpha = c.a / 255.0f * opacity;
        eng::Vertex v;
        // Premultiplied vertex colour for the default blend pair.
        v.r = static_cast<uint8_t>(c.r * alpha);
        v.g = static_cast<uint8_t>(c.g * alpha);
        v.b = static_cast<uint8_t>(c.b * alpha);
        v.a = static_cast<uint8_t>(255.0f * alpha);
        // Small dots also use the selected radius here, which keeps all centres on one line.
        const eng::Vec2 centre{_selectedRadius + i * _spacing, _selectedRadius};
        const auto first = static_cast<uint16_t>(vertices.size());
        eng::Vec2 p = nodeToWorld.apply(centre);
        v.x = p.x;
        v.y = p.y;
        vertices.push_back(v);
        for (int s = 0; s < kSegments; ++s) {
            const float a = 2.0f * eng::kPi * static_cast<float>(s) / kSegments;
            p = nodeToWorld.apply(centre + eng::Vec2{std::cos(a), std::sin(a)} * radius);
            v.x = p.x;
            v.y = p.y;
            vertices.push_back(v);
            indices.push_back(first);
            indices.push_back(static_cast<uint16_t>(first + 1 + s));
            // The modulo closes the circle: segment 15 joins rim point 15 back to rim point 0.
            indices.push_back(static_cast<uint16_t>(first + 1 + (s + 1) % kSegments));
        }
    }
    renderer.drawTriangles(nullptr, eng::BlendFunc::premultiplied(), vertices.data(), vertices.size(), indices.data(),
                           indices.size());
}
