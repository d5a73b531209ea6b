/*
 * Bends the progress of an action along a curve. applyEase is a plain function from t to the
 * curve's value, and EaseAction wraps one inner action and passes it that value in place of t. The
 * wrapper retains the inner action, starts and stops it along with itself, and takes over its
 * duration at construction, at start and after an update that changed it. The inner action
 * therefore needs to cope with values outside 0 to 1 when a back, elastic or Bezier curve is
 * chosen.
 */
#include "engine/actions/Ease.h"

#include <cassert>
#include <cmath>

namespace eng {

namespace {

constexpr float kPiF = 3.14159265358979323846f;

// The power helpers are called with whole exponents from 2 to 5, so pow stays defined even when t
// leaves 0 to 1 and the base turns negative.
float powerIn(float t, float p) { return std::pow(t, p); }
float powerOut(float t, float p) { return 1.0f - std::pow(1.0f - t, p); }
// The factor makes the halves meet: at t = 0.5 both give 0.5 for any p.
float powerInOut(float t, float p) {
    return t < 0.5f ? std::pow(2.0f, p - 1.0f) * std::pow(t, p) : 1.0f - std::pow(2.0f - 2.0f * t, p) / 2.0f;
}

// Four pieces of one parabola, each shifted along t and raised so that neighbours meet at 1. The
// later three dip to 0.75, 0.9375 and 0.984375, so the bounces get smaller, and t = 1 gives
// 0.015625 + 0.984375 = 1.
float bounceOut(float t) {
    if (t < 1.0f / 2.75f) return 7.5625f * t * t;
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

}  // namespace

float applyEase(EaseType type, float t, const EaseParams& p) {
    // Sets how far the back curves swing past their ends: BackIn at t = 0.5 gives about -0.088.
    const float s = 1.70158f;
    switch (type) {
        case EaseType::Linear: return t;
        case EaseType::In: return std::pow(t, p.rate);
        // This is the inverse of In, not its mirror image as in the power helpers: with rate 2, t
        // = 0.25 gives 0.5.
        case EaseType::Out: return std::pow(t, 1.0f / p.rate);
        case EaseType::InOut: {
            // Each half runs over a whole unit of u. With rate 2, t = 0.25 gives 0.125 and t =
            // 0.75 gives 0.875.
            float u = 2.0f * t;
            return u < 1.0f ? 0.5f * std::pow(u, p.rate) : 1.0f - 0.5f * std::pow(2.0f - u, p.rate);
        }
        case EaseType::SineIn: return 1.0f - std::cos(t * kPiF / 2.0f);
        case EaseType::SineOut: return std::sin(t * kPiF / 2.0f);
        case EaseType::SineInOut: return (1.0f - std::cos(kPiF * t)) / 2.0f;
        case EaseType::BackIn: return t * t * ((s + 1.0f) * t - s);
        case EaseType::BackOut: {
            float u = t - 1.0f;
            return u * u * ((s + 1.0f) * u + s) + 1.0f;
        }
        case EaseType::BackInOut: {
            const float s2 = s * 1.525f;
            float u = 2.0f * t;
            if (u < 1.0f) return u * u * ((s2 + 1.0f) * u - s2) / 2.0f;
            // Shifts the second half to run from -1 to 0, so that t = 1 gives 2 / 2 = 1.
            u -= 2.0f;
            return (u * u * ((s2 + 1.0f) * u + s2) + 2.0f) / 2.0f;
        }
        case EaseType::QuadIn: return powerIn(t, 2);
        case EaseType::QuadOut: return powerOut(t, 2);
        case EaseType::QuadInOut: return powerInOut(t, 2);
        case EaseType::CubicIn: return powerIn(t, 3);
        case EaseType::CubicOut: return powerOut(t, 3);
        case EaseType::CubicInOut: return powerInOut(t, 3);
        case EaseType::QuartIn: return powerIn(t, 4);
        case EaseType::QuartOut: return powerOut(t, 4);
        case EaseType::QuartInOut: return powerInOut(t, 4);
        case EaseType::QuintIn: return powerIn(t, 5);
        case EaseType::QuintOut: return powerOut(t, 5);
        case EaseType::QuintInOut: return powerInOut(t, 5);
        // The power alone would give 2^-10, about 0.001, at t = 0, so the start is returned
        // exactly.
        case EaseType::ExpoIn: return t == 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f));
        case EaseType::ExpoOut: return t == 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
        case EaseType::ExpoInOut:
            if (t == 0.0f || t == 1.0f) return t;
            return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) / 2.0f
                            : (2.0f - std::pow(2.0f, 10.0f - 20.0f * t)) / 2.0f;
        // The max keeps the root defined when t is outside 0 to 1; the curve then stays flat
        // instead of giving NaN.
        case EaseType::CircIn: return 1.0f - std::sqrt(std::max(0.0f, 1.0f - t * t));
        case EaseType::CircOut: return std::sqrt(std::max(0.0f, 1.0f - (t - 1.0f) * (t - 1.0f)));
        case EaseType::CircInOut:
            return t < 0.5f ? (1.0f - std::sqrt(std::max(0.0f, 1.0f - 4.0f * t * t))) / 2.0f
                            : (std::sqrt(std::max(0.0f, 1.0f - (2.0f - 2.0f * t) * (2.0f - 2.0f * t))) + 1.0f) / 2.0f;
        case EaseType::ElasticIn: {
            if (t == 0.0f || t == 1.0f) return t;
            const float period = 0.3f;
            float u = t - 1.0f;
            // The quarter period shift puts the sine at -1 when u is 0, so the wave arrives at 1
            // as it reaches its full size.
            return -std::pow(2.0f, 10.0f * u) * std::sin((u - period / 4.0f) * 2.0f * kPiF / period);
        }
        case EaseType::BounceOut: return bounceOut(t);
        case EaseType::BounceIn: return 1.0f - bounceOut(1.0f - t);
        case EaseType::BounceInOut:
            // The first half is the mirrored bounce and the second the plain one, each at half
            // height, and they meet at 0.5.
            return t < 0.5f ? (1.0f - bounceOut(1.0f - 2.0f * t)) / 2.0f : bounceOut(2.0f * t - 1.0f) / 2.0f + 0.5f;
        // The curve starts at a and ends at d, which need not be 0 and 1. With the default
        // coefficients, t = 0.25 gives 0.15625.
        case EaseType::Bezier: {
            float u = 1.0f - t;
            return u * u * u * p.a + 3.0f * t * u * u * p.b + 3.0f * t * t * u * p.c + t * t * t * p.d;
        }
    }
    // Reached only by a value outside the enum, which is then treated as linear.
    return t;
}

