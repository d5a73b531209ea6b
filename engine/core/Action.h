// Actions: timed changes of a node's properties, run by the action manager.
//
// Running an action records it; its first step comes at the next action pass
// of the scheduler, and that tick's dt counts. An interval action of duration
// d completes at the first tick where its accumulated time reaches d (within a
// microsecond); a zero-duration action completes at its first step. Progress
// t = elapsed / duration in [0, 1] drives update(t); t = 1 puts the property
// exactly at its end value. Wrappers (eases) may feed any t, also outside
// [0, 1].
//
// stop() ends an action: nothing of it runs afterwards, not even left-over
// time of the same tick. An action object can be run again after it finished
// or was stopped; it restarts from the node's current values. It runs on one
// node at a time.
#pragma once

#include <algorithm>
#include <limits>

#include "engine/base/Ref.h"

namespace eng {

class Node;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    // Binds the action to `target` and captures its start values.
    virtual void startWithTarget(Node* target);
    // Ends the action; composites stop their running parts.
    virtual void stop();
    virtual void step(float dt) = 0;
    virtual bool isDone() const = 0;

    Node* getTarget() const { return _target; }
    bool isRunning() const { return _running; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

protected:
    Node* _target = nullptr;
    bool _running = false;
    int _tag = kInvalidTag;
    // Counts starts, so that a composite whose step ran it again (stop and
    // restart from inside) sees that the run it was stepping is over.
    unsigned _generation = 0;
};

// An action with a known duration (zero for instant actions).
class IntervalAction : public Action {
public:
    float getDuration() const { return _duration; }
    float getElapsed() const { return static_cast<float>(_elapsed); }

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    // Applies progress t; called by step() and by wrapping actions.
    virtual void update(float t) = 0;

protected:
    explicit IntervalAction(float duration = 0.0f) : _duration(usableDuration(duration)) {}
    void setDuration(float duration) { _duration = usableDuration(duration); }
    // Negative and NaN durations read as 0, an infinite one as the largest
    // float: progress and the times composites derive from it stay finite.
    static float usableDuration(float duration) {
        return duration > 0.0f ? std::min(duration, std::numeric_limits<float>::max()) : 0.0f;
    }

    float _duration;
    double _elapsed = 0.0;  // double: long sums of frame times stay exact enough
};

// A zero-duration action that does its work once, in run(), when it is reached.
class InstantAction : public IntervalAction {
public:
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    InstantAction() : IntervalAction(0.0f) {}
    // The work; `getTarget()` is the node running the action.
    virtual void run() = 0;

private:
    bool _done = false;
};

}  // namespace eng
