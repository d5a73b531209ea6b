// Every scene of the game, entered and left: what it leaves behind shows in
// the live object counts (engine/base/LiveCounts.h). A scene is visited
// twice, each time from an empty scene and back to one, with the caches'
// unused entries purged; the counts after the second visit must equal those
// after the first (the first visit is allowed what a run keeps once made:
// managers, shared effects). Every game scene registered at launch takes part.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/application/GameApplication.h"
#include "app/scenes/Middle.h"
#include "app/scenes/Splash.h"
#include "app/scenes/Welcome.h"
#include "engine/base/LiveCounts.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/TextureCache.h"
#include "engine/render/nodes/SpriteFrameCache.h"
#include "framework/skeleton/QXSkeletonDataCache.h"
#include "game/config/ConfigManager.h"
#include "game/hub/Ground.h"
#include "tests/support/HeadlessSessionFixture.h"

namespace {

class SceneLeaksTest : public tp::testing::HeadlessSessionFixture {
protected:
    std::unique_ptr<eng::Application> makeApplication() override { return std::make_unique<GameApplication>(); }

    void seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 60.0); ++i) target->stepFrame();
    }

    // An empty scene, settled, the caches' unused entries dropped: then the counts.
    eng::LiveCounts leaveForAnEmptyScene() {
        eng::Director::instance().replaceScene(eng::Scene::create());
        seconds(1.5);
        QXSkeletonDataCache::getInstance()->removeUnusedSkeletonData();
        eng::SpriteFrameCache::instance().removeUnusedSpriteFrames();
        eng::TextureCache::instance().removeUnusedTextures();
        seconds(0.1);
        return eng::LiveCounts::snapshot();
    }

    // Enters the scene the function shows, lets it run, and leaves it.
    eng::LiveCounts visit(const std::function<void()>& enter) {
        enter();
        seconds(4.0);
        return leaveForAnEmptyScene();
    }
};

void replaceWith(eng::Scene* scene) {
    ASSERT_NE(scene, nullptr);
    eng::Director::instance().replaceScene(scene);
}

TEST_F(SceneLeaksTest, ASceneThatLeavesLeavesNothingBehind) {
    struct Case {
        std::string name;
        std::function<void()> enter;
    };
    std::vector<Case> cases = {
        {"Splash", [] { replaceWith(Splash::scene()); }},
        {"Welcome", [] { replaceWith(Welcome::scene()); }},
        {"Ground", [] { replaceWith(Ground::scene()); }},
        {"Middle to the hub", [] {
             ConfigManager::sharedConfigManager()->setJumpType(JUMP_GAME_TO_HUB);
             replaceWith(Middle::scene());
         }},
    };
    for (int type = 0; type < kGameTypeCount; ++type) {
        if (!ConfigManager::isGameSceneRegistered(type)) continue;
        cases.push_back({ConfigManager::getGameName(type), [type] {
                             ConfigManager* config = ConfigManager::sharedConfigManager();
                             config->gotoNextGameSceneBefore(1, static_cast<GAME_TYPE>(type));
                             config->gotoNextGameScene();
                         }});
    }
    ASSERT_GT(cases.size(), 4u) << "no game scene registered at launch";

    seconds(1.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const eng::LiveCounts first = visit(c.enter);
        const eng::LiveCounts second = visit(c.enter);
        EXPECT_EQ(eng::LiveCounts::differences(first, second), std::vector<std::string>{})
            << "after the first visit: " << first.describe();
    }
}

}  // namespace
