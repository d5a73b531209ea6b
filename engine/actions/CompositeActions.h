// Sequence, spawn, repeat and repeat-forever.
//
// A sequence runs its steps one after another. Its duration is the sum of the
// steps' durations when it is built; the left-over time of a finished step
// passes to the next in the same tick, so nothing is lost or run twice, and
// instant steps run in order at their time. It accepts any progress (under an
// ease) and runs skipped steps in order; progress below 0 or above 1 carries
// the first or the last step past its end, so moves extrapolate.
//
// A spawn runs its parts at once; its duration is the longest, shorter parts
// hold their end. A repeat makes n passes (its duration fixed when built). A
// repeat-forever restarts its inner action when it completes, handing over the
// left-over time, and reads the inner duration anew at each restart; an inner
// action of zero duration runs once per tick, never more.
#pragma once

#include <initializer_list>
#include <vector>

#include "engine/core/Action.h"

namespace eng {

class RefArray;

class Sequence : public IntervalAction {
public:
    static Sequence* create(std::initializer_list<IntervalAction*> steps);
    static Sequence* create(const std::vector<IntervalAction*>& steps);
    // Members that are not interval actions are skipped.
    static Sequence* createWithArray(const RefArray* steps);
    ~Sequence() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    explicit Sequence(const std::vector<IntervalAction*>& steps);
    // A step whose length changed (one that draws its length when it starts,
    // or holds such a step) keeps it: the later steps move and the sequence
    // grows or shrinks by the difference.
    void refit(std::size_t index);

    std::vector<IntervalAction*> _steps;
    std::vector<float> _starts;
    std::vector<float> _lengths;
    std::size_t _current = 0;   // first step not finished
    bool _currentStarted = false;
};

class Spawn : public IntervalAction {
public:
    static Spawn* create(std::initializer_list<IntervalAction*> parts);
    static Spawn* create(const std::vector<IntervalAction*>& parts);
    ~Spawn() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    explicit Spawn(const std::vector<IntervalAction*>& parts);
    void refit();  // the spawn lasts as long as its longest part, as it is now
    std::vector<IntervalAction*> _parts;
    std::vector<bool> _finished;
};

class Repeat : public IntervalAction {
public:
    static Repeat* create(IntervalAction* inner, unsigned times);
    ~Repeat() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    Repeat(IntervalAction* inner, unsigned times);
    // Each pass lasts as long as the inner action does on that pass; the
    // passes still to come are counted at its current length.
    void refit();

    IntervalAction* _inner;
    unsigned _times;
    unsigned _completed = 0;
    float _passStart = 0.0f;  // when the current pass began
    float _length = 0.0f;     // the inner length the timing was last fitted to
};

class RepeatForever : public Action {
public:
    static RepeatForever* create(IntervalAction* inner);
    ~RepeatForever() override;

    IntervalAction* getInner() const { return _inner; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }

private:
    explicit RepeatForever(IntervalAction* inner);
    IntervalAction* _inner;
};

}  // namespace eng
