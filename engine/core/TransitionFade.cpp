/*
 * Runs a scene change under a coloured overlay whose opacity follows the elapsed time. The factory
 * must be installed before begin(), which makes the overlay; visit() then draws the current scene
 * and the overlay above it. finish() lets go of the outgoing scene, while the overlay and the
 * incoming scene are held until destruction.
 */
#include "engine/core/TransitionFade.h"

#include <algorithm>

namespace eng {

namespace {
TransitionFade::OverlayFactory g_overlayFactory = nullptr;
}

void TransitionFade::setOverlayFactory(OverlayFactory factory) { g_overlayFactory = factory; }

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
    // Failing before the retain leaves _incoming null, so the destructor that create() then runs
    // has nothing to release.
    if (!incoming || !Scene::init()) return false;
    _duration = std::max(0.0f, duration);
    _incoming = incoming;
    _incoming->retain();
    _overlayColor = color;
    return true;
}

TransitionFade::~TransitionFade() {
    if (_overlay) _overlay->release();
    if (_outgoing) _outgoing->release();
    if (_incoming) _incoming->release();
}

float TransitionFade::overlayAlpha() const {
    if (_duration <= 0.0f) return 0.0f;
    float p = std::clamp(_elapsed / _duration, 0.0f, 1.0f);
    // Rises to 1 at the midpoint and falls back: over 1 s, 0.25 s gives 0.5, 0.5 s gives 1 and
    // 0.75 s gives 0.5 again, so the switch of scenes happens under full cover.
    return p < 0.5f ? p * 2.0f : (1.0f - p) * 2.0f;
}

void TransitionFade::begin(Scene* outgoing) {
    _outgoing = outgoing;
    if (_outgoing) {
        _outgoing->retain();
        _outgoing->onExitTransitionDidStart();
    }
    if (g_overlayFactory && !_overlay) {
        _overlay = g_overlayFactory(Color4B(_overlayColor, 255), getContentSize());
        if (_overlay) _overlay->retain();
    }
    _elapsed = 0.0f;
    onEnter();
    _incoming->onEnter();
    scheduleUpdate();
}

void TransitionFade::update(float dt) { _elapsed += dt; }

void TransitionFade::finish() {
    unscheduleUpdate();
    if (_outgoing) {
        _outgoing->onExit();
        _outgoing->cleanup();
        _outgoing->release();
        _outgoing = nullptr;
    }
    onExit();
    cleanup();
}

void TransitionFade::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    const bool firstHalf = _duration > 0.0f && _elapsed < _duration * 0.5f;
    Scene* shown = firstHalf ? _outgoing : _incoming;
    if (shown) shown->visit(renderer, parentToWorld);
    if (_overlay) {
        _overlay->setOpacity(static_cast<uint8_t>(std::clamp(overlayAlpha(), 0.0f, 1.0f) * 255.0f));
        _overlay->visit(renderer, parentToWorld);
    }
}

}  // namespace eng