EaseAction::EaseAction(IntervalAction* inner, EaseType type, const EaseParams& params)
    : IntervalAction(inner->getDuration()), _inner(inner), _type(type), _params(params) {
    _inner->retain();
}

EaseAction::~EaseAction() { _inner->release(); }

// The constructor reads the inner action's duration at once, so null has to be turned away here,
// also in builds without asserts.
EaseAction* EaseAction::create(IntervalAction* inner, EaseType type, const EaseParams& params) {
    assert(inner && "an ease needs an action to wrap");
    if (!inner) return nullptr;
    auto* e = new EaseAction(inner, type, params);
    e->autorelease();
    return e;
}

EaseAction* EaseAction::createRate(IntervalAction* inner, EaseType type, float rate) {
    EaseParams p;
    p.rate = rate;
    return create(inner, type, p);
}

EaseAction* EaseAction::createBezier(IntervalAction* inner, float a, float b, float c, float d) {
    EaseParams p;
    p.a = a;
    p.b = b;
    p.c = c;
    p.d = d;
    return create(inner, EaseType::Bezier, p);
}

void EaseAction::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    _inner->startWithTarget(target);
    // The curve spans the inner action as long as it is, also when its
    // length is drawn when it starts or changes while it runs.
    setDuration(_inner->getDuration());
}

void EaseAction::stop() {
    if (_inner->isRunning()) _inner->stop();
    IntervalAction::stop();
}

// For curves other than Bezier, a t above 1 is cut to exactly 1, so an overshoot from an outer
// ease does not reach the inner action. A Bezier curve is evaluated even there, because its end is
// d.
void EaseAction::update(float t) {
    // The end values are exact whatever the curve's rounding.
    _inner->update(t >= 1.0f && _type != EaseType::Bezier ? 1.0f : applyEase(_type, t, _params));
    // The inner update may have stopped this action, and its duration is then left alone.
    if (_running && _inner->getDuration() != _duration) setDuration(_inner->getDuration());
}

}  // namespace eng
