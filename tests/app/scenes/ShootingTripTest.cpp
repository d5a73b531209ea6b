// A visit to the shooting gallery from the title, played by the headless
// runner in process on the game's application
// (tests/fixtures/scripts/shooting_trip.script): the stall paid, a level won
// by the game's bot, the next level, a loss, a replay bought and won, the
// reward taken and paid on the hub.
#include <gtest/gtest.h>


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
    // TP_SHOOTING_SCRIPT_OUT=DIR keeps the run's log and screenshots there.
    playFixtureScript("shooting_trip.script", "TP_SHOOTING_SCRIPT_OUT");
}

}  // namespace
