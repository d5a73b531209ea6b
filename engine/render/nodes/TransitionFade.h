// A fade through a colour (black by default) between two scenes: the outgoing
// scene fades to the colour over the first half, the incoming one from it over
// the second half. The cover is a colour layer of the scene's size.
#pragma once

#include "engine/core/Transition.h"
#include "engine/math/Color.h"

namespace eng {

class LayerColor;

class TransitionFade : public Transition {
public:
    static TransitionFade* create(float duration, Scene* incoming, Color3B color = Color3B::black());
    ~TransitionFade() override;

    // 0..1: how much of the colour covers the picture now.
    float overlayAlpha() const;

    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

private:
    TransitionFade() = default;
    bool initWith(float duration, Scene* incoming, Color3B color);
    void onBegin() override;

    LayerColor* _overlay = nullptr;
    Color3B _overlayColor;
};

}  // namespace eng
