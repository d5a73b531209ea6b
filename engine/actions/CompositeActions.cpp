#include "engine/actions/CompositeActions.h"

#include <algorithm>
#include <cassert>

#include "engine/base/Boxed.h"
#include "engine/core/Scheduler.h"

namespace eng {

namespace {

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
    float at = 0.0f;
    for (auto* s : _steps) {
        s->retain();
        _starts.push_back(at);
        at = usableDuration(at + s->getDuration());
    }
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

void Sequence::stop() {
    if (_current < _steps.size() && _currentStarted && _steps[_current]->isRunning()) _steps[_current]->stop();
    IntervalAction::stop();
}

void Sequence::update(float t) {
    const float now = t * _duration;
    const unsigned generation = _generation;
    while (_running && _current < _steps.size()) {
        IntervalAction* step = _steps[_current];
        const float start = _starts[_current];
        const float length = step->getDuration();
        // A step is reached when the time passes its start; the first step is
        // reached at once.
        if (_current > 0 && now + kEps < start && t < 1.0f) break;
        if (!_currentStarted) {
            step->startWithTarget(_target);
            _currentStarted = true;
        }
        // Progress past either end (an overshooting ease) carries the first
        // or the last step past its end too, so that moves extrapolate.
        const bool last = _current + 1 == _steps.size();
        if (t > 1.0f && last && length > 0.0f) {
            step->update((now - start) / length);
            break;
        }
        const bool finished = t >= 1.0f || now + kEps >= start + length;
        if (!finished) {
            float local = length > 0.0f ? (now - start) / length : 1.0f;
            if (!(t < 0.0f && _current == 0)) local = std::clamp(local, 0.0f, 1.0f);
            step->update(local);
            break;
        }
        step->update(1.0f);
        if (!_running || _generation != generation) return;  // stopped (or run again) from inside the step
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

void Spawn::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    _finished.assign(_parts.size(), false);
    for (auto* p : _parts) p->startWithTarget(target);
}

void Spawn::stop() {
    for (std::size_t i = 0; i < _parts.size(); ++i) {
        if (!_finished[i] && _parts[i]->isRunning()) _parts[i]->stop();
    }
    IntervalAction::stop();
}

void Spawn::update(float t) {
    const float now = t * _duration;
    const unsigned generation = _generation;
    for (std::size_t i = 0; i < _parts.size() && _running && _generation == generation; ++i) {
        if (_finished[i]) continue;
        IntervalAction* p = _parts[i];
        const float length = p->getDuration();
        const bool shorter = length + kEps < _duration;
        float local = length <= kEps ? 1.0f : now / length;
        if (shorter && local + kEps >= 1.0f) {
            // A shorter part holds its end from here on.
            p->update(1.0f);
            if (!_running || _generation != generation) return;
            _finished[i] = true;
            if (p->isRunning()) p->stop();
            continue;
        }
        // The longest parts follow the progress as given, so eases may overshoot.
        p->update(t >= 1.0f && t <= 1.0f + kEps ? 1.0f : local);
    }
}

// --- Repeat ---

Repeat::Repeat(IntervalAction* inner, unsigned times)
    : IntervalAction(inner->getDuration() * static_cast<float>(times)), _inner(inner), _times(times) {
    _inner->retain();
}

Repeat::~Repeat() { _inner->release(); }

Repeat* Repeat::create(IntervalAction* inner, unsigned times) {
    assert(inner && "Repeat needs an action");
    if (!inner) return nullptr;
    auto* r = new Repeat(inner, times);
    r->autorelease();
    return r;
}

void Repeat::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    _completed = 0;
    if (_times > 0) _inner->startWithTarget(target);
}

void Repeat::stop() {
    if (_completed < _times && _inner->isRunning()) _inner->stop();
    IntervalAction::stop();
}

void Repeat::update(float t) {
    if (_times == 0) return;
    const float passes = t >= 1.0f ? static_cast<float>(_times) : t * static_cast<float>(_times);
    const unsigned generation = _generation;
    while (_running && _completed < _times && passes + kEps >= static_cast<float>(_completed + 1)) {
        _inner->update(1.0f);
        if (!_running || _generation != generation) return;
        if (_inner->isRunning()) _inner->stop();
        ++_completed;
        if (_completed < _times) _inner->startWithTarget(_target);
    }
    if (_running && _completed < _times) {
        _inner->update(std::clamp(passes - static_cast<float>(_completed), 0.0f, 1.0f));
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

void RepeatForever::step(float dt) {
    const unsigned generation = _generation;
    _inner->step(dt);
    // Bounded: an inner action far shorter than the frame would otherwise spin.
    for (int guard = 0; _running && _generation == generation && _inner->isDone() && guard < 1000; ++guard) {
        const float over = _inner->getElapsed() - _inner->getDuration();
        if (_inner->isRunning()) _inner->stop();
        if (!_running) return;
        _inner->startWithTarget(_target);
        if (_inner->getDuration() <= kEps || over <= kEps) break;
        _inner->step(over);
    }
}

}  // namespace eng
