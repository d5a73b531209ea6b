// The samples' page of a render texture: a canvas drawn once with a pattern
// of discs and stars, on which a finger paints.
#pragma once

#include <vector>

#include "engine/core/Layer.h"
#include "engine/math/Geometry.h"

namespace eng {
class RenderTexture;
class Sprite;
}

namespace tpsamples {

class RenderTexturePage final : public eng::Layer {
public:
    static constexpr float kCanvasX = 212.0f, kCanvasY = 120.0f;  // lower left corner
    static constexpr int kCanvasWidth = 600, kCanvasHeight = 440;

    static RenderTexturePage* create();
    bool init() override;
    ~RenderTexturePage() override;

    eng::RenderTexture* canvas() const { return _canvas; }
    int strokes() const { return _strokes; }

    void onTouchesBegan(const std::vector<eng::Touch*>& touches) override;
    void onTouchesMoved(const std::vector<eng::Touch*>& touches) override;

private:
    void drawPattern();
    void paint(const eng::Vec2& location);

    eng::RenderTexture* _canvas = nullptr;  // a child, owned by the tree
    eng::Sprite* _brush = nullptr;          // retained, never in the tree
    int _strokes = 0;
};

}  // namespace tpsamples
