// A page indicator: a row of round dots, the selected one larger and bright.
//
// Only what the scroll layers need: a dot count, a selected index and the
// node's visibility. The row is centred on the node's position; colours and
// sizes are plain settings.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Node.h"
#include "engine/math/Color.h"
#include "engine/render/RenderTypes.h"

namespace eng {
class Renderer;
}

class QXTrackBar : public eng::Node {
public:
    static QXTrackBar* create();
    bool init() override;

    void setCount(int count);
    int getCount() const { return _count; }
    // Clamped to the dots; -1 selects none.
    void setSelectIndex(int index);
    int getSelectIndex() const { return _selected; }

    void setDotColors(eng::Color4B normal, eng::Color4B selected) {
        _normalColor = normal;
        _selectedColor = selected;
    }
    void setDotRadius(float radius, float selectedRadius) {
        _radius = radius;
        _selectedRadius = selectedRadius;
        relayout();
    }
    void setSpacing(float spacing) {
        _spacing = spacing;
        relayout();
    }

    void draw(eng::Renderer& renderer, const eng::AffineTransform& nodeToWorld) override;

private:
    void relayout();

    int _count = 0;
    int _selected = -1;
    float _radius = 6.0f;
    float _selectedRadius = 9.0f;
    float _spacing = 26.0f;
    eng::Color4B _normalColor{255, 255, 255, 140};
    eng::Color4B _selectedColor{255, 214, 64, 255};
    // Reused every frame so drawing allocates nothing once warm.
    std::vector<eng::Vertex> _vertices;
    std::vector<uint16_t> _indices;
};
