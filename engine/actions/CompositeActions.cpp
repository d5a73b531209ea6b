/*
 * Builds timed actions out of other actions: in order, side by side, or over and over. Sequence,
 * Spawn and Repeat turn the progress t they are given into seconds, t times their duration, and
 * from that work out the progress of the child or children due at that time. RepeatForever has no
 * duration and passes frame time on instead. A child's length may change while it runs, and refit
 * then folds the new length into the parent's timing. A child's update may also stop or restart
 * the parent, so _running and _generation are checked after it before the parent's timing is
 * touched again.
 */
#include "engine/actions/CompositeActions.h"

#include <algorithm>
#include <cassert>

#include "engine/base/Boxed.h"
#include "engine/core/Scheduler.h"

namespace eng {

namespace {

// Times here are sums and products of floats, so a step meant to end at 0.3 may be compared with
// 0.29999998. The tolerance lets it end on that tick instead of one tick late.
constexpr float kEps = Scheduler::kTimeEpsilon;

float totalDuration(const std::vector<IntervalAction*>& steps) {
    float sum = 0.0f;
    for (auto* s : steps) sum += s->getDuration();
    return sum;
}

float longestDuration(const std::vector<IntervalAction*>& parts) {
    float longest = 0.0f;
    for (auto* p : parts) longest = std::max(longest, p->getDuration());
    return longest;
}

// The constructors and the duration sums dereference each entry unchecked, so create filters the
// list through here first. The order of the rest is kept.
std::vector<IntervalAction*> withoutNulls(const std::vector<IntervalAction*>& in) {
    std::vector<IntervalAction*> out;
    for (auto* a : in) {
        if (a) out.push_back(a);
    }
    return out;
}

}  // namespace

// --- Sequence ---

Sequence::Sequence(const std::vector<IntervalAction*>& steps) : IntervalAction(totalDuration(steps)), _steps(steps) {
    // Steps of 1, 0 and 2 seconds get the starts 0, 1 and 1, and leave the running sum at 3.
    float at = 0.0f;
    for (auto* s : _steps) {
        s->retain();
        _starts.push_back(at);
        _lengths.push_back(s->getDuration());
        at = usableDuration(at + s->getDuration());
    }
}

// Moves the starts from this step on and leaves the earlier ones alone, as those steps are already
// done. With lengths 1, 2 and 3, a second step that grows to 4 keeps its start at 1, pushes the
// third from 3 to 5 and makes the whole 8.
void Sequence::refit(std::size_t index) {
    const float length = _steps[index]->getDuration();
    if (length == _lengths[index]) return;
    _lengths[index] = length;
    float at = _starts[index];
    for (std::size_t i = index; i < _steps.size(); ++i) {
        _starts[i] = at;
        at = usableDuration(at + _lengths[i]);
    }
    setDuration(at);
}

Sequence::~Sequence() {
    for (auto* s : _steps) s->release();
}

Sequence* Sequence::create(std::initializer_list<IntervalAction*> steps) {
    return create(std::vector<IntervalAction*>(steps));
}

Sequence* Sequence::create(const std::vector<IntervalAction*>& steps) {
    auto* s = new Sequence(withoutNulls(steps));
    s->autorelease();
    return s;
}

// A null array gives a sequence without steps, for which update does nothing.
Sequence* Sequence::createWithArray(const RefArray* steps) {
    std::vector<IntervalAction*> list;
    if (steps) {
        for (Ref* r : steps->items()) {
            if (auto* a = dynamic_cast<IntervalAction*>(r)) list.push_back(a);
        }
    }
    return create(list);
}

void Sequence::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    _current = 0;
    _currentStarted = false;
}

// Only the current step can be running: earlier ones were stopped when they finished, and later
// ones have not been started.
void Sequence::stop() {
    if (_current < _steps.size() && _currentStarted && _steps[_current]->isRunning()) _steps[_current]->stop();
    IntervalAction::stop();
}

