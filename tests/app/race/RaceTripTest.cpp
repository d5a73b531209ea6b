// The animal race played from the title by the headless runner in process on
// the game's application (tests/fixtures/scripts/race_trip.script): the stall
// paid, a level won by the play-test bot, the next level, a loss, a replay and
// the reward paid on the hub.
#include <gtest/gtest.h>


#include "app/application/GameApplication.h"
#include "app/main/GameCommands.h"
#include "app/main/LayoutNodeLookup.h"
#include "tests/support/HeadlessSessionFixture.h"

namespace {

class RaceTripTest : public tp::testing::HeadlessSessionFixture {
protected:
    std::unique_ptr<eng::Application> makeApplication() override {
        setup.nodeLookup = &keys;
        return std::make_unique<GameApplication>();
    }
    tpapp::LayoutNodeLookup keys;
};

TEST_F(RaceTripTest, FromTheTitleThroughTwoLevelsAReplayAndBackWithTheReward) {
    tpapp::addGameCommands(table);
    // TP_RACE_SCRIPT_OUT=DIR keeps the run's log and screenshots there.
    playFixtureScript("race_trip.script", "TP_RACE_SCRIPT_OUT");
}

}  // namespace
