// QXActionDelayTimeRandom: a delay whose length is drawn anew in [min, max)
// (steps of 0.0001 s) every time it starts, so one object reused under a
// repeat waits a different time on each pass. The sequences, spawns, repeats
// and eases around it follow the length it draws: the steps after it keep
// their own durations.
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
