// Interval actions on node properties: move, rotate, scale, fade, delay and
// cubic Bezier paths.
//
// "To" actions interpolate from the value at start to the target; "by"
// actions are start + delta * t, so they never add up with other actions on
// the same property. Opacity values are truncated to bytes.
#pragma once

#include <cstdint>

#include "engine/core/Action.h"
#include "engine/math/Geometry.h"

namespace eng {

class MoveTo : public IntervalAction {
public:
    static MoveTo* create(float duration, Vec2 position);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveTo(float duration, Vec2 end) : IntervalAction(duration), _end(end) {}
    Vec2 _start, _end;
};

class MoveBy : public IntervalAction {
public:
    static MoveBy* create(float duration, Vec2 delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveBy(float duration, Vec2 delta) : IntervalAction(duration), _delta(delta) {}
    Vec2 _start, _delta;
};

// Turns the shorter way: the start is reduced into (-360, 360) and the
// difference to the target brought into [-180, 180]; at t = 1 the rotation is
// exactly the target value.
class RotateTo : public IntervalAction {
public:
    static RotateTo* create(float duration, float angle);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    RotateTo(float duration, float angle) : IntervalAction(duration), _end(angle) {}
    float _start = 0.0f, _end, _diff = 0.0f;
};

class RotateBy : public IntervalAction {
public:
    static RotateBy* create(float duration, float delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    RotateBy(float duration, float delta) : IntervalAction(duration), _delta(delta) {}
    float _start = 0.0f, _delta;
};

class ScaleTo : public IntervalAction {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ScaleTo(float duration, float sx, float sy) : IntervalAction(duration), _endX(sx), _endY(sy) {}
    float _startX = 1.0f, _startY = 1.0f, _endX, _endY;
};

// Opacity from `from` (the value at start when not fixed) to `to`.
class FadeTo : public IntervalAction {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    FadeTo(float duration, int from, uint8_t to) : IntervalAction(duration), _fixedFrom(from), _to(to) {}
    int _fixedFrom;  // -1: the node's opacity at start
    float _from = 0.0f;
    uint8_t _to;
};

// Opacity 255 t, from 0 whatever the current opacity.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);

protected:
    explicit FadeIn(float duration) : FadeTo(duration, 0, 255) {}
};

// Opacity 255 (1 - t).
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);

protected:
    explicit FadeOut(float duration) : FadeTo(duration, 255, 0) {}
};

class DelayTime : public IntervalAction {
public:
    static DelayTime* create(float duration);
    void update(float) override {}

protected:
    explicit DelayTime(float duration) : IntervalAction(duration) {}
    // For delays whose length changes at each start.
    using IntervalAction::setDuration;
};

struct BezierConfig {
    Vec2 control1;
    Vec2 control2;
    Vec2 end;
};

// B(t) = (1-t)^3 P0 + 3(1-t)^2 t C1 + 3(1-t) t^2 C2 + t^3 P3 with P0 the start.
class BezierBy : public IntervalAction {
public:
    static BezierBy* create(float duration, const BezierConfig& offsets);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    BezierBy(float duration, const BezierConfig& c) : IntervalAction(duration), _config(c) {}
    BezierConfig _config;
    Vec2 _start;
};

class BezierTo : public BezierBy {
public:
    static BezierTo* create(float duration, const BezierConfig& points);
    void startWithTarget(Node* target) override;

protected:
    BezierTo(float duration, const BezierConfig& c) : BezierBy(duration, c), _absolute(c) {}
    BezierConfig _absolute;
};

}  // namespace eng
