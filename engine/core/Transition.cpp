/*
 * Carries the change from one scene to another: begin() enters the incoming scene, update() adds
 * up time, visit() picks the scene to draw and finish() tears down the outgoing one. Both scenes
 * are retained while held here, so either may lose its other owners meanwhile.
 */
#include "engine/core/Transition.h"

#include <algorithm>

namespace eng {

bool Transition::initWithScene(float duration, Scene* incoming) {
    if (!incoming || !Scene::init()) return false;
    _duration = std::max(0.0f, duration);
    _incoming = incoming;
    _incoming->retain();
    return true;
}

Transition::~Transition() {
    if (_outgoing) _outgoing->release();
    if (_incoming) _incoming->release();
}

float Transition::progress() const {
    if (_duration <= 0.0f) return 1.0f;
    return std::clamp(_elapsed / _duration, 0.0f, 1.0f);
}

void Transition::begin(Scene* outgoing) {
    _outgoing = outgoing;
    if (_outgoing) {
        _outgoing->retain();
        _outgoing->onExitTransitionDidStart();
    }
    _elapsed = 0.0f;
    onBegin();
    onEnter();
    _incoming->onEnter();
    scheduleUpdate();
}

void Transition::update(float dt) { _elapsed += dt; }

void Transition::finish() {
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

void Transition::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    // With a duration of 2 s the outgoing scene shows while less than 1 s has passed; if there is
    // none, nothing is drawn until then.
    const bool firstHalf = _duration > 0.0f && _elapsed < _duration * 0.5f;
    Scene* shown = firstHalf ? _outgoing : _incoming;
    if (shown) shown->visit(renderer, parentToWorld);
}

}  // namespace eng
