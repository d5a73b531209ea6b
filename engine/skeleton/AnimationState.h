// Animation state: tracks of animations applied to a skeleton over time.
//
// Each track has a current entry, an optional entry it crossfades from, and a
// queue of entries waiting behind it. Per frame: update(dt), apply(skeleton),
// then skeleton.updateWorldTransform(). Tracks apply in increasing index and
// touch only what their animations key; properties keyed only by an outgoing
// animation keep their last applied values.
//
// Notifications go to one listener and are delivered when the state call that
// caused them (update, apply, setAnimation, addAnimation, clearTrack,
// clearTracks) finishes. The listener may call any state method; what it
// causes is delivered in the same delivery loop, after what was already queued.
// Once an entry has been replaced or cleared, its pending `event` and
// `complete` notifications are dropped. Order:
//  - setAnimation: dispose (each queued entry dropped), interrupt (old
//    current), then without a crossfade end + dispose (old), then start (new).
//    A crossfade already running loses its outgoing entry first: end + dispose.
//  - apply of one entry: events before a loop boundary, complete, events after
//    it; an outgoing entry sends complete but no events.
//  - a crossfade finishing (in update): end + dispose of the outgoing entry.
//  - a queued entry taking over (in update): first the events and complete
//    the previous entry passed up to the switch since its last apply, then
//    as for setAnimation.
//  - clearTrack: end (current), end (outgoing), then dispose of each of the
//    current, the outgoing and the queued entries.
// `end` goes only to entries that got `start`; `dispose` comes last for every
// entry, after which the entry is freed.
//
// Entry pointers stay valid until the entry's dispose notification; keep none
// beyond it (getCurrent() is always safe).
//
// A finished non-looping entry stays current, holding its last frame, until it
// is replaced or cleared. Entry times never wrap; loops are counted from them.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/skeleton/Animation.h"

namespace eng {

class Skeleton;
class SkeletonData;

// Mix durations between ordered pairs of animations, and a default.
class AnimationStateData {
public:
    explicit AnimationStateData(const SkeletonData& data) : _data(&data) {}

    const SkeletonData& skeletonData() const { return *_data; }
    float defaultMix = 0.0f;

    void setMix(const Animation* from, const Animation* to, float seconds);
    // False when either animation does not exist.
    bool setMix(std::string_view from, std::string_view to, float seconds);
    float getMix(const Animation* from, const Animation* to) const;

private:
    const SkeletonData* _data;
    struct Pair {
        const Animation* from;
        const Animation* to;
        float seconds;
    };
    std::vector<Pair> _mixes;
};

enum class EventType { Start, Interrupt, End, Complete, Event, Dispose };

class TrackEntry {
public:
    const Animation* animation() const { return _animation; }
    int trackIndex() const { return _trackIndex; }
    bool loop() const { return _loop; }
    void setLoop(bool loop) { _loop = loop; }

    // Seconds since the entry became current (negative while a start delay
    // runs); never wrapped.
    float trackTime() const { return static_cast<float>(_trackTime); }
    void setTrackTime(float t) { _trackTime = t; }
    float duration() const { return _animation->duration(); }
    // The time the animation is posed at.
    float animationTime() const;
    // Completed loops (for a non-looping entry: 1 once it reached its end).
    int loopCount() const;
    bool isComplete() const;

    float timeScale = 1.0f;
    float alpha = 1.0f;
    // The caller's data for the entry; released when the entry is freed
    // (after its dispose notification, or with the state).
    std::shared_ptr<void> userData;
    // Seconds after the previous entry's start at which a queued entry starts.
    float delay() const { return _delay; }
    float mixDuration() const { return _mixDuration; }
    float mixTime() const { return _mixTime; }
    const TrackEntry* mixingFrom() const { return _mixingFrom; }
    const TrackEntry* next() const { return _next; }

private:
    friend class AnimationState;
    const Animation* _animation = nullptr;
    int _trackIndex = 0;
    bool _loop = false;
    double _trackTime = 0.0;
    double _lastTrackTime = 0.0;
    bool _applied = false;  // applied at least once; _lastTrackTime is valid
    bool _started = false;
    bool _ended = false;
    float _delay = 0.0f;
    float _mixDuration = 0.0f;
    float _mixTime = 0.0f;
    TrackEntry* _mixingFrom = nullptr;
    TrackEntry* _next = nullptr;
};

class AnimationState {
public:
    // (state, track index, type, entry, event or null, loop count)
    using Listener =
        std::function<void(AnimationState&, int, EventType, TrackEntry*, const Event*, int loopCount)>;

    explicit AnimationState(const AnimationStateData& data);
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    const AnimationStateData& data() const { return *_data; }
    void setListener(Listener listener) { _listener = std::move(listener); }

    float timeScale = 1.0f;

    void update(float dt);
    void apply(Skeleton& skeleton);

    // The new entry is current when this returns (its start already sent).
    TrackEntry* setAnimation(int track, const Animation* animation, bool loop);
    // Null (and a log line) when no animation has this name.
    TrackEntry* setAnimation(int track, std::string_view name, bool loop);
    // Queues behind the track's last entry; on an empty track it starts at
    // once, its track time held back by the delay. delay > 0 counts from the
    // previous entry's start; delay <= 0 from the previous entry's end (its
    // next loop end when looping) minus the mix, plus the delay.
    TrackEntry* addAnimation(int track, const Animation* animation, bool loop, float delay);
    TrackEntry* addAnimation(int track, std::string_view name, bool loop, float delay);

    void clearTrack(int track);
    void clearTracks();

    // Null for a track never set or beyond the track count.
    TrackEntry* getCurrent(int track) const;
    // Highest track index ever used + 1.
    int trackCount() const { return static_cast<int>(_tracks.size()); }

private:
    struct Notification {
        EventType type;
        TrackEntry* entry;
        const Event* event;
        int loopCount;
        bool dropped;
    };

    void ensureTrack(int track);
    TrackEntry* newEntry(int track, const Animation* animation, bool loop);
    void makeCurrent(int track, TrackEntry* entry, bool allowMix);
    void queueEnd(TrackEntry* entry);
    void queueDispose(TrackEntry* entry);
    void queueInterrupt(TrackEntry* entry);
    void disposeQueue(TrackEntry* entry);  // dispose of entry and all behind it
    void applyEntry(TrackEntry* entry, Skeleton& skeleton, float alpha, bool fireEvents);
    // Queues the events and loop completions the entry passed after its last
    // apply, up to track time `until`; with stopsAtUntil the entry stops
    // there, so the keys of a loop beginning at `until` are not passed.
    void queuePassed(TrackEntry* entry, double until, bool fireEvents, bool stopsAtUntil);
    // Marks the entry's queued events and completes (below _keepFrom) as dropped.
    void dropPending(TrackEntry* entry);
    void drain();

    const AnimationStateData* _data;
    std::vector<TrackEntry*> _tracks;  // owning; freed after their dispose notification
    std::vector<Notification> _queue;
    bool _draining = false;
    // Notifications from this index on survive dropPending (set while an
    // update hands a track to its queued entry).
    static constexpr size_t kKeepNone = static_cast<size_t>(-1);
    size_t _keepFrom = kKeepNone;
    Listener _listener;
};

}  // namespace eng
