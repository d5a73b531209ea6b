// QXActionDelayTimeRandom: a delay whose length is drawn anew in [min, max)
// (steps of 0.0001 s) every time it starts, so one object reused under a
// repeat-forever waits a different time on each pass. Sequences and finite
// repeats fix their length when built, so there the first draw counts for
// their timing.
#pragma once

#include "engine/actions/IntervalActions.h"

class QXActionDelayTimeRandom : public eng::DelayTime {
public:
    static QXActionDelayTimeRandom* create(float minSeconds, float maxSeconds);

    // min + randomInt(n) / 10000 with n = (max - min) * 10000 truncated.
    float getNewDuration() const;
    void startWithTarget(eng::Node* target) override;

protected:
    QXActionDelayTimeRandom(float minSeconds, float maxSeconds);

private:
    float _min;
    float _max;
};
