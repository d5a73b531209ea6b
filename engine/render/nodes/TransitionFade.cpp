/*
 * Draws a colour layer over a running scene transition, with an opacity that follows its progress.
 * onBegin() creates and retains the layer once, and the destructor releases it. visit() draws the
 * scenes first, so the layer lies on top of them.
 */
#include "engine/render/nodes/TransitionFade.h"

#include <algorithm>

#include "engine/render/nodes/LayerColor.h"

namespace eng {

TransitionFade* TransitionFade::create(float duration, Scene* incoming, Color3B color) {
    auto* t = new TransitionFade();
    if (t->initWith(duration, incoming, color)) {
        t->autorelease();
        return t;
    }
    delete t;
    return nullptr;
}

bool TransitionFade::initWith(float duration, Scene* incoming, Color3B color) {
    if (!initWithScene(duration, incoming)) return false;
    _overlayColor = color;
    return true;
}

TransitionFade::~TransitionFade() {
    if (_overlay) _overlay->release();
}

// Rises to 1 at the halfway point and falls back: progress 0.25 and 0.75 both give 0.5. A duration
// of zero or less gives no cover.
float TransitionFade::overlayAlpha() const {
    if (getDuration() <= 0.0f) return 0.0f;
    const float p = progress();
    return p < 0.5f ? p * 2.0f : (1.0f - p) * 2.0f;
}

void TransitionFade::onBegin() {
    if (_overlay) return;
    const Size size = getContentSize();
    _overlay = LayerColor::create(Color4B(_overlayColor, 255), size.width, size.height);
    if (_overlay) _overlay->retain();
}

void TransitionFade::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    Transition::visit(renderer, parentToWorld);
    if (_overlay) {
        _overlay->setOpacity(static_cast<uint8_t>(std::clamp(overlayAlpha(), 0.0f, 1.0f) * 255.0f));
        _overlay->visit(renderer, parentToWorld);
    }
}

}  // namespace eng
