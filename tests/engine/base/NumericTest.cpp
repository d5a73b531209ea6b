/*
 * Checks how doubles become integers and how non-finite values are caught. A value is truncated
 * toward zero, then clamped to the target range, while infinities and NaN give a fallback; a log
 * capture in each test shows whether the conversion was reported.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/base/Log.h"
#include "engine/base/Numeric.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct IntCase {
    double value;
    int expected;
    bool logged;
};

// The range is judged after truncation: 2147483647.5 becomes 2147483647 without a log line, but
// 2147483648.0 is out of range, so it is clamped and logged. Infinities give the fallback -1 and
// are not clamped.
TEST(CheckedCastTest, IntValuesTruncateClampOrFallBackWithOneLine) {
    const IntCase cases[] = {
        {3.9, 3, false},          {-3.9, -3, false},
        {2147483647.5, 2147483647, false}, {-2147483648.5, -2147483647 - 1, false},
        {1e39, 2147483647, true}, {-1e300, -2147483647 - 1, true},
        {2147483648.0, 2147483647, true},
        {kInf, -1, true},         {-kInf, -1, true}, {kNaN, -1, true},
    };
    for (const IntCase& c : cases) {
        // A new capture for each case, so a line logged for an earlier value cannot count for this
        // one.
        eng::LogCapture log;
        EXPECT_EQ(eng::checkedCast<int>(c.value, "kerning first", -1), c.expected) << c.value;
        EXPECT_EQ(log.contains("kerning first"), c.logged) << c.value << ": " << log.text();
    }
}

TEST(CheckedCastTest, RangeAndSixtyFourBitEdges) {
    eng::LogCapture log;
    EXPECT_EQ(eng::checkedCast<unsigned>(-5.0, "count"), 0u);
    EXPECT_EQ(eng::checkedCast<unsigned>(3e9, "count"), 3000000000u);
    // The last three arguments are the fallback, the minimum and the maximum. 3e9 is clamped to 2,
    // while -0.5 truncates to 0 and so is within range.
    EXPECT_EQ(eng::checkedCast<int>(3e9, "type", 0, 0, 2), 2);
    EXPECT_EQ(eng::checkedCast<int>(-0.5, "type", 0, 0, 2), 0);
    // 2^63 and 2^64 do not fit; the largest double below 2^63 does.
    EXPECT_EQ(eng::checkedCast<int64_t>(9223372036854775808.0, "big"), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(eng::checkedCast<uint64_t>(18446744073709551616.0, "big"), std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(eng::checkedCast<int64_t>(9223372036854774784.0, "big"), int64_t(9223372036854774784LL));
    EXPECT_EQ(eng::checkedCast<int64_t>(-9223372036854775808.0, "big"), std::numeric_limits<int64_t>::min());
}

// A null name turns off the log line but changes no result: 1e30 is still clamped and NaN still
// gives the fallback 5.
TEST(CheckedCastTest, WithoutANameItConvertsSilently) {
    eng::LogCapture log;
    EXPECT_EQ(eng::checkedCast<int>(1e30, nullptr), INT32_MAX);
    EXPECT_EQ(eng::checkedCast<int>(kNaN, nullptr, 5), 5);
    EXPECT_TRUE(log.text().empty()) << log.text();
}

TEST(CheckFiniteTest, RejectsNaNAndInfinitiesWithOneLine) {
    eng::LogCapture log;
    // Large is not the same as infinite: 1e300 passes and logs nothing.
    EXPECT_TRUE(eng::checkFinite(1e300, "duration"));
    EXPECT_TRUE(log.text().empty());
    EXPECT_FALSE(eng::checkFinite(kInf, "duration"));
    EXPECT_FALSE(eng::checkFinite(kNaN, "duration"));
    EXPECT_TRUE(log.contains("duration"));
}

}  // namespace
