// The game's own script commands on a bare scene: what the coin change and
// the live object counts report when they fail, and the game checks outside
// a game.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/main/GameCommands.h"
#include "engine/base/Ref.h"
#include "engine/core/Node.h"
#include "engine/io/UserDefaults.h"
#include "game/gold/Gold.h"
#include "platform/runner/ScriptRunner.h"
#include "tests/support/SceneFixture.h"
#include "tests/support/TempDir.h"

namespace {

// A test hands script text to failures(), which loads it into a ScriptRunner, runs it against this
// target and returns the failure lines. Of the target's actions only stepFrame has an effect: it
// calls back into the fixture to run one frame of the bare scene. Input, background and clock
// calls do nothing, and a screenshot fails with a reason. Each call gets a new target and runner,
// so what the commands remember between scripts lives with the command table.
class BareTarget final : public platform::RunnerTarget {
public:
    explicit BareTarget(std::function<void()> step) : _step(std::move(step)) {}
    double frameInterval() const override { return 1.0 / 60.0; }
    void stepFrame() override { _step(); }
    void touch(platform::TouchStep, const std::vector<platform::ScriptTouch>&) override {}
    void key(platform::ScriptKey) override {}
    void enterBackground() override {}
    void enterForeground() override {}
    void advanceClock(double) override {}
    bool saveScreenshot(const std::string&, std::string& error) override {
        error = "no pictures here";
        return false;
    }
    // The name is not that of a game scene, which is what the game checks complain about in the
    // last test.
    std::vector<std::string> runningSceneNames() override { return {"Scene"}; }

private:
    std::function<void()> _step;
};

// Keeps one table for the whole test, so that successive scripts share the remembered coin count
// and the labelled object counts.
class GameCommandsTest : public tp::testing::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        ASSERT_TRUE(dir.create("tp-game-commands"));
        eng::UserDefaults::instance().open(dir.path() + "/" + eng::UserDefaults::kFileName);
        platform::addStandardCommands(table);
        tpapp::addGameCommands(table);
    }

    // The failure lines of a script; "did not load" when it has problems.
    std::vector<std::string> failures(const std::string& script) {
        // Each frame a script asks for becomes one frame of the fixture's scene.
        BareTarget target([this] { frames(1); });
        platform::ScriptRunner runner(target, table, {"test.script", ""});
        // A script that does not load is not run, so none of its commands take effect.
        if (!runner.load(script)) return {"did not load"};
        runner.run();
        return runner.failures();
    }

    tp::testing::TempDir dir;
    platform::CommandTable table;
};

TEST_F(GameCommandsTest, CoinChangesCountFromThePreviousCoinCheck) {
    // expect-gold also sets the starting point, so the change right after it is 150 - 150 = 0.
    EXPECT_EQ(failures("expect-gold 150\nexpect-gold-change 0"), std::vector<std::string>{});
    Gold::subGold(15);
    EXPECT_EQ(failures("expect-gold-change -15"), std::vector<std::string>{}) << "from the previous check";

    // The table outlives runs: each check counts from the one before it.
    const std::vector<std::string> seen = failures("expect-gold-change 5");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NE(seen[0].find("expected a change of 5 coins, saw 135 -> 135 coins"), std::string::npos) << seen[0];
    Gold::addGold(20, false);
    // The count was 135 at the failed check, so 155 is a change of 20.
    EXPECT_EQ(failures("expect-gold-change 20\nexpect-gold 155"), std::vector<std::string>{});

    // A new table remembers no count, so a change has nothing to be measured from and must fail
    // with a reason instead of assuming zero.
    platform::CommandTable fresh;
    tpapp::addGameCommands(fresh);
    table = fresh;
    const std::vector<std::string> first = failures("expect-gold-change 0");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_NE(first[0].find("no earlier expect-gold"), std::string::npos) << first[0];
}

TEST_F(GameCommandsTest, LiveCountsNameWhatALabelsMomentDidNotHave) {
    eng::RefPtr<eng::Node> kept;
    // The first use of a label records the counts and passes; a later use compares with them.
    EXPECT_EQ(failures("expect-live-counts start\nexpect-live-counts start"), std::vector<std::string>{});
    kept = eng::Node::create();  // held past the check, as a leak would be
    // 'start' now sees one node too many and fails, while 'other' is new and records the counts
    // with that node included. That makes one failure, not two.
    const std::vector<std::string> seen = failures("expect-live-counts start\nexpect-live-counts other");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NE(seen[0].find("expected the live objects as at 'start', saw"), std::string::npos) << seen[0];
    EXPECT_NE(seen[0].find("nodes "), std::string::npos) << seen[0];
    kept = nullptr;
    EXPECT_EQ(failures("frames 1\nexpect-live-counts start"), std::vector<std::string>{})
        << "back to the label's counts";
    // The reverse case: fewer objects than recorded is a mismatch as well.
    EXPECT_EQ(failures("expect-live-counts other").size(), 1u) << "'other' was kept with the node";
}

TEST_F(GameCommandsTest, GameChecksOutsideAGameFailClearly) {
    // An unknown state word is refused while loading; the lines below load and then fail when they
    // run.
    EXPECT_EQ(failures("expect-game resting"), std::vector<std::string>{"did not load"});
    for (const char* line : {"expect-game paused", "bot-play 1"}) {
        const std::vector<std::string> seen = failures(line);
        ASSERT_EQ(seen.size(), 1u) << line;
        EXPECT_NE(seen[0].find("the running scene is"), std::string::npos) << seen[0];
    }
}

}  // namespace
