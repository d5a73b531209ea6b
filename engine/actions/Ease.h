// Easing functions and the ease wrapper that feeds f(t) to an inner action.
//
// f may leave [0, 1] (back, elastic); moves and scales then extrapolate.
#pragma once

#include "engine/core/Action.h"

namespace eng {

enum class EaseType {
    Linear,
    In,        // t^rate
    Out,       // t^(1/rate)
    InOut,     // rate in-out
    SineIn,
    SineOut,
    SineInOut,
    BackIn,
    BackOut,
    BackInOut,
    QuadIn, QuadOut, QuadInOut,
    CubicIn, CubicOut, CubicInOut,
    QuartIn, QuartOut, QuartInOut,
    QuintIn, QuintOut, QuintInOut,
    ExpoIn, ExpoOut, ExpoInOut,
    CircIn, CircOut, CircInOut,
    ElasticIn,  // period 0.3
    BounceIn, BounceOut, BounceInOut,
    Bezier,     // (1-t)^3 a + 3t(1-t)^2 b + 3t^2(1-t) c + t^3 d
};

struct EaseParams {
    float rate = 2.0f;
    float a = 0.0f, b = 0.0f, c = 1.0f, d = 1.0f;  // Bezier coefficients
};

// f(t) for the given easing.
float applyEase(EaseType type, float t, const EaseParams& params = {});

class EaseAction : public IntervalAction {
public:
    static EaseAction* create(IntervalAction* inner, EaseType type, const EaseParams& params = {});
    static EaseAction* createRate(IntervalAction* inner, EaseType type, float rate);
    static EaseAction* createBezier(IntervalAction* inner, float a, float b, float c, float d);
    ~EaseAction() override;

    IntervalAction* getInner() const { return _inner; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    EaseAction(IntervalAction* inner, EaseType type, const EaseParams& params);
    IntervalAction* _inner;
    EaseType _type;
    EaseParams _params;
};

}  // namespace eng
