// The frame's test game played by the headless runner, the way the program
// runs a script: entered from the hub (curtain, start prompt, countdown), a
// level won by popping the balloons, the next level, a loss, a bought replay,
// a second loss and the way back through the loading scene to the hub, with
// the coins and the analytics checked by the script itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/main/GameCommands.h"
#include "app/main/HostedApplication.h"
#include "app/scenes/Middle.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "framework/QXSprite.h"
#include "game/common/Common.h"
#include "game/config/ConfigManager.h"
#include "game/frame/PBase.h"
#include "game/playtest/FrameTestGame.h"
#include "layouts/QXLayerJson.h"
#include "tests/support/HeadlessSessionFixture.h"
#include "widgets/dialog/VNModalDialog.h"

namespace {

// Enters the plain test game as the hub would: level 1, admission 15.
class FrameTestApplication : public eng::Application {
public:
    bool applicationDidFinishLaunching() override {
        eng::Director& director = eng::Director::instance();
        director.getView().setDesignResolutionSize({1024, 768}, eng::ResolutionPolicy::NoBorder);
        director.setAnimationInterval(1.0 / 60.0);
        Common::loadEffect();
        FrameTestGame::registerScenes();
        PBase::setLoadingSceneFactory(&Middle::scene);  // which goes on to the hub
        ConfigManager* config = ConfigManager::sharedConfigManager();
        config->gotoNextGameSceneBefore(1, GAME_SHOOTING);
        config->setGameAdmission(15);
        config->setJumpType(JUMP_HUB_TO_GAME);
        director.runWithScene(FrameTestGame::scene(false));
        return true;
    }
};

// Script keys: the frame's parts and the pop-up buttons of the running game.
class FrameKeys final : public platform::NodeLookup {
public:
    std::optional<platform::NodeProbe> findNode(std::string_view key) override {
        PBase* game = frame(eng::Director::instance().getRunningScene());
        if (!game) return std::nullopt;
        eng::Node* node = nullptr;
        auto in = [&](VNModalDialog* dialog, const char* k) -> eng::Node* {
            auto* layout = dialog ? dynamic_cast<QXLayerJson*>(dialog->getContent()) : nullptr;
            return layout ? layout->getSubNodeByKey(k) : nullptr;
        };
        if (key == "curtain") node = game->getCurtain();
        if (key == "countdown") node = reinterpret_cast<eng::Node*>(game->getCountdownSkeleton());
        if (key == "balloon" && game->getSceneJson()) node = game->getSceneJson()->getSubNodeByKey("balloon");
        if (key == "start") node = in(game->getStartPrompt(), "frame001_01");
        if (key == "win-challenge") node = in(game->getSuccessPrompt(), "challenge");
        if (key == "win-no") node = in(game->getSuccessPrompt(), "no");
        if (key == "accept-ok") node = in(game->getAcceptRewardDialog(), "ok");
        if (key == "fail-yes") node = in(game->getFailurePrompt(), "yes");
        if (key == "fail-no") node = in(game->getFailurePrompt(), "no");
        if (!node || !node->getParent()) return std::nullopt;
        platform::NodeProbe probe;
        probe.visible = true;
        for (eng::Node* n = node; n; n = n->getParent()) probe.visible = probe.visible && n->isVisible();
        const eng::Rect box = node->getBoundingBox();
        probe.centre = node->getParent()->convertToWorldSpace(
            {box.origin.x + box.size.width * 0.5f, box.origin.y + box.size.height * 0.5f});
        return probe;
    }

private:
    static PBase* frame(eng::Node* node) {
        if (!node) return nullptr;
        if (auto* f = dynamic_cast<PBase*>(node)) return f;
        for (eng::Node* child : node->getChildren())
            if (PBase* f = frame(child)) return f;
        return nullptr;
    }
};

class FrameScriptTest : public tp::testing::HeadlessSessionFixture {
protected:
    std::unique_ptr<eng::Application> makeApplication() override {
        setup.nodeLookup = &keys;
        setup.hostJournal = &journal;
        auto app = std::make_unique<tpapp::HostedApplication>(std::make_unique<FrameTestApplication>());
        journal.setHost(&app->host());
        return app;
    }
    void SetUp() override {
        HeadlessSessionFixture::SetUp();
        tpapp::addGameCommands(table);
    }

    FrameKeys keys;
    tpapp::DesktopHostJournal journal;
};

TEST_F(FrameScriptTest, CurtainPromptCountdownWinNextLevelLossReplayAndBackToTheHub) {
    const std::string script = fixtureScript("frame_test_game.script");
    ASSERT_FALSE(script.empty()) << "script missing";
    EXPECT_EQ(play(script, "frame_test_game.script"), 0) << (failures.empty() ? "" : failures.front());
    for (const auto& f : failures) ADD_FAILURE() << f;
    // TP_FRAME_SHOTS=DIR keeps the run's pictures for a look.
    if (const char* keep = std::getenv("TP_FRAME_SHOTS")) {
        std::error_code error;
        std::filesystem::copy(dir / "out", keep,
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                              error);
    }
}

}  // namespace
