// The one engine clock: the source of every time the game reads.
//
// In a window it is the system clock; headless and in tests it is a manual
// clock that the frame loop advances, so that milliseconds, frame dt, actions
// and timers agree exactly.
#pragma once

#include <cstdint>

namespace eng {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since the Unix epoch.
    virtual int64_t nowMillis() const = 0;
};

class SystemClock final : public Clock {
public:
    int64_t nowMillis() const override;
};

class ManualClock final : public Clock {
public:
    explicit ManualClock(int64_t startMillis = 1'700'000'000'000);
    int64_t nowMillis() const override;
    void advance(double seconds);
    void advanceMillis(int64_t millis) { _baseMillis += millis; }
    void setMillis(int64_t millis);

private:
    int64_t _baseMillis;
    double _offsetSeconds = 0.0;  // fractional frames accumulate here
};

// The clock in use: the one installed in the current runtime, else the system
// clock (also before any runtime and after the last). Not owned: a clock
// must outlive the runtime it is installed in. Null installs the system clock.
Clock& engineClock();
void setEngineClock(Clock* clock);

}  // namespace eng
