// Mole attack from the title, played by the headless runner in process on the
// game's application (tests/fixtures/scripts/mole_attack.script): the stall
// paid, level 1 won by the bot, the free next level lost, a replay bought and
// won, its reward taken and paid on the hub; the script checks the coins and
// the analytics itself.
#include <gtest/gtest.h>

#include <memory>

#include "app/application/GameApplication.h"
#include "app/main/GameCommands.h"
#include "app/main/HostedApplication.h"
#include "app/main/LayoutNodeLookup.h"
#include "game/config/ConfigManager.h"
#include "tests/support/HeadlessSessionFixture.h"

namespace {

class MoleScriptTest : public tp::testing::HeadlessSessionFixture {
protected:
    // Half the size: the script plays about two minutes of the game.
    MoleScriptTest() {
        surfaceWidth = 512;
        surfaceHeight = 384;
    }
    std::unique_ptr<eng::Application> makeApplication() override {
        setup.nodeLookup = &keys;
        setup.hostJournal = &journal;
        auto app = std::make_unique<tpapp::HostedApplication>(std::make_unique<GameApplication>());
        journal.setHost(&app->host());
        return app;
    }
    tpapp::LayoutNodeLookup keys;
    tpapp::DesktopHostJournal journal;
};

TEST_F(MoleScriptTest, WinLoseReplayAndTheRewardOnTheHub) {
    ASSERT_TRUE(ConfigManager::isGameSceneRegistered(GAME_MOLE_ATTACK)) << "the launch registers the game";
    tpapp::addGameCommands(table);
    // TP_MOLE_SCRIPT_OUT=DIR keeps the run's log and screenshots there.
    playFixtureScript("mole_attack.script", "TP_MOLE_SCRIPT_OUT");
}

}  // namespace
