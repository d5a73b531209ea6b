/*
 * Checks that a Runtime builds its services by rising rank, ends them in reverse, and hides the
 * outer runtime's services while it is nested. The slots below register small test services whose
 * constructors and destructors write to a shared log. A test opens a Runtime in a scope, uses some
 * slots, and compares the log with the expected order. Since the log outlives each test, it has to
 * be emptied before or after use.
 */
#include "engine/base/Runtime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Ref.h"

namespace {

using eng::Runtime;
using eng::RuntimeSlot;
using eng::RuntimeStart;

// What the test services did, in order.
std::vector<std::string> g_log;

class Freed : public eng::Ref {
public:
    explicit Freed(std::string name) : _name(std::move(name)) {}
    ~Freed() override { g_log.push_back("freed " + _name); }

private:
    std::string _name;
};

struct Lower {
    Lower() { g_log.push_back("make lower"); }
    ~Lower() { g_log.push_back("end lower"); }
    int value = 0;
};
// Registered at namespace scope, so every runtime built in this program has it. A lower rank is
// built earlier and ended later.
RuntimeSlot<Lower> g_lower("RuntimeTest lower", 5000);

struct Middle {
    Middle() { g_log.push_back("make middle"); }
    ~Middle() { g_log.push_back("end middle"); }
};
// Between the other two in rank, but not built until the first get().
RuntimeSlot<Middle> g_middle("RuntimeTest middle", 5050, RuntimeStart::OnFirstUse);

bool g_reachDown = false;  // the upper service reads the lower one on its way out
bool g_reachUp = false;    // the lower one's destructor reaches the upper one: a fault

// Reads the lower service both when built and, if asked, when ended, which works only because its
// rank of 5100 is above 5000.
struct Upper {
    Upper() { g_log.push_back("make upper, lower is " + std::to_string(g_lower.get().value)); }
    ~Upper() {
        // Handed to the pool on the way out: drained before the services below go.
        (new Freed("by upper"))->autorelease();
        if (g_reachDown) g_log.push_back("end upper, lower is " + std::to_string(g_lower.get().value));
        else g_log.push_back("end upper");
    }
};
RuntimeSlot<Upper> g_upper("RuntimeTest upper", 5100);

struct Lowest {
    ~Lowest() {
        if (g_reachUp) g_upper.get();
    }
};
RuntimeSlot<Lowest> g_lowest("RuntimeTest lowest", 4900);

int g_counter = 0;
// For plain variables that are not services: the function runs when a runtime starts and again
// when it ends.
eng::RuntimeStatics g_counterState("RuntimeTest counter", 5200, [] { g_counter = 0; });

// Swapping returns the entries and empties the log in one step, so each call sees just what
// happened since the last.
std::vector<std::string> logged() {
    std::vector<std::string> out;
    out.swap(g_log);
    return out;
}

TEST(Runtime, BuildsInRankOrderAndTearsDownInReverseDrainingThePoolAfterEach) {
    // Drops entries that earlier tests or an outer runtime have left behind.
    logged();
    {
        Runtime runtime;
        EXPECT_EQ(logged(), (std::vector<std::string>{"make lower", "make upper, lower is 0"}))
            << "the first-use service waits";
        g_lower.get().value = 7;
        g_reachDown = true;
        g_middle.get();  // made late, still torn down in its rank's turn
        EXPECT_EQ(logged(), (std::vector<std::string>{"make middle"}));
    }
    g_reachDown = false;
    // The 7 shows that the lower service was still the same live object while the upper one ended.
    // The pooled object is freed before "end middle", so the pool is drained between services and
    // not once at the end.
    EXPECT_EQ(logged(), (std::vector<std::string>{"end upper, lower is 7", "freed by upper", "end middle",
                                                  "end lower"}));
}

TEST(Runtime, ANestedRuntimeStandsInForTheOuterOneUntilItEnds) {
    Runtime& outer = Runtime::current();
    g_lower.get().value = 3;
    g_counter = 5;
    // Declared outside the scope so that it outlives the inner runtime, which holds on to it as
    // its clock.
    eng::ManualClock clock(1000);
    {
        Runtime inner;
        EXPECT_EQ(&Runtime::current(), &inner);
        EXPECT_EQ(g_lower.get().value, 0) << "a fresh service of its own";
        EXPECT_EQ(g_counter, 0) << "plain statics start at their initial values";
        eng::setEngineClock(&clock);
        EXPECT_EQ(eng::engineClock().nowMillis(), 1000);
        g_counter = 9;
    }
    EXPECT_EQ(&Runtime::current(), &outer);
    // The outer service kept its 3 because each runtime has its own object. The counter is a
    // single variable shared by all, so its 5 is lost.
    EXPECT_EQ(g_lower.get().value, 3);
    EXPECT_EQ(g_counter, 0) << "and end at them";
    EXPECT_NE(eng::engineClock().nowMillis(), 1000) << "the clock went with the inner runtime";
    logged();
}

// find() does not build anything, so a first-use service reads null until get() is called. The
// get() in the earlier test was made in a runtime of its own and does not count here.
TEST(Runtime, FindAnswersOnlyLiveServices) {
    EXPECT_NE(g_lower.find(), nullptr);
    EXPECT_EQ(g_middle.find(), nullptr) << "not used yet";
    g_middle.get();
    EXPECT_NE(g_middle.find(), nullptr);
    logged();
}

TEST(RuntimeDeathTest, AServiceUsedAfterItsTeardownAbortsNamingIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement runs in a child process, so `g_reachUp` stays false in this one and its
    // runtimes end normally. Rank 4900 is torn down last, when the upper service is already gone.
    EXPECT_DEATH(
        {
            g_reachUp = true;
            Runtime runtime;
        },
        "used after the runtime tore it down: RuntimeTest upper");
}

// The names cover every kind of registration, including the first-use service and the plain
// statics. Other services are filtered out by prefix, so the test holds when the engine gains or
// loses some.
TEST(Runtime, TheBuildOrderFollowsTheRanks) {
    std::vector<std::string> names;
    for (const char* name : Runtime::serviceNames())
        if (std::string(name).rfind("RuntimeTest ", 0) == 0) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"RuntimeTest lowest", "RuntimeTest lower", "RuntimeTest middle",
                                               "RuntimeTest upper", "RuntimeTest counter"}));
}

}  // namespace
