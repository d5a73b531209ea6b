// Conversions of numbers read from data (files, the host, settings) to
// integers. Converting a float that is NaN, infinite or outside the integer's
// range is undefined behaviour in C++; data can hold any of them.
//
// checkedCast truncates toward zero like static_cast when the value fits,
// clamps it to [lo, hi] when it does not, and answers the fallback for NaN and
// infinities; each of the last two logs one warning naming what was read. A
// null `what` converts silently, for drawing code that would log every frame
// (the data was reported where it was read).
//
//   int first = eng::checkedCast<int>(value, "kerning first");
//   unsigned count = eng::checkedCast<unsigned>(number, "maxParticles", 0u, 0u, 10000u);
#pragma once

#include <cmath>
#include <limits>
#include <type_traits>

namespace eng {

namespace detail {
void logUncheckedNumber(const char* what, double value, double replacement);
}

template <class Int>
Int checkedCast(double value, const char* what, Int fallback = 0, Int lo = std::numeric_limits<Int>::lowest(),
                Int hi = std::numeric_limits<Int>::max()) {
    static_assert(std::is_integral_v<Int>, "checkedCast converts to integers");
    if (!std::isfinite(value)) {
        if (what) detail::logUncheckedNumber(what, value, static_cast<double>(fallback));
        return fallback;
    }
    // double(hi) rounds up for 64-bit integers (2^63 for INT64_MAX); then
    // every value from it on is out of range, otherwise those from hi + 1 on.
    const double top = static_cast<double>(hi);
    if (value >= top) {
        if (what && (value >= top + 1.0 || top + 1.0 == top)) detail::logUncheckedNumber(what, value, top);
        return hi;
    }
    const double bottom = static_cast<double>(lo);
    if (value <= bottom) {
        if (what && (value <= bottom - 1.0 || bottom - 1.0 == bottom))
            detail::logUncheckedNumber(what, value, bottom);
        return lo;
    }
    return static_cast<Int>(value);
}

// True for a finite value; otherwise logs one warning and answers false.
bool checkFinite(double value, const char* what);

}  // namespace eng
