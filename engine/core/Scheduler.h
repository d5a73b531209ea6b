// The scheduler: per-frame updates and interval timers on engine objects.
//
// A tick runs, in this order: the action manager's step, the per-frame updates
// in the order they were requested, then the interval timers in the order
// they were scheduled. Anything scheduled during a tick first runs at the next
// tick; anything unscheduled during a tick is not called again, not even later
// in the same tick. Targets are retained while they have timers or an update,
// and released at a safe point after the tick.
//
// Timer rules: repeat n means n + 1 calls in all (kRepeatForever by default).
// With a delay d > 0 the first call comes when the time accumulated since the
// first tick after scheduling reaches d, later calls every interval; with no
// delay the first call comes after one interval. A timer fires at most once
// per tick, receives the accumulated time as dt, and restarts its accumulator
// at zero. An interval of 0 fires every tick. Times are compared with a
// tolerance of a microsecond so that n frames of 1/60 s reach n/60 s.
#pragma once

#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"

namespace eng {

class ActionManager;

using ScheduleSelector = void (Ref::*)(float);

class Scheduler {
public:
    static constexpr unsigned kRepeatForever = UINT_MAX;
    static constexpr float kTimeEpsilon = 1e-6f;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Member-function timers. Scheduling the same (target, function) again
    // keeps one timer whose interval, repeat and delay become the new ones.
    template <class T>
    void schedule(T* target, void (T::*fn)(float), float interval = 0.0f, unsigned repeat = kRepeatForever,
                  float delay = 0.0f, bool paused = false) {
        scheduleSelector(target, static_cast<ScheduleSelector>(fn), interval, repeat, delay, paused);
    }
    template <class T>
    void unschedule(T* target, void (T::*fn)(float)) {
        unscheduleSelector(target, static_cast<ScheduleSelector>(fn));
    }
    template <class T>
    bool isScheduled(T* target, void (T::*fn)(float)) const {
        return isScheduledKey(target, selectorKey(static_cast<ScheduleSelector>(fn)));
    }

    void scheduleSelector(Ref* target, ScheduleSelector fn, float interval, unsigned repeat, float delay, bool paused);
    void unscheduleSelector(Ref* target, ScheduleSelector fn);

    // Function timers, identified by (target, key).
    void scheduleFunction(std::function<void(float)> fn, Ref* target, const std::string& key, float interval = 0.0f,
                          unsigned repeat = kRepeatForever, float delay = 0.0f, bool paused = false);
    void unscheduleFunction(Ref* target, const std::string& key);
    bool isScheduledFunction(Ref* target, const std::string& key) const { return isScheduledKey(target, "f:" + key); }

    // One-shot after `delay` seconds (0: at the next tick).
    void scheduleOnce(std::function<void(float)> fn, Ref* target, const std::string& key, float delay);

    // Per-frame update of a target; one per target.
    void scheduleUpdate(Ref* target, std::function<void(float)> fn, bool paused);
    void unscheduleUpdate(Ref* target);
    bool hasUpdate(Ref* target) const;

    // Every timer and the update of the target.
    void unscheduleAllForTarget(Ref* target);

    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(Ref* target) const;

    void setActionManager(ActionManager* manager) { _actionManager = manager; }
    void tick(float dt);

    std::size_t timerCount() const;
    std::size_t updateCount() const;

private:
    struct Timer {
        Ref* target = nullptr;
        std::string key;
        std::function<void(float)> fn;
        float interval = 0.0f;
        unsigned repeat = kRepeatForever;
        float delay = 0.0f;
        bool useDelay = false;
        unsigned timesExecuted = 0;
        double elapsed = 0.0;  // double: long sums of 1/60 s stay exact enough
        bool paused = false;
        bool removed = false;
        bool fresh = false;  // scheduled during the current tick
    };
    struct Update {
        Ref* target = nullptr;
        std::function<void(float)> fn;
        bool paused = false;
        bool removed = false;
        bool fresh = false;
    };

    static std::string selectorKey(ScheduleSelector fn);
    void addTimer(std::function<void(float)> fn, Ref* target, std::string key, float interval, unsigned repeat,
                  float delay, bool paused);
    void removeTimerKey(Ref* target, const std::string& key);
    bool isScheduledKey(Ref* target, const std::string& key) const;
    Timer* findTimer(Ref* target, const std::string& key) const;
    void collectGarbage();

    std::vector<std::unique_ptr<Timer>> _timers;
    std::vector<std::unique_ptr<Update>> _updates;
    std::unordered_map<Ref*, Update*> _updateByTarget;
    std::unordered_map<Ref*, int> _pausedTargets;
    ActionManager* _actionManager = nullptr;
    bool _ticking = false;
    bool _needsCollect = false;
};

}  // namespace eng
