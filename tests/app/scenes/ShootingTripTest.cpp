// A visit to the shooting gallery from the title, played by the headless
// runner in process on the game's application
// (tests/fixtures/scripts/shooting_trip.script): the stall paid, a level won
// by the game's bot, the next level, a loss, a replay bought and won, the
// reward taken and paid on the hub.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/application/GameApplication.h"
#include "app/main/GameCommands.h"
#include "app/main/LayoutNodeLookup.h"
#include "tests/support/HeadlessSessionFixture.h"

namespace {

class ShootingTripTest : public tp::testing::HeadlessSessionFixture {
protected:
    std::unique_ptr<eng::Application> makeApplication() override {
        setup.nodeLookup = &keys;
        return std::make_unique<GameApplication>();
    }
    tpapp::LayoutNodeLookup keys;
};

TEST_F(ShootingTripTest, FromTheTitleThroughTwoLevelsAndAReplayBackToTheHubWithTheReward) {
    tpapp::addGameCommands(table);
    const std::string script = fixtureScript("shooting_trip.script");
    ASSERT_FALSE(script.empty());
    const int failed = play(script, "shooting_trip.script");
    for (const std::string& f : failures) ADD_FAILURE() << f;
    EXPECT_EQ(failed, 0);
    // TP_SHOOTING_SCRIPT_OUT=DIR keeps the run's log and screenshots there.
    if (const char* keep = std::getenv("TP_SHOOTING_SCRIPT_OUT")) {
        std::filesystem::create_directories(keep);
        std::filesystem::copy(dir / "out", keep,
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    }
}

}  // namespace