// Finishes each step the time has passed, then gives the current one its share. With steps of 1, 0
// and 2 seconds, a first call with t = 0.5 means 1.5 seconds: the first two steps each get 1.0 in
// turn, and the third gets (1.5 - 1) / 2 = 0.25.
void Sequence::update(float t) {
    const float now = t * _duration;
    const unsigned generation = _generation;
    // The end, unless a step reached on the way made the sequence longer.
    auto ended = [&] { return t >= 1.0f && now + kEps >= _duration; };
    while (_running && _current < _steps.size()) {
        IntervalAction* step = _steps[_current];
        // A step is reached when the time passes its start; the first step is
        // reached at once.
        if (_current > 0 && now + kEps < _starts[_current] && !ended()) break;
        if (!_currentStarted) {
            step->startWithTarget(_target);
            _currentStarted = true;
            // Starting may have changed the step's length, so its start and length are read only
            // after this.
            refit(_current);
        }
        const float start = _starts[_current];
        const float length = _lengths[_current];
        // Progress past either end (an overshooting ease) carries the first
        // or the last step past its end too, so that moves extrapolate.
        const bool last = _current + 1 == _steps.size();
        // With steps of 1 and 2 seconds, t = 1.1 is 3.3 seconds and the last step gets 2.3 / 2 =
        // 1.15. The step stays current, so a curve that comes back below 1 still drives it.
        if (t > 1.0f && last && length > 0.0f) {
            step->update((now - start) / length);
            if (_running && _generation == generation) refit(_current);
            break;
        }
        if (!ended() && now + kEps < start + length) {
            float local = length > 0.0f ? (now - start) / length : 1.0f;
            // The tolerance can let a step begin a hair before its start, which would give a
            // slightly negative progress. Only the first step under a negative t may keep one.
            if (!(t < 0.0f && _current == 0)) local = std::clamp(local, 0.0f, 1.0f);
            step->update(local);
            if (_running && _generation == generation) refit(_current);
            break;
        }
        step->update(1.0f);
        if (!_running || _generation != generation) return;  // stopped (or run again) from inside the step
        if (step->getDuration() != length && !ended()) {
            // It grew on reaching its end (a step of its own started): not done yet.
            refit(_current);
            // The same step is tested again without being started again. If it grew from 1 to 3
            // seconds at 1.2 seconds, it now gets 0.4.
            continue;
        }
        if (step->isRunning()) step->stop();
        ++_current;
        _currentStarted = false;
    }
}

// --- Spawn ---

Spawn::Spawn(const std::vector<IntervalAction*>& parts) : IntervalAction(longestDuration(parts)), _parts(parts) {
    for (auto* p : _parts) p->retain();
}

Spawn::~Spawn() {
    for (auto* p : _parts) p->release();
}

Spawn* Spawn::create(std::initializer_list<IntervalAction*> parts) { return create(std::vector<IntervalAction*>(parts)); }

Spawn* Spawn::create(const std::vector<IntervalAction*>& parts) {
    auto* s = new Spawn(withoutNulls(parts));
    s->autorelease();
    return s;
}

// The parts are started before the refit because a part may settle its length only on starting.
void Spawn::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    _finished.assign(_parts.size(), false);
    for (auto* p : _parts) p->startWithTarget(target);
    refit();
}

void Spawn::refit() {
    const float longest = longestDuration(_parts);
    if (longest != _duration) setDuration(longest);
}

// Finished parts were already stopped in update, so they are skipped here.
void Spawn::stop() {
    for (std::size_t i = 0; i < _parts.size(); ++i) {
        if (!_finished[i] && _parts[i]->isRunning()) _parts[i]->stop();
    }
    IntervalAction::stop();
}

// With parts of 1 and 4 seconds, t = 0.5 is 2 seconds: the short part gets 1.0 once and is marked
// finished, and the long one gets 0.5.
void Spawn::update(float t) {
    const float now = t * _duration;
    const unsigned generation = _generation;
    // The end, unless a part made the spawn longer on the way.
    auto ended = [&] { return t >= 1.0f && now + kEps >= _duration; };
    for (std::size_t i = 0; i < _parts.size() && _running && _generation == generation; ++i) {
        if (_finished[i]) continue;
        IntervalAction* p = _parts[i];
        const float length = p->getDuration();
        // Parts within the tolerance of the longest do not count as shorter. They are never marked
        // finished here and go on receiving progress.
        const bool shorter = length + kEps < _duration;
        float local = length <= kEps ? 1.0f : now / length;
        if (shorter && local + kEps >= 1.0f) {
            // A shorter part holds its end from here on.
            p->update(1.0f);
            if (!_running || _generation != generation) return;
            if (p->getDuration() != length) {
                refit();  // it grew on reaching its end: not done yet
                continue;
            }
            // From here on the part gets no more updates in this run, even if an ease takes the
            // progress back.
            _finished[i] = true;
            if (p->isRunning()) p->stop();
            continue;
        }
        // The longest parts follow the progress as given, so eases may overshoot.
        p->update(ended() && t <= 1.0f + kEps ? 1.0f : local);
        if (!_running || _generation != generation) return;
        refit();
    }
}

