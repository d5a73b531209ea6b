// The monkey over a fake program: a hub with two buttons, and a game that a
// tap on the second button opens and that leaves after a while, with or
// without leaving an object behind.
#include "platform/runner/Monkey.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/LiveCounts.h"

namespace {

using namespace platform;

// What the fake game leaves behind, as a live count of its own.
long long g_leftBehind = 0;
// The lambda reads the global at the moment of a snapshot, so a test changes the count just by
// assigning g_leftBehind. The name given here is the text that the growth checks below look for.
eng::LiveCounter g_leftCounter("monkey test leftovers", 1 << 20, [] { return g_leftBehind; });

// Nothing here depends on real time or chance: the state changes only through the calls the monkey
// makes, and most of those are written to trace. Equal traces therefore mean equal play.
class FakeGame : public RunnerTarget {
public:
    double frameInterval() const override { return 1.0 / 60.0; }
    void stepFrame() override {
        ++frames;
        // The frame is counted before the check, so a game opened at frame 1000 ends during frame
        // 1120. With leaks set, each finished game leaves exactly one object behind.
        if (inGame && frames >= gameEnds) {
            inGame = false;
            if (leaks) ++g_leftBehind;
        }
        trace += 'f';
    }
    void touch(TouchStep step, const std::vector<ScriptTouch>& touches) override {
        trace += step == TouchStep::Down ? 'd' : step == TouchStep::Move ? 'm' : 'u';
        for (const ScriptTouch& t : touches) trace += std::to_string(int(t.point.x)) + "," + std::to_string(int(t.point.y));
        // Only the lifting of a single finger inside the button opens the game. The end of a pinch
        // lifts two and does nothing, even over the button.
        if (step == TouchStep::Up && !inGame && touches.size() == 1 && gameButton.containsPoint(touches[0].point)) {
            inGame = true;
            // At 60 frames a second, 120 frames are two seconds of play.
            gameEnds = frames + 120;
        }
        maxFingers = std::max(maxFingers, touches.size());
        for (const ScriptTouch& t : touches) {
            if (!visibleArea().containsPoint(t.point)) offScreen = true;
        }
    }
    void key(ScriptKey k) override { trace += k == ScriptKey::Back ? 'B' : 'M'; }
    void enterBackground() override { trace += '<'; ++backgrounds; }
    void enterForeground() override { trace += '>'; }
    void advanceClock(double) override {}
    bool saveScreenshot(const std::string&, std::string&) override { return false; }
    // Both lists start with the same name, so hub and game can be told apart only by the second
    // one.
    std::vector<std::string> runningSceneNames() override {
        return inGame ? std::vector<std::string>{"Scene", "Game"} : std::vector<std::string>{"Scene", "Ground"};
    }
    // In the game one target covers the whole 1024x768 area. In the hub there are two, and only
    // gameButton leads anywhere.
    std::vector<TouchTarget> touchTargets() override {
        if (inGame) return {{{{0, 0}, {1024, 768}}, true}};
        return {{{{20, 20}, {100, 60}}, false}, {gameButton, false}};
    }

