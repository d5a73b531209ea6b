/*
 * Reports numbers from data that cannot be used as they stand, each as one warning under the
 * "data" tag.
 */
#include "engine/base/Numeric.h"

#include "engine/base/Log.h"

namespace eng {

namespace detail {
void logUncheckedNumber(const char* what, double value, double replacement) {
    ENG_LOGW("data", "%s: %g is not a usable integer, read as %.0f", what, value, replacement);
}
}  // namespace detail

bool checkFinite(double value, const char* what) {
    if (std::isfinite(value)) return true;
    // A null `what` still logs here, unlike in checkedCast.
    ENG_LOGW("data", "%s: %g is not a finite number, ignored", what ? what : "number", value);
    return false;
}

}  // namespace eng