// --- Repeat ---

Repeat::Repeat(IntervalAction* inner, unsigned times)
    : IntervalAction(inner->getDuration() * static_cast<float>(times)),
      _inner(inner),
      _times(times),
      _length(inner->getDuration()) {
    _inner->retain();
}

// Passes already made keep the time they took. With 3 passes of 1 second and one done, an inner
// length of 2 gives 1 + 2 * 2 = 5 seconds.
void Repeat::refit() {
    const float length = _inner->getDuration();
    if (length == _length) return;
    _length = length;
    setDuration(_passStart + length * static_cast<float>(_times - _completed));
}

Repeat::~Repeat() { _inner->release(); }

Repeat* Repeat::create(IntervalAction* inner, unsigned times) {
    assert(inner && "Repeat needs an action");
    if (!inner) return nullptr;
    auto* r = new Repeat(inner, times);
    r->autorelease();
    return r;
}

// Forgets the timing of an earlier run and counts every pass at the length the inner action has
// once started. With zero times the inner action is never started.
void Repeat::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    _completed = 0;
    _passStart = 0.0f;
    if (_times > 0) _inner->startWithTarget(target);
    _length = _inner->getDuration();
    setDuration(_length * static_cast<float>(_times));
}

void Repeat::stop() {
    if (_completed < _times && _inner->isRunning()) _inner->stop();
    IntervalAction::stop();
}

void Repeat::update(float t) {
    if (_times == 0) return;
    const float now = t * _duration;
    const unsigned generation = _generation;
    // The end, unless a pass made the repeat longer on the way.
    auto ended = [&] { return t >= 1.0f && now + kEps >= _duration; };
    while (_running && _completed < _times && (ended() || now + kEps >= _passStart + _length)) {
        const float length = _length;
        _inner->update(1.0f);
        if (!_running || _generation != generation) return;
        if (_inner->getDuration() != length && !ended()) {
            refit();  // it grew on reaching its end: this pass goes on
            continue;
        }
        if (_inner->isRunning()) _inner->stop();
        ++_completed;
        // The finished pass is added at its own length, and before the refit below, which counts
        // the remaining passes from _passStart.
        _passStart += length;
        if (_completed < _times) {
            _inner->startWithTarget(_target);
            refit();
        }
    }
    if (_running && _completed < _times) {
        _inner->update(_length > 0.0f ? std::clamp((now - _passStart) / _length, 0.0f, 1.0f) : 1.0f);
        if (_running && _generation == generation) refit();
    }
}

// --- RepeatForever ---

RepeatForever::RepeatForever(IntervalAction* inner) : _inner(inner) { _inner->retain(); }
RepeatForever::~RepeatForever() { _inner->release(); }

RepeatForever* RepeatForever::create(IntervalAction* inner) {
    assert(inner && "RepeatForever needs an action");
    if (!inner) return nullptr;
    auto* r = new RepeatForever(inner);
    r->autorelease();
    return r;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _inner->startWithTarget(target);
}

void RepeatForever::stop() {
    if (_inner->isRunning()) _inner->stop();
    Action::stop();
}

// With an inner action of 0.5 seconds that has reached 0.6, the 0.1 left over is stepped into the
// next run within the same frame.
void RepeatForever::step(float dt) {
    const unsigned generation = _generation;
    _inner->step(dt);
    // Bounded: an inner action far shorter than the frame would otherwise spin.
    for (int guard = 0; _running && _generation == generation && _inner->isDone() && guard < 1000; ++guard) {
        // Read before the restart, which begins a new run of the inner action.
        const float over = _inner->getElapsed() - _inner->getDuration();
        if (_inner->isRunning()) _inner->stop();
        if (!_running) return;
        _inner->startWithTarget(_target);
        // With no length or nothing left over, the restarted action waits for the next frame.
        if (_inner->getDuration() <= kEps || over <= kEps) break;
        _inner->step(over);
    }
}

}  // namespace eng
