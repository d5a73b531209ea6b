// The title's road to the hub and a visit to a stall, played by the headless
// runner in process on the game's application (tests/fixtures/scripts/title_hub.script).
#include <gtest/gtest.h>


#include "app/application/GameApplication.h"
#include "app/main/GameCommands.h"
#include "app/main/LayoutNodeLookup.h"
#include "app/scenes/Middle.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "game/config/ConfigManager.h"
#include "tests/support/HeadlessSessionFixture.h"

namespace {

// A stand-in behind the mole attack stall, so that the trip tests the hub and
// the loading scene rather than the game (which has its own script): it ends
// after a second and goes back through the loading scene, as a game that is
// left does.
class GameStandIn : public eng::Layer {
public:
    static GameStandIn* create() { return eng::createAutoreleased<GameStandIn>(); }
    bool init() override {
        if (!Layer::init()) return false;
        scheduleOnce(&GameStandIn::leave, 1.0f);
        return true;
    }
    void leave(float) {
        ConfigManager::sharedConfigManager()->setJumpType(JUMP_GAME_TO_HUB);
        eng::Director::instance().replaceScene(Middle::scene());
    }
};

class HubTripTest : public tp::testing::HeadlessSessionFixture {
protected:
    std::unique_ptr<eng::Application> makeApplication() override {
        setup.nodeLookup = &keys;
        return std::make_unique<GameApplication>();
    }
    tpapp::LayoutNodeLookup keys;
};

TEST_F(HubTripTest, FromTheTitleIntoAStallAndBackOutByTheDoor) {
    // The launch registered the game itself; the stand-in replaces it.
    ASSERT_TRUE(ConfigManager::isGameSceneRegistered(GAME_MOLE_ATTACK));
    ConfigManager::registerGameScene(GAME_MOLE_ATTACK, [] {
        eng::Scene* scene = eng::Scene::create();
        scene->addChild(GameStandIn::create());
        return scene;
    });
    tpapp::addGameCommands(table);
    // TP_HUB_SCRIPT_OUT=DIR keeps the run's log and screenshots there.
    playFixtureScript("title_hub.script", "TP_HUB_SCRIPT_OUT");
}

}  // namespace