    eng::Rect gameButton{{700, 500}, {200, 150}};
    bool leaks = false;
    bool inGame = false;
    long long gameEnds = 0;
    long long frames = 0;
    std::size_t maxFingers = 0;
    bool offScreen = false;
    int backgrounds = 0;
    std::string trace;
};

// hubScene has to be a name that runningSceneNames gives while no game is open, or no return to
// the hub could be recognised.
MonkeyReport play(FakeGame& game, unsigned seed, double seconds = 600.0) {
    return Monkey(game, {.seconds = seconds, .seed = seed, .hubScene = "Ground", .settleSeconds = 1.0}).run();
}

TEST(Monkey, PlaysForItsTimeAndTheSameSeedPlaysTheSameRun) {
    // The count is global and outlives each test, so the tests that depend on it start from zero.
    g_leftBehind = 0;
    FakeGame first, second, other;
    const MonkeyReport report = play(first, 5);
    play(second, 5);
    play(other, 6);
    EXPECT_EQ(first.trace, second.trace);
    EXPECT_NE(first.trace, other.trace);

    // 600 seconds at 60 frames each make 36000 frames, and the report must agree with what the
    // game itself counted.
    EXPECT_EQ(report.frames, 600 * 60);
    EXPECT_EQ(first.frames, report.frames);
    EXPECT_DOUBLE_EQ(report.virtualSeconds, 600.0);
    // Taps on the offered targets open the game again and again, and every
    // arrival at the hub is counted.
    ASSERT_GT(report.visits.count("Game"), 0u);
    EXPECT_GT(report.visits.at("Game"), 3);
    EXPECT_EQ(report.sceneOrder.front(), "Ground");
    // (A gesture under way when the game ends may open it again at once.)
    EXPECT_GE(report.hubReturns.size() * 2, static_cast<std::size_t>(report.visits.at("Ground")));
    EXPECT_EQ(first.maxFingers, 2u);        // pinches
    EXPECT_GT(first.backgrounds, 0);
    EXPECT_FALSE(first.offScreen);
    // The gestures aimed at offered targets must outnumber the blind ones, otherwise the game
    // would be entered only by luck.
    EXPECT_GT(report.gestures.at("tap"), report.gestures.at("tap anywhere"));
    EXPECT_TRUE(report.growth().empty());
    EXPECT_GT(report.memory.peakKb, 0);
}

TEST(Monkey, ReportsWhatGrewBetweenTheFirstAndTheLastHubReturn) {
    g_leftBehind = 0;
    FakeGame game;
    game.leaks = true;
    const MonkeyReport report = play(game, 5);
    const std::vector<std::string> grown = report.growth();
    // Exactly one entry: the other live counts in the process must not show up as growth.
    ASSERT_EQ(grown.size(), 1u);
    // Searching backwards from position 0 tests for a prefix. The final number depends on how many
    // games the seed leads to, so it is left open.
    EXPECT_EQ(grown[0].rfind("monkey test leftovers 0 -> ", 0), 0u) << grown[0];
    const std::string summary = formatMonkeyReport(report);
    EXPECT_NE(summary.find("scenes visited: Ground"), std::string::npos) << summary;
    EXPECT_NE(summary.find("monkey test leftovers 0 -> "), std::string::npos) << summary;
    // Each return that moved names the trip before it.
    EXPECT_NE(summary.find("monkey:   at return 2 (after Game): monkey test leftovers 0 -> 1"), std::string::npos)
        << summary;
    g_leftBehind = 0;
}

// The reports are built by hand, without a monkey, so each row is a plain series of counts at
// successive hub returns. A single return has nothing to be compared with, and a count that swings
// as in 0, 1, 0, 1 is not growth.
TEST(Monkey, GrowthIsWhatRisesFromTheEarlierToTheLaterHubReturns) {
    struct Case {
        std::vector<long long> returns;
        bool grows;
    };
    for (const Case& c : std::vector<Case>{
             {{0, 1}, true},
             {{0, 1, 2, 3}, true},
             {{3, 3, 3, 3}, false},
             {{0, 1, 0, 1}, false},  // up and down with the game's state
             {{0, 1, 1, 0, 1}, false},
             {{2, 1}, false},
             {{5}, false},
         }) {
        MonkeyReport report;
        for (long long v : c.returns) {
            // The snapshot reads the global, so the value must be set before each one; the row 0,
            // 1, 2, 3 gives four snapshots.
            g_leftBehind = v;
            report.hubReturns.push_back(eng::LiveCounts::snapshot());
        }
        EXPECT_EQ(!report.growth().empty(), c.grows) << ::testing::PrintToString(c.returns);
    }
    g_leftBehind = 0;
}

TEST(Monkey, StopsWhenTheProgramEnds) {
    // The default play would last 36000 frames. Exactly 100 in the report means that the end is
    // noticed before another frame is stepped.
    struct Quitting : FakeGame {
        bool hasEnded() const override { return frames >= 100; }
    } game;
    const MonkeyReport report = play(game, 1);
    EXPECT_EQ(report.frames, 100);
    EXPECT_TRUE(report.programEnded);
    EXPECT_NE(formatMonkeyReport(report).find("ended its main loop"), std::string::npos);
}

}  // namespace
