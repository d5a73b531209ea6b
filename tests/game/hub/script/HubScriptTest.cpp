// The hub played by the headless runner in process, from a script: the map
// dragged and pinched, a stall's pop-up closed and paid, the curtain, the
// loading scene and back, the door.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/main/GameCommands.h"
#include "app/main/LayoutNodeLookup.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "game/common/Common.h"
#include "game/config/ConfigManager.h"
#include "game/hub/Ground.h"
#include "tests/support/HeadlessSessionFixture.h"

namespace {

// The title, until it is in the build.
class TitleStandIn : public eng::Layer {
public:
    static TitleStandIn* create() { return eng::createAutoreleased<TitleStandIn>(); }
};

// The loading scene's road back, as the real one takes it: jump type 0, then the hub.
class LoadingStandIn : public eng::Layer {
public:
    static LoadingStandIn* create() { return eng::createAutoreleased<LoadingStandIn>(); }
    bool init() override {
        if (!Layer::init()) return false;
        scheduleOnce(&LoadingStandIn::back, 1.0f);
        return true;
    }
    void back(float) {
        ConfigManager::sharedConfigManager()->setJumpType(JUMP_GAME_TO_HUB);
        eng::Director::instance().replaceScene(Ground::scene());
    }
};

template <class L>
eng::Scene* sceneWith() {
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(L::create());
    return scene;
}

class HubApplication : public eng::Application {
public:
    bool applicationDidFinishLaunching() override {
        Common::loadEffect();
        ConfigManager::registerGameScene(GAME_MOLE_ATTACK, [] { return eng::Scene::create(); });
        Ground::setSceneRoutes({&sceneWith<TitleStandIn>, &sceneWith<LoadingStandIn>});
        ConfigManager::sharedConfigManager()->setJumpType(JUMP_TITLE_TO_HUB);
        eng::Director::instance().runWithScene(Ground::scene());
        return true;
    }
};

class HubScriptTest : public tp::testing::HeadlessSessionFixture {
protected:
    std::unique_ptr<eng::Application> makeApplication() override {
        setup.nodeLookup = &keys;
        return std::make_unique<HubApplication>();
    }
    tpapp::LayoutNodeLookup keys;
};

TEST_F(HubScriptTest, DragPinchPayForAStallAndLeaveByTheDoor) {
    tpapp::addGameCommands(table);
    // TP_HUB_SCRIPT_OUT=DIR keeps the run's log and screenshots there.
    playFixtureScript("hub.script", "TP_HUB_SCRIPT_OUT");
    EXPECT_TRUE(std::filesystem::exists(dir / "out" / "hub_first.png"));
}

}  // namespace
