/*
 * Supplies milliseconds from the system or from a manually advanced clock, looked up anew on each
 * engineClock() call, so a newly installed clock or a nested runtime takes effect at once.
 */
#include "engine/base/Clock.h"

#include <chrono>
#include <cmath>

#include "engine/base/Runtime.h"

namespace eng {

int64_t SystemClock::nowMillis() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

ManualClock::ManualClock(int64_t startMillis) : _baseMillis(startMillis) {}

int64_t ManualClock::nowMillis() const {
    // The epsilon keeps n frames of 1/60 s at exactly n * 16.666... ms floored.
    return _baseMillis + static_cast<int64_t>(std::floor(_offsetSeconds * 1000.0 + 1e-6));
}

void ManualClock::advance(double seconds) {
    _offsetSeconds += seconds;
    // Whole seconds move into the integer base so that the double stays small and keeps its
    // precision: 1000.25 adds 1,000,000 ms and leaves 0.25.
    if (_offsetSeconds >= 1000.0) {
        double whole = std::floor(_offsetSeconds);
        _baseMillis += static_cast<int64_t>(whole) * 1000;
        _offsetSeconds -= whole;
    }
}

void ManualClock::setMillis(int64_t millis) {
    _baseMillis = millis;
    _offsetSeconds = 0.0;
}

namespace {
SystemClock g_systemClock;
}  // namespace

Clock& engineClock() {
    Runtime* runtime = Runtime::find();
    Clock* clock = runtime ? runtime->clock() : nullptr;
    return clock ? *clock : g_systemClock;
}

// Needs a living runtime, since current() aborts without one; engineClock() does not.
void setEngineClock(Clock* clock) { Runtime::current().setClock(clock); }

}  // namespace eng
