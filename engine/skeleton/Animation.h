// Animations: keyed timelines that pose a skeleton at a time.
//
// Curve timelines key numbers on a bone (rotate, translate, scale, shear and
// their single-axis forms) or a slot (colour, rgb, alpha). Every segment's
// curve is stored in absolute units (seconds, the value's own unit) whatever
// the file generation wrote, so evaluation is one code path. Attachment and
// draw-order timelines switch outright. User events are kept sorted by time;
// the animation state fires them, so applying an animation never has side
// effects beyond the pose.
//
// Applying at time t with weight alpha: before the first key nothing happens;
// after the last key the last value holds; rotation blends along the shorter
// way. Alpha 1 overwrites, lower alphas blend with what is there.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {

class Skeleton;
struct EventData;

struct Curve {
    enum Kind : uint8_t { Linear, Stepped, Bezier };
    Kind kind = Linear;
    // Bezier handles in absolute units: cx in seconds, cy in the value's unit.
    float cx1 = 0.0f, cy1 = 0.0f, cx2 = 0.0f, cy2 = 0.0f;

    // Value at time t of the segment from (t0, v0) to (t1, v1), t0 <= t <= t1.
    float evaluate(float t0, float v0, float t1, float v1, float t) const;
    // A curve given with handles normalised to the segment (older files).
    static Curve normalisedBezier(float cx1, float cy1, float cx2, float cy2, float t0, float v0, float t1,
                                  float v1);
};

class Timeline {
public:
    virtual ~Timeline() = default;
    virtual void apply(Skeleton& skeleton, float time, float alpha) const = 0;
    virtual float lastTime() const = 0;
};

class CurveTimeline final : public Timeline {
public:
    enum class Property {
        Rotate, Translate, TranslateX, TranslateY, Scale, ScaleX, ScaleY, Shear, ShearX, ShearY,
        Rgba, Rgb, Alpha
    };
    // target is a bone index for bone properties, a slot index for colours.
    CurveTimeline(Property property, int target);

    static int channelsOf(Property property);
    Property property() const { return _property; }
    int target() const { return _target; }
    int channels() const { return _channels; }
    size_t keyCount() const { return _times.size(); }
    float keyTime(size_t key) const { return _times[key]; }
    float keyValue(size_t key, int channel) const { return _values[key * _channels + channel]; }

    // Keys must be added in time order; values and curves hold channels() entries.
    void addKey(float time, const float* values, const Curve* curves);
    // Curves of key `key`, which shape the segment to the next key.
    Curve* curvesOf(size_t key) { return &_curves[key * _channels]; }

    // The keyed values at time; false before the first key.
    bool valueAt(float time, float* out) const;

    void apply(Skeleton& skeleton, float time, float alpha) const override;
    float lastTime() const override { return _times.empty() ? 0.0f : _times.back(); }

private:
    Property _property;
    int _target;
    int _channels;
    std::vector<float> _times;
    std::vector<float> _values;
    std::vector<Curve> _curves;
};

class AttachmentTimeline final : public Timeline {
public:
    explicit AttachmentTimeline(int slot) : _slot(slot) {}
    // An empty optional keys "no attachment".
    void addKey(float time, std::optional<std::string> name);
    void apply(Skeleton& skeleton, float time, float alpha) const override;
    float lastTime() const override { return _times.empty() ? 0.0f : _times.back(); }
    int slot() const { return _slot; }

private:
    int _slot;
    std::vector<float> _times;
    std::vector<std::optional<std::string>> _names;
};

class DrawOrderTimeline final : public Timeline {
public:
    // order lists slot indices back to front; empty restores the setup order.
    void addKey(float time, std::vector<int> order);
    void apply(Skeleton& skeleton, float time, float alpha) const override;
    float lastTime() const override { return _times.empty() ? 0.0f : _times.back(); }

private:
    std::vector<float> _times;
    std::vector<std::vector<int>> _orders;
};

// One key of an animation's event timeline; the values default to the event's.
struct Event {
    const EventData* data = nullptr;
    float time = 0.0f;
    int intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;
    bool hasString = false;
};

class Animation {
public:
    Animation(std::string name, float duration) : _name(std::move(name)), _duration(duration) {}
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    const std::string& name() const { return _name; }
    float duration() const { return _duration; }
    void setDuration(float d) { _duration = d; }

    void addTimeline(std::unique_ptr<Timeline> timeline) { _timelines.push_back(std::move(timeline)); }
    const std::vector<std::unique_ptr<Timeline>>& timelines() const { return _timelines; }
    // Events must be added in time order.
    void addEvent(Event event) { _events.push_back(std::move(event)); }
    const std::vector<Event>& events() const { return _events; }

    // Poses the skeleton at animation time `time` (not wrapped here).
    void apply(Skeleton& skeleton, float time, float alpha) const;

private:
    std::string _name;
    float _duration;
    std::vector<std::unique_ptr<Timeline>> _timelines;
    std::vector<Event> _events;
};

}  // namespace eng
