/*
 * Runs the per-frame work: tick updates the action manager, then the per-target updates, then the
 * keyed timers. An entry retains its target from registration until collection. While a tick runs,
 * removal only marks entries and new ones are flagged fresh, so the lists do not shrink under the
 * loops; collectGarbage erases the marked ones when the tick ends, or at once outside a tick.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/core/ActionManager.h"

namespace eng {

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
    for (auto& t : _timers) {
        if (!t->removed) t->target->release();
    }
    for (auto& u : _updates) {
        if (!u->removed) u->target->release();
    }
}

// The raw bytes of the member pointer serve as its identity. They are appended with an explicit
// length because they may contain zeros, and the prefix keeps them apart from the "f:" keys of
// named functions.
std::string Scheduler::selectorKey(ScheduleSelector fn) {
    std::string key = "s:";
    char bytes[sizeof fn];
    std::memcpy(bytes, &fn, sizeof fn);
    key.append(bytes, sizeof bytes);
    return key;
}

void Scheduler::scheduleSelector(Ref* target, ScheduleSelector fn, float interval, unsigned repeat, float delay,
                                 bool paused) {
    addTimer([target, fn](float dt) { (target->*fn)(dt); }, target, selectorKey(fn), interval, repeat, delay, paused);
}

void Scheduler::unscheduleSelector(Ref* target, ScheduleSelector fn) { removeTimerKey(target, selectorKey(fn)); }

void Scheduler::scheduleFunction(std::function<void(float)> fn, Ref* target, const std::string& key, float interval,
                                 unsigned repeat, float delay, bool paused) {
    addTimer(std::move(fn), target, "f:" + key, interval, repeat, delay, paused);
}

void Scheduler::unscheduleFunction(Ref* target, const std::string& key) { removeTimerKey(target, "f:" + key); }

void Scheduler::scheduleOnce(std::function<void(float)> fn, Ref* target, const std::string& key, float delay) {
    scheduleFunction(std::move(fn), target, key, 0.0f, 0, delay, false);
}

Scheduler::Timer* Scheduler::findTimer(Ref* target, const std::string& key) const {
    for (const auto& t : _timers) {
        if (!t->removed && t->target == target && t->key == key) return t.get();
    }
    return nullptr;
}

bool Scheduler::isScheduledKey(Ref* target, const std::string& key) const { return findTimer(target, key) != nullptr; }

void Scheduler::addTimer(std::function<void(float)> fn, Ref* target, std::string key, float interval, unsigned repeat,
                         float delay, bool paused) {
    if (!target) return;
    // Rescheduling a live key keeps its elapsed time and paused state: a timer 0.4 s into its
    // interval that is given 2 s fires after 1.6 s more. Resetting timesExecuted lets a one-shot
    // reschedule itself from its own callback and survive the check in tick.
    if (Timer* existing = findTimer(target, key)) {
        existing->fn = std::move(fn);
        existing->interval = interval;
        existing->repeat = repeat;
        existing->delay = delay;
        existing->useDelay = delay > 0.0f;
        existing->timesExecuted = 0;
        return;
    }
    auto t = std::make_unique<Timer>();
    t->target = target;
    t->key = std::move(key);
    t->fn = std::move(fn);
    t->interval = interval;
    t->repeat = repeat;
    t->delay = delay;
    t->useDelay = delay > 0.0f;
    // A target paused earlier keeps new timers waiting even if the caller did not ask for it.
    t->paused = paused || _pausedTargets.count(target) > 0;
    t->fresh = _ticking;
    // collectGarbage or the destructor gives this reference back.
    target->retain();
    _timers.push_back(std::move(t));
}

void Scheduler::removeTimerKey(Ref* target, const std::string& key) {
    Timer* t = findTimer(target, key);
    if (!t) return;
    t->removed = true;
    _needsCollect = true;
    if (!_ticking) collectGarbage();
}

void Scheduler::scheduleUpdate(Ref* target, std::function<void(float)> fn, bool paused) {
    if (!target) return;
    auto it = _updateByTarget.find(target);
    if (it != _updateByTarget.end()) {
        it->second->fn = std::move(fn);
        return;
    }
    auto u = std::make_unique<Update>();
    u->target = target;
    u->fn = std::move(fn);
    u->paused = paused || _pausedTargets.count(target) > 0;
    u->fresh = _ticking;
    target->retain();
    _updateByTarget[target] = u.get();
    _updates.push_back(std::move(u));
}

void Scheduler::unscheduleUpdate(Ref* target) {
    auto it = _updateByTarget.find(target);
    if (it == _updateByTarget.end()) return;
    it->second->removed = true;
    // Erased from the map at once, so hasUpdate answers false and a new update can be registered
    // before the old entry is collected.
    _updateByTarget.erase(it);
    _needsCollect = true;
    if (!_ticking) collectGarbage();
}

bool Scheduler::hasUpdate(Ref* target) const { return _updateByTarget.count(target) > 0; }

void Scheduler::unscheduleAllForTarget(Ref* target) {
    bool any = false;
    for (auto& t : _timers) {
        if (!t->removed && t->target == target) {
            t->removed = true;
            any = true;
        }
    }
    auto it = _updateByTarget.find(target);
    if (it != _updateByTarget.end()) {
        it->second->removed = true;
        _updateByTarget.erase(it);
        any = true;
    }
    // The pause record goes too, so timers scheduled later start unpaused unless the caller says
    // otherwise.
    _pausedTargets.erase(target);
    if (any) {
        _needsCollect = true;
        if (!_ticking) collectGarbage();
    }
}

void Scheduler::pauseTarget(Ref* target) {
    // Recorded even when the target has no entries yet, for those added later. Elapsed time is
    // kept, so a timer resumes where it stopped.
    _pausedTargets[target] = 1;
    for (auto& t : _timers) {
        if (t->target == target) t->paused = true;
    }
    auto it = _updateByTarget.find(target);
    if (it != _updateByTarget.end()) it->second->paused = true;
}

void Scheduler::resumeTarget(Ref* target) {
    _pausedTargets.erase(target);
    for (auto& t : _timers) {
        if (t->target == target) t->paused = false;
    }
    auto it = _updateByTarget.find(target);
    if (it != _updateByTarget.end()) it->second->paused = false;
}

bool Scheduler::isTargetPaused(Ref* target) const { return _pausedTargets.count(target) > 0; }

void Scheduler::tick(float dt) {
    _ticking = true;
    if (_actionManager) _actionManager->update(dt);

    // Actions may already have added updates within this count, and updates may add timers before
    // the next count is taken; the fresh flag holds these back until the next tick.
    const std::size_t updateCount = _updates.size();
    for (std::size_t i = 0; i < updateCount; ++i) {
        Update* u = _updates[i].get();
        if (u->removed || u->paused || u->fresh) continue;
        u->fn(dt);
    }

    const std::size_t timerCount = _timers.size();
    for (std::size_t i = 0; i < timerCount; ++i) {
        Timer* t = _timers[i].get();
        if (t->removed || t->paused || t->fresh) continue;
        t->elapsed += dt;
        // The delay replaces the interval for the first run only. With delay 3, interval 1 and
        // repeat 2 the timer fires at about 3, 4 and 5 seconds; then timesExecuted, now 3, exceeds
        // 2 and it is removed.
        const double due = t->useDelay ? t->delay : t->interval;
        if (t->elapsed + kTimeEpsilon < due) continue;
        // The callback gets the real time passed, and the overshoot is not carried over: with
        // interval 1 and ticks of 0.4 it fires on the third tick with 1.2. One long tick gives one
        // call, however many intervals it spans.
        const float passed = static_cast<float>(t->elapsed);
        t->elapsed = 0.0;
        t->useDelay = false;
        ++t->timesExecuted;
        // Copy: the callback may reschedule this timer and replace its function.
        auto fn = t->fn;
        fn(passed);
        // The entry still exists even if the callback unscheduled it, because collection waits for
        // the end of the tick.
        if (!t->removed && t->repeat != kRepeatForever && t->timesExecuted > t->repeat) {
            t->removed = true;
            _needsCollect = true;
        }
    }

    for (auto& t : _timers) t->fresh = false;
    for (auto& u : _updates) u->fresh = false;
    _ticking = false;
    if (_needsCollect) collectGarbage();
}

void Scheduler::collectGarbage() {
    _needsCollect = false;
    // One item per dead entry, so a target with two dead timers is released twice, matching its
    // two retains.
    std::vector<Ref*> toRelease;
    auto timerEnd = std::remove_if(_timers.begin(), _timers.end(), [&](const std::unique_ptr<Timer>& t) {
        if (t->removed) toRelease.push_back(t->target);
        return t->removed;
    });
    // Move the dead timers out first: their functions may hold the last reference of a capture.
    std::vector<std::unique_ptr<Timer>> deadTimers(std::make_move_iterator(timerEnd),
                                                   std::make_move_iterator(_timers.end()));
    _timers.erase(timerEnd, _timers.end());
    auto updateEnd = std::remove_if(_updates.begin(), _updates.end(), [&](const std::unique_ptr<Update>& u) {
        if (u->removed) toRelease.push_back(u->target);
        return u->removed;
    });
    std::vector<std::unique_ptr<Update>> deadUpdates(std::make_move_iterator(updateEnd),
                                                     std::make_move_iterator(_updates.end()));
    _updates.erase(updateEnd, _updates.end());
    deadTimers.clear();
    deadUpdates.clear();
    // Releasing may destroy targets whose destructors unschedule again; that is safe now.
    for (Ref* target : toRelease) target->release();
}

std::size_t Scheduler::timerCount() const {
    return static_cast<std::size_t>(
        std::count_if(_timers.begin(), _timers.end(), [](const auto& t) { return !t->removed; }));
}

std::size_t Scheduler::updateCount() const { return _updateByTarget.size(); }

}  // namespace eng
