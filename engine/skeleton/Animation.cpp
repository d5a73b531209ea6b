/*
 * Samples keyed timelines at a given time and blends the result into a skeleton's bones, slot
 * colours, attachments and draw order. Each timeline looks up the last key at or before the time:
 * ahead of its first key it leaves the skeleton alone, and after its last key it holds that key.
 * Curve timelines interpolate between two keys and then move the current value towards the sample
 * by alpha, while attachments and draw order switch as a whole. The lookup is a binary search, so
 * keys must be added in time order.
 */
#include "engine/skeleton/Animation.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/skeleton/Skeleton.h"

namespace eng {

namespace {

// Maps an angle to the range from -180 up to but not including 180: 270 becomes -90 and 180
// becomes -180. The correction is needed because fmod keeps the sign of its first argument.
float wrap180(float degrees) {
    degrees = std::fmod(degrees + 180.0f, 360.0f);
    if (degrees < 0.0f) degrees += 360.0f;
    return degrees - 180.0f;
}

float bezier(float p0, float p1, float p2, float p3, float s) {
    float r = 1.0f - s;
    return r * r * r * p0 + 3.0f * r * r * s * p1 + 3.0f * r * s * s * p2 + s * s * s * p3;
}

// Index of the last key with time <= t; -1 when t is before the first key.
int keyBefore(const std::vector<float>& times, float t) {
    // Among keys with equal times the last one wins: for times 0, 1, 1, 2 and t = 1 the answer is
    // 2.
    auto it = std::upper_bound(times.begin(), times.end(), t);
    return static_cast<int>(it - times.begin()) - 1;
}

}  // namespace

float Curve::evaluate(float t0, float v0, float t1, float v1, float t) const {
    if (kind == Stepped) return v0;
    // Two keys at the same time would divide by zero below; the later value is taken instead.
    if (t1 <= t0) return v1;
    if (kind == Linear) return v0 + (v1 - v0) * ((t - t0) / (t1 - t0));
    // Bisection on the curve parameter: Bx is monotone for valid handles. The
    // last step interpolates inside the final bracket.
    float lo = 0.0f, hi = 1.0f;
    float xlo = t0, xhi = t1;
    for (int i = 0; i < 14; ++i) {
        // Time is itself a Bezier of the parameter, so the parameter for t has to be searched.
        // Fourteen halvings narrow it to 1/16384 of the range.
        float mid = 0.5f * (lo + hi);
        float xm = bezier(t0, cx1, cx2, t1, mid);
        if (xm < t) {
            lo = mid;
            xlo = xm;
        } else {
            hi = mid;
            xhi = xm;
        }
    }
    // If both ends of the bracket have the same time there is nothing to interpolate, and the
    // lower parameter is used.
    float s = xhi > xlo ? lo + (hi - lo) * ((t - xlo) / (xhi - xlo)) : lo;
    return bezier(v0, cy1, cy2, v1, s);
}

Curve Curve::normalisedBezier(float cx1, float cy1, float cx2, float cy2, float t0, float v0, float t1, float v1) {
    Curve c;
    c.kind = Bezier;
    float dt = t1 - t0, dv = v1 - v0;
    // Turns handles given as fractions of the segment into the absolute times and values
    // evaluate() expects: 0.25 between times 1 and 3 becomes 1.5. The time handles are clamped to
    // keep time from running backwards, which the bisection depends on. The value handles are not,
    // so a curve may overshoot its end values.
    c.cx1 = t0 + std::clamp(cx1, 0.0f, 1.0f) * dt;
    c.cx2 = t0 + std::clamp(cx2, 0.0f, 1.0f) * dt;
    c.cy1 = v0 + cy1 * dv;
    c.cy2 = v0 + cy2 * dv;
    return c;
}

CurveTimeline::CurveTimeline(Property property, int target)
    : _property(property), _target(target), _channels(channelsOf(property)) {}

// The result is the stride of the value and curve arrays, so it must match the number of values
// passed with each key.
int CurveTimeline::channelsOf(Property property) {
    switch (property) {
        case Property::Translate:
        case Property::Scale:
        case Property::Shear:
            return 2;
        case Property::Rgba:
            return 4;
        case Property::Rgb:
            return 3;
        default:
            return 1;
    }
}

void CurveTimeline::addKey(float time, const float* values, const Curve* curves) {
    // Equal times are allowed and make the value jump. Both arrays must hold one entry per
    // channel; a curve describes the stretch from this key to the next, so the last key's curves
    // are not evaluated.
    assert((_times.empty() || time >= _times.back()) && "CurveTimeline::addKey: keys out of time order");
    _times.push_back(time);
    _values.insert(_values.end(), values, values + _channels);
    _curves.insert(_curves.end(), curves, curves + _channels);
}

bool CurveTimeline::valueAt(float time, float* out) const {
    int i = keyBefore(_times, time);
    if (i < 0) return false;
    // Channels of a key lie side by side: key 3 of a two-channel property starts at index 6.
    const float* v = &_values[i * _channels];
    if (static_cast<size_t>(i) + 1 >= _times.size()) {
        for (int ch = 0; ch < _channels; ++ch) out[ch] = v[ch];
        return true;
    }
    const float* next = v + _channels;
    float t0 = _times[i], t1 = _times[i + 1];
    const Curve* curves = &_curves[i * _channels];
    for (int ch = 0; ch < _channels; ++ch) out[ch] = curves[ch].evaluate(t0, v[ch], t1, next[ch], time);
    return true;
}

void CurveTimeline::apply(Skeleton& skeleton, float time, float alpha) const {
    // Four is the largest channel count, that of Rgba.
    float v[4];
    if (!valueAt(time, v)) return;
    // This relies on the enum's order: properties from Rgba on treat the target as a slot index,
    // those before it as a bone index. A bone property added after Rgba would end up in the colour
    // branch.
    if (_property >= Property::Rgba) {
        Color4F& c = skeleton.slots()[_target].color;
        switch (_property) {
            case Property::Rgba:
                // Rgba adds its fourth channel here and shares the first three with Rgb through
                // the fallthrough.
                c.a += (v[3] - c.a) * alpha;
                [[fallthrough]];
            case Property::Rgb:
                c.r += (v[0] - c.r) * alpha;
                c.g += (v[1] - c.g) * alpha;
                c.b += (v[2] - c.b) * alpha;
                break;
            default:
                c.a += (v[0] - c.a) * alpha;
                break;
        }
        return;
    }
    Bone& bone = skeleton.bones()[_target];
    const BoneData& setup = bone.data();
    switch (_property) {
        case Property::Rotate: {
            // Rotation keys are offsets from the setup pose. A partial blend turns the shorter
            // way: from 170 towards -170 the difference wraps to 20, so alpha 0.5 gives 180. At
            // full alpha the target is assigned unwrapped.
            float target = setup.rotation + v[0];
            if (alpha >= 1.0f)
                bone.rotation = target;
            else
                bone.rotation += wrap180(target - bone.rotation) * alpha;
            break;
        }
        case Property::Translate:
            // The key is added to the setup position, and the bone moves from where it is now:
            // setup 10, key 5, current 11 and alpha 0.5 give 13.
            bone.x += (setup.x + v[0] - bone.x) * alpha;
            bone.y += (setup.y + v[1] - bone.y) * alpha;
            break;
        case Property::TranslateX:
            bone.x += (setup.x + v[0] - bone.x) * alpha;
            break;
        case Property::TranslateY:
            bone.y += (setup.y + v[0] - bone.y) * alpha;
            break;
        case Property::Scale:
            // Scale keys multiply the setup scale instead of adding to it: setup 2 with key 1.5
            // aims at 3.
            bone.scaleX += (setup.scaleX * v[0] - bone.scaleX) * alpha;
            bone.scaleY += (setup.scaleY * v[1] - bone.scaleY) * alpha;
            break;
        case Property::ScaleX:
            bone.scaleX += (setup.scaleX * v[0] - bone.scaleX) * alpha;
            break;
        case Property::ScaleY:
            bone.scaleY += (setup.scaleY * v[0] - bone.scaleY) * alpha;
            break;
        case Property::Shear:
            bone.shearX += (setup.shearX + v[0] - bone.shearX) * alpha;
            bone.shearY += (setup.shearY + v[1] - bone.shearY) * alpha;
            break;
        case Property::ShearX:
            bone.shearX += (setup.shearX + v[0] - bone.shearX) * alpha;
            break;
        case Property::ShearY:
            bone.shearY += (setup.shearY + v[0] - bone.shearY) * alpha;
            break;
        default:
            break;
    }
}

void AttachmentTimeline::addKey(float time, std::optional<std::string> name) {
    assert((_times.empty() || time >= _times.back()) && "AttachmentTimeline::addKey: keys out of time order");
    _times.push_back(time);
    _names.push_back(std::move(name));
}

void AttachmentTimeline::apply(Skeleton& skeleton, float time, float alpha) const {
    // A switch cannot be blended, so any alpha above 0 applies it in full.
    if (alpha <= 0.0f) return;
    int i = keyBefore(_times, time);
    if (i < 0) return;
    const auto& name = _names[i];
    // A key without a name clears the slot's attachment.
    skeleton.slots()[_slot].setAttachment(name ? skeleton.getAttachment(_slot, *name) : nullptr);
}

void DrawOrderTimeline::addKey(float time, std::vector<int> order) {
    assert((_times.empty() || time >= _times.back()) && "DrawOrderTimeline::addKey: keys out of time order");
    _times.push_back(time);
    _orders.push_back(std::move(order));
}

void DrawOrderTimeline::apply(Skeleton& skeleton, float time, float alpha) const {
    if (alpha <= 0.0f) return;
    int i = keyBefore(_times, time);
    if (i < 0) return;
    const std::vector<int>& order = _orders[i];
    std::vector<Slot*>& drawOrder = skeleton.drawOrder();
    std::vector<Slot>& slots = skeleton.slots();
    // An empty order stands for the slots' own order in the skeleton.
    if (order.empty()) {
        for (size_t s = 0; s < slots.size(); ++s) drawOrder[s] = &slots[s];
    } else {
        // Each entry is the index of the slot drawn at that position: {2, 0, 1} puts slot 2 first.
        // The indices must be valid slots, and the list no longer than the draw order; with a
        // shorter list the remaining positions keep their slots.
        for (size_t s = 0; s < order.size(); ++s) drawOrder[s] = &slots[order[s]];
    }
}

void Animation::apply(Skeleton& skeleton, float time, float alpha) const {
    // Timelines run in stored order on the same skeleton, so a later one that targets the same
    // property blends on top of the earlier one's result.
    for (const auto& timeline : _timelines) timeline->apply(skeleton, time, alpha);
}

}  // namespace eng
