/*
 * Plays animations on numbered tracks, crossfades between them and reports what happened to one
 * listener. The setAnimation, addAnimation and clearTrack calls relink entries, update moves track
 * times, ends fades and starts queued entries, and apply poses the skeleton and works out which
 * keys were passed. None of them calls the listener directly: they append to _queue, and drain
 * delivers that queue in order once tracks and links are consistent again. Entries are freed in
 * drain too, after their dispose notification, so an entry must be unlinked from its track before
 * its dispose is queued. The mix table supplies the fade lengths.
 */
#include "engine/skeleton/AnimationState.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"

namespace eng {

namespace {
// Accumulated frame times are compared with this tolerance, so that n frames
// of 1/60 s reach n/60 s.
constexpr double kTimeEpsilon = 1e-6;
// Bounds the work of one apply when a tiny looping animation gets a huge dt.
constexpr long kMaxLoopsPerApply = 10000;
// Durations shorter than this count as 0 for looping, so loop counts stay in range.
constexpr double kMinLoopDuration = 1e-4;

// A result of 0 means "cannot loop". Callers test for it before they divide by the duration or
// call fmod.
double loopDuration(const Animation* animation) {
    double d = animation->duration();
    return d >= kMinLoopDuration ? d : 0.0;
}
}  // namespace

// Pairs are directional: a mix set from walk to run says nothing about run to walk. Setting a pair
// again overwrites its seconds, so the table holds one row per ordered pair.
void AnimationStateData::setMix(const Animation* from, const Animation* to, float seconds) {
    assert(from && to && "AnimationStateData::setMix: null animation");
    for (Pair& p : _mixes) {
        if (p.from == from && p.to == to) {
            p.seconds = seconds;
            return;
        }
    }
    _mixes.push_back({from, to, seconds});
}

bool AnimationStateData::setMix(std::string_view from, std::string_view to, float seconds) {
    const Animation* a = _data->findAnimation(from);
    const Animation* b = _data->findAnimation(to);
    if (!a || !b) {
        ENG_LOGW("Skeleton", "mix %.*s -> %.*s: no such animation", static_cast<int>(from.size()), from.data(),
                 static_cast<int>(to.size()), to.data());
        return false;
    }
    setMix(a, b, seconds);
    return true;
}

// A stored 0 wins over defaultMix, which lets one pair switch without a fade while the others use
// the default.
float AnimationStateData::getMix(const Animation* from, const Animation* to) const {
    for (const Pair& p : _mixes)
        if (p.from == from && p.to == to) return p.seconds;
    return defaultMix;
}

// Looping wraps with fmod: track time 2.5 over a 1 s animation poses at 0.5, and exactly 2.0 poses
// at 0. Without a usable loop the time is clamped to the duration, which holds the last frame. A
// negative track time poses at 0.
float TrackEntry::animationTime() const {
    double t = std::max(0.0, _trackTime);
    double duration = loopDuration(_animation);
    if (_loop && duration > 0.0) return static_cast<float>(std::fmod(t, duration));
    return static_cast<float>(std::min(t, static_cast<double>(_animation->duration())));
}

// The loop flag is not consulted, so a looping entry counts as complete from the end of its first
// pass onwards.
bool TrackEntry::isComplete() const { return _trackTime + kTimeEpsilon >= _animation->duration(); }

// The tolerance makes a track time a hair under 2.0 on a 1 s loop count as 2 loops. The comparison
// comes before the cast because converting an out-of-range double to int is undefined.
int TrackEntry::loopCount() const {
    double duration = loopDuration(_animation);
    if (!_loop || duration <= 0.0) return isComplete() ? 1 : 0;
    double loops = std::floor((std::max(0.0, _trackTime) + kTimeEpsilon) / duration);
    return loops < 2147483647.0 ? static_cast<int>(loops) : 2147483647;
}

// Only the address of data is kept, so the AnimationStateData must outlive this state.
AnimationState::AnimationState(const AnimationStateData& data) : _data(&data) { _queue.reserve(16); }

// Frees the entries without telling the listener. An outgoing entry needs no walk of its own
// links, since makeCurrent cuts its _mixingFrom and the callers cut its _next before it becomes
// outgoing.
AnimationState::~AnimationState() {
    for (TrackEntry* e : _tracks) {
        if (!e) continue;
        for (TrackEntry* n = e->_next; n;) {
            TrackEntry* after = n->_next;
            delete n;
            n = after;
        }
        delete e->_mixingFrom;
        delete e;
    }
    // Entries whose dispose was queued but not delivered (only when destroyed mid-delivery).
    for (const Notification& n : _queue)
        if (n.type == EventType::Dispose && !n.dropped) delete n.entry;
}

void AnimationState::ensureTrack(int track) {
    assert(track >= 0 && "AnimationState: negative track index");
    if (static_cast<size_t>(track) >= _tracks.size()) _tracks.resize(track + 1, nullptr);
}

TrackEntry* AnimationState::getCurrent(int track) const {
    if (track < 0 || static_cast<size_t>(track) >= _tracks.size()) return nullptr;
    return _tracks[track];
}

TrackEntry* AnimationState::newEntry(int track, const Animation* animation, bool loop) {
    auto* e = new TrackEntry();
    e->_animation = animation;
    e->_trackIndex = track;
    e->_loop = loop;
    return e;
}

// Entries are flagged rather than erased, because drain may be walking _queue by index at this
// moment. With _keepFrom at kKeepNone the whole queue is searched; during a handover in update the
// notifications from _keepFrom on are left alone.
void AnimationState::dropPending(TrackEntry* entry) {
    const size_t end = std::min(_queue.size(), _keepFrom);
    for (size_t i = 0; i < end; ++i) {
        Notification& n = _queue[i];
        if (n.entry == entry && (n.type == EventType::Event || n.type == EventType::Complete)) n.dropped = true;
    }
}

void AnimationState::queueInterrupt(TrackEntry* entry) {
    dropPending(entry);
    _queue.push_back({EventType::Interrupt, entry, nullptr, 0, false});
}

// The two flags pair each end with one start. An entry that was still waiting in a queue gets
// dispose alone.
void AnimationState::queueEnd(TrackEntry* entry) {
    dropPending(entry);
    if (entry->_started && !entry->_ended) {
        entry->_ended = true;
        _queue.push_back({EventType::End, entry, nullptr, 0, false});
    }
}

void AnimationState::queueDispose(TrackEntry* entry) {
    _queue.push_back({EventType::Dispose, entry, nullptr, 0, false});
}

// Each link is read before it is cut. The caller must clear its own pointer to the first entry, or
// it would dangle after the next drain.
void AnimationState::disposeQueue(TrackEntry* entry) {
    while (entry) {
        TrackEntry* next = entry->_next;
        entry->_next = nullptr;
        queueDispose(entry);
        entry = next;
    }
}

// Replaces the current entry and decides between crossfade and hard cut. If A is fading into B
// when C arrives, A is ended and disposed, and B becomes the outgoing entry of C. Callers must
// already have detached old's queue and must call drain afterwards.
void AnimationState::makeCurrent(int track, TrackEntry* entry, bool allowMix) {
    TrackEntry* old = _tracks[track];
    if (old) {
        queueInterrupt(old);
        if (TrackEntry* older = old->_mixingFrom) {
            // Only one outgoing entry is kept: the one just replaced.
            old->_mixingFrom = nullptr;
            queueEnd(older);
            queueDispose(older);
        }
        float mix = allowMix ? _data->getMix(old->_animation, entry->_animation) : 0.0f;
        // An entry that was never applied has put no pose on the skeleton, so there is nothing to
        // fade from and it is ended at once.
        if (old->_applied && mix > 0.0f) {
            entry->_mixingFrom = old;
            entry->_mixDuration = mix;
            entry->_mixTime = 0.0f;
        } else {
            queueEnd(old);
            queueDispose(old);
        }
    }
    _tracks[track] = entry;
    entry->_started = true;
    _queue.push_back({EventType::Start, entry, nullptr, 0, false});
}

// Entries waiting on the track are disposed of first, so nothing queued earlier can take over from
// the new one. When called from a listener, drain returns at once and the running delivery loop
// sends the notifications.
TrackEntry* AnimationState::setAnimation(int track, const Animation* animation, bool loop) {
    assert(animation && "AnimationState::setAnimation: null animation");
    ensureTrack(track);
    if (TrackEntry* current = _tracks[track]) {
        disposeQueue(current->_next);
        current->_next = nullptr;
    }
    TrackEntry* entry = newEntry(track, animation, loop);
    makeCurrent(track, entry, true);
    drain();
    return entry;
}

TrackEntry* AnimationState::setAnimation(int track, std::string_view name, bool loop) {
    const Animation* a = _data->skeletonData().findAnimation(name);
    if (!a) {
        ENG_LOGW("Skeleton", "setAnimation: no animation named %.*s", static_cast<int>(name.size()), name.data());
        return nullptr;
    }
    return setAnimation(track, a, loop);
}

TrackEntry* AnimationState::addAnimation(int track, const Animation* animation, bool loop, float delay) {
    assert(animation && "AnimationState::addAnimation: null animation");
    ensureTrack(track);
    TrackEntry* last = _tracks[track];
    TrackEntry* entry = newEntry(track, animation, loop);
    if (!last) {
        // The delay becomes a negative track time: with 0.5 the entry is current now, but apply
        // skips it until update has brought it up to 0.
        entry->_trackTime = delay > 0.0f ? -static_cast<double>(delay) : 0.0;
        makeCurrent(track, entry, true);
        drain();
        return entry;
    }
    while (last->_next) last = last->_next;
    // Turns a delay relative to the previous end into one relative to its start. For a playing 2 s
    // loop at track time 3 with a 0.25 s mix and delay 0, the next loop end is 4, so the result is
    // 3.75. An entry still waiting has no progress to measure and counts as one duration. The
    // result is clamped at 0.
    if (delay <= 0.0f) {
        double duration = last->_animation->duration();
        double completion = duration;
        if (last == _tracks[track] && last->_loop && loopDuration(last->_animation) > 0.0)
            completion = (std::floor((std::max(0.0, last->_trackTime) + kTimeEpsilon) / duration) + 1.0) * duration;
        double d = completion - _data->getMix(last->_animation, animation) + delay;
        delay = static_cast<float>(std::max(0.0, d));
    }
    entry->_delay = delay;
    last->_next = entry;
    drain();
    return entry;
}

TrackEntry* AnimationState::addAnimation(int track, std::string_view name, bool loop, float delay) {
    const Animation* a = _data->skeletonData().findAnimation(name);
    if (!a) {
        ENG_LOGW("Skeleton", "addAnimation: no animation named %.*s", static_cast<int>(name.size()), name.data());
        return nullptr;
    }
    return addAnimation(track, a, loop, delay);
}

// The slot is emptied before anything is delivered, so a listener calling getCurrent sees null.
// Queuing a dispose does not free the entry, which is why its links can still be read below.
void AnimationState::clearTrack(int track) {
    if (track < 0 || static_cast<size_t>(track) >= _tracks.size()) return;
    TrackEntry* entry = _tracks[track];
    if (!entry) return;
    _tracks[track] = nullptr;
    TrackEntry* from = entry->_mixingFrom;
    entry->_mixingFrom = nullptr;
    queueEnd(entry);
    if (from) queueEnd(from);
    queueDispose(entry);
    if (from) queueDispose(from);
    disposeQueue(entry->_next);
    entry->_next = nullptr;
    drain();
}

void AnimationState::clearTracks() {
    // Setting _draining turns the drain inside each clearTrack into a no-op. The old value is
    // restored because this may run inside a listener, where the outer loop must go on delivering.
    bool wasDraining = _draining;
    _draining = true;  // one delivery for all tracks
    for (size_t t = 0; t < _tracks.size(); ++t) clearTrack(static_cast<int>(t));
    _draining = wasDraining;
    drain();
}

void AnimationState::update(float dt) {
    dt *= timeScale;
    for (size_t t = 0; t < _tracks.size(); ++t) {
        TrackEntry* entry = _tracks[t];
        if (!entry) continue;
        if (TrackEntry* from = entry->_mixingFrom) {
            from->_trackTime += static_cast<double>(dt) * from->timeScale;
            // The fade runs on the state's time scale alone; the entry's own timeScale changes its
            // playback but not the length of the fade.
            entry->_mixTime += dt;
            if (entry->_mixTime + kTimeEpsilon >= entry->_mixDuration) {
                entry->_mixingFrom = nullptr;
                queueEnd(from);
                queueDispose(from);
            }
        }
        entry->_trackTime += static_cast<double>(dt) * entry->timeScale;
        // Queued entries start when the previous one's track time reaches their delay.
        while (entry->_next && entry->_trackTime + kTimeEpsilon >= entry->_next->_delay) {
            TrackEntry* next = entry->_next;
            entry->_next = nullptr;
            // The overshoot carries over, so no time is lost: at track time 1.2 with a delay of
            // 1.0 the next entry starts at 0.2. The loop then tests that entry's own successor, so
            // one long dt can pass through several entries.
            next->_trackTime = std::max(0.0, entry->_trackTime - next->_delay);
            // The entry ran up to the switch since its last apply: what it
            // passed there (its last loop's complete, keys at its end) is
            // still reported, and kept when the replacement below ends it.
            _keepFrom = _queue.size();
            // The tolerance can trigger the switch slightly before the delay is reached, hence the
            // smaller of the two times.
            const double switchAt = std::min<double>(next->_delay, entry->_trackTime);
            queuePassed(entry, switchAt, true, true);
            // The entry may live on as the outgoing one. Moving its mark up keeps applyEntry from
            // reporting the same complete twice.
            if (entry->_applied) entry->_lastTrackTime = std::max(entry->_lastTrackTime, switchAt);
            makeCurrent(static_cast<int>(t), next, true);
            _keepFrom = kKeepNone;
            entry = next;
        }
    }
    drain();
}

void AnimationState::apply(Skeleton& skeleton) {
    for (TrackEntry* entry : _tracks) {
        if (!entry || entry->_trackTime < 0.0) continue;
        float alpha = entry->alpha;
        if (TrackEntry* from = entry->_mixingFrom) {
            // The outgoing pose goes on at full weight and the current one is blended over it. At
            // 0.1 s into a 0.4 s mix the current entry's alpha is multiplied by 0.25.
            applyEntry(from, skeleton, 1.0f, false);
            if (entry->_mixDuration > 0.0f) alpha *= std::min(1.0f, entry->_mixTime / entry->_mixDuration);
        }
        applyEntry(entry, skeleton, alpha, true);
    }
    // Delivery waits until the loop is over, because a listener may start an animation on a new
    // track and so resize _tracks.
    drain();
}

void AnimationState::applyEntry(TrackEntry* entry, Skeleton& skeleton, float alpha, bool fireEvents) {
    entry->_animation->apply(skeleton, entry->animationTime(), alpha);
    // Must run before the next two lines, since the window of passed keys is computed from the old
    // _lastTrackTime and _applied.
    queuePassed(entry, entry->_trackTime, fireEvents, false);
    entry->_lastTrackTime = entry->_trackTime;
    entry->_applied = true;
}

void AnimationState::queuePassed(TrackEntry* entry, double until, bool fireEvents, bool stopsAtUntil) {
    const Animation& anim = *entry->_animation;
    const double now = until + kTimeEpsilon;
    // The same tolerance is added to both ends, so a key on the border of two applies falls into
    // exactly one window. Before the first apply the start is -1, which lets a key at time 0 fire.
    const double last = entry->_applied ? entry->_lastTrackTime + kTimeEpsilon : -1.0;
    // Something at track time x happens in this apply when last < x <= now.
    auto inWindow = [&](double x) { return x > last && x <= now; };
    const double duration = entry->_loop ? loopDuration(&anim) : anim.duration();
    const auto& events = anim.events();

    auto fireLoopEvents = [&](double loopStart) {
        if (!fireEvents) return;
        for (const Event& e : events)
            if (inWindow(loopStart + e.time)) _queue.push_back({EventType::Event, entry, &e, 0, false});
    };

    if (entry->_loop && duration > 0.0) {
        // Example: a 1 s loop last applied at 0.9 and now at 2.1 scans loops 0 to 2 and sends
        // completes with counts 1 and 2. Starting one loop early is harmless because inWindow
        // rejects what was already reported.
        long first = last < 0.0 ? 0 : std::max(0L, static_cast<long>(std::floor(last / duration)) - 1);
        long lastLoop = static_cast<long>(std::floor(now / duration));
        // Past the cap, the oldest loops are skipped without notifications and the latest ones are
        // kept.
        if (lastLoop - first > kMaxLoopsPerApply) first = lastLoop - kMaxLoopsPerApply;
        for (long n = first; n <= lastLoop; ++n) {
            // An entry that stops at `until` never plays a loop starting there.
            if (stopsAtUntil && n > 0 && n * duration >= until - kTimeEpsilon) break;
            fireLoopEvents(n * duration);
            double boundary = (n + 1) * duration;
            if (inWindow(boundary))
                _queue.push_back({EventType::Complete, entry, nullptr,
                                  static_cast<int>(std::min<long>(n + 1, 2147483647L)), false});
        }
    } else {
        // A looping entry whose duration counts as 0 also ends up here and completes once, with
        // count 1.
        fireLoopEvents(0.0);
        if (inWindow(duration) || (duration <= 0.0 && !entry->_applied))
            _queue.push_back({EventType::Complete, entry, nullptr, 1, false});
    }
}

void AnimationState::drain() {
    if (_draining) return;
    _draining = true;
    // Index loop: listeners may append while we deliver.
    for (size_t i = 0; i < _queue.size(); ++i) {
        // Copied, because the listener may append to _queue and reallocate it. The entry is still
        // alive here, as its dispose is queued behind its other notifications.
        Notification n = _queue[i];
        if (n.dropped) continue;
        if (_listener) _listener(*this, n.entry->_trackIndex, n.type, n.entry, n.event, n.loopCount);
        if (n.type == EventType::Dispose) delete n.entry;
    }
    _queue.clear();
    _draining = false;
}

}  // namespace eng
