/*
 * Turns frame time into progress: step() adds dt to the elapsed time and hands update() a fraction
 * that ends at exactly 1, and instant actions use that same call to do their work once per start.
 */
#include "engine/core/Action.h"

#include <algorithm>

#include "engine/core/Scheduler.h"

namespace eng {

void Action::startWithTarget(Node* target) {
    _target = target;
    _running = true;
    ++_generation;
}

void Action::stop() { _running = false; }

void IntervalAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _elapsed = 0.0;
}

void IntervalAction::step(float dt) {
    _elapsed += dt;
    float t;
    // At 0.2 s of 0.5 s, t is 0.4; a zero duration ends here, before the division.
    if (_duration <= Scheduler::kTimeEpsilon || _elapsed + Scheduler::kTimeEpsilon >= _duration) {
        t = 1.0f;
    } else {
        t = std::clamp(static_cast<float>(_elapsed / _duration), 0.0f, 1.0f);
    }
    update(t);
}

bool IntervalAction::isDone() const { return _elapsed + Scheduler::kTimeEpsilon >= _duration; }

void InstantAction::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    _done = false;
}

void InstantAction::update(float) {
    if (_done || !_running) return;
    _done = true;
    run();
}

}  // namespace eng
