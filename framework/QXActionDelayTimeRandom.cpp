/*
 * Picks a random wait when constructed and again at each start, so a reused object does not repeat
 * its first length.
 */
#include "framework/QXActionDelayTimeRandom.h"

#include "host/QXUtils.h"

QXActionDelayTimeRandom::QXActionDelayTimeRandom(float minSeconds, float maxSeconds)
    : eng::DelayTime(0.0f), _min(minSeconds), _max(maxSeconds) {
    setDuration(getNewDuration());
}

QXActionDelayTimeRandom* QXActionDelayTimeRandom::create(float minSeconds, float maxSeconds) {
    auto* action = new QXActionDelayTimeRandom(minSeconds, maxSeconds);
    action->autorelease();
    return action;
}

float QXActionDelayTimeRandom::getNewDuration() const {
    // Double arithmetic so that (1.5 - 0.5) * 10000 is exactly 10000.
    const long n = static_cast<long>((static_cast<double>(_max) - static_cast<double>(_min)) * 10000.0);
    if (n <= 0) return _min;  // an empty or reversed range waits min
    // With min 0.5 and max 1.5, n is 10000 and a draw of 2500 gives 0.5 + 0.25 = 0.75 s.
    return static_cast<float>(_min + static_cast<double>(QXUtils::randomInt(n)) / 10000.0);
}

void QXActionDelayTimeRandom::startWithTarget(eng::Node* target) {
    // Set first, so the base class starts with the new length.
    setDuration(getNewDuration());
    eng::DelayTime::startWithTarget(target);
}
