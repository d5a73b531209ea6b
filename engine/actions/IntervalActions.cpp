/*
 * Animates node properties from a progress value t that reaches 1 at the end. startWithTarget
 * passes the node to IntervalAction, then captures the starting value; update computes the
 * property from that value and t, not from the previous step. So startWithTarget must run before
 * update, and starting again captures a new value where none is fixed.
 */
#include "engine/actions/IntervalActions.h"

#include <cmath>

#include "engine/core/Node.h"

namespace eng {

namespace {
// Constructors are protected, so each static create calls new itself and passes the pointer here.
// A caller that keeps the action must retain it.
template <class T>
T* autoreleased(T* object) {
    object->autorelease();
    return object;
}
}  // namespace

MoveTo* MoveTo::create(float duration, Vec2 position) { return autoreleased(new MoveTo(duration, position)); }

void MoveTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    _start = target->getPosition();
}

void MoveTo::update(float t) {
    if (!_target) return;
    // Float rounding can leave the interpolated result slightly off _end, so t = 1 assigns the
    // target itself.
    _target->setPosition(t == 1.0f ? _end : _start + (_end - _start) * t);
}

MoveBy* MoveBy::create(float duration, Vec2 delta) { return autoreleased(new MoveBy(duration, delta)); }

void MoveBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    _start = target->getPosition();
}

void MoveBy::update(float t) {
    if (_target) _target->setPosition(_start + _delta * t);
}

RotateTo* RotateTo::create(float duration, float angle) { return autoreleased(new RotateTo(duration, angle)); }

void RotateTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    // From 350 to 10, _diff goes from -340 to 20, so t = 0.5 gives 360 and t = 1 sets 10, not 370.
    _start = std::fmod(target->getRotation(), 360.0f);
    _diff = _end - _start;
    while (_diff > 180.0f) _diff -= 360.0f;
    while (_diff < -180.0f) _diff += 360.0f;
}

void RotateTo::update(float t) {
    if (!_target) return;
    _target->setRotation(t == 1.0f ? _end : _start + _diff * t);
}

RotateBy* RotateBy::create(float duration, float delta) { return autoreleased(new RotateBy(duration, delta)); }

void RotateBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    _start = target->getRotation();
}

void RotateBy::update(float t) {
    if (_target) _target->setRotation(_start + _delta * t);
}

ScaleTo* ScaleTo::create(float duration, float scale) { return autoreleased(new ScaleTo(duration, scale, scale)); }
ScaleTo* ScaleTo::create(float duration, float sx, float sy) { return autoreleased(new ScaleTo(duration, sx, sy)); }

void ScaleTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    _startX = target->getScaleX();
    _startY = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!_target) return;
    if (t == 1.0f) {
        _target->setScaleX(_endX);
        _target->setScaleY(_endY);
    } else {
        _target->setScaleX(_startX + (_endX - _startX) * t);
        _target->setScaleY(_startY + (_endY - _startY) * t);
    }
}

FadeTo* FadeTo::create(float duration, uint8_t opacity) { return autoreleased(new FadeTo(duration, -1, opacity)); }
FadeIn* FadeIn::create(float duration) { return autoreleased(new FadeIn(duration)); }
FadeOut* FadeOut::create(float duration) { return autoreleased(new FadeOut(duration)); }

void FadeTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    // 0 is a valid fixed start, used by FadeIn, so the "not fixed" mark has to be negative.
    _from = _fixedFrom >= 0 ? static_cast<float>(_fixedFrom) : static_cast<float>(target->getOpacity());
}

void FadeTo::update(float t) {
    if (!_target) return;
    float value = _from + (static_cast<float>(_to) - _from) * t;
    // Converting a float that does not fit uint8_t is undefined, and a t outside 0..1 could
    // produce one. Fading 0 to 255, t = 0.5 gives 127.
    if (value < 0.0f) value = 0.0f;
    if (value > 255.0f) value = 255.0f;
    _target->setOpacity(static_cast<uint8_t>(value));
}

DelayTime* DelayTime::create(float duration) { return autoreleased(new DelayTime(duration)); }

BezierBy* BezierBy::create(float duration, const BezierConfig& offsets) {
    return autoreleased(new BezierBy(duration, offsets));
}

void BezierBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    _start = target->getPosition();
}

void BezierBy::update(float t) {
    if (!_target) return;
    float u = 1.0f - t;
    // At t = 0.5 the weights are 0.375, 0.375 and 0.125; at t = 1 only d remains.
    float b = 3.0f * u * u * t, c = 3.0f * u * t * t, d = t * t * t;
    // Offsets relative to the start, so the start point's term vanishes.
    Vec2 offset = _config.control1 * b + _config.control2 * c + _config.end * d;
    _target->setPosition(_start + offset);
}

BezierTo* BezierTo::create(float duration, const BezierConfig& points) {
    return autoreleased(new BezierTo(duration, points));
}

void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    // The base call above must come first because it sets _start. Deriving from _absolute keeps
    // the end point fixed across restarts: with end x 100, a start at 30 gives 70.
    _config.control1 = _absolute.control1 - _start;
    _config.control2 = _absolute.control2 - _start;
    _config.end = _absolute.end - _start;
}

}  // namespace eng
