// The first scenes of the game in a headless session on the manual clock:
// the splash's hand-over, the title's reset, play button, toolbar and
// information dialog, and the loading scene's trips, with every host request
// caught by the recording host.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/application/GameApplication.h"
#include "app/scenes/HubScene.h"
#include "app/scenes/Middle.h"
#include "app/scenes/Welcome.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/TextureCache.h"
#include "framework/QXSprite.h"
#include "framework/QXSpritePList.h"
#include "framework/skeleton/QXSkeletonAnimation.h"
#include "framework/skeleton/QXSkeletonDataCache.h"
#include "game/common/Common.h"
#include "game/config/ConfigManager.h"
#include "game/gold/Gold.h"
#include "host/HostSettings.h"
#include "host/QXUtils.h"
#include "host/RecordingHost.h"
#include "layouts/QXLayerJson.h"
#include "layouts/QXLayerJsonPreload.h"
#include "widgets/dialog/VNModalDialog.h"
#include "widgets/toolbar/VNToolbar.h"
#include "game/hub/Ground.h"
#include "tests/support/HeadlessSessionFixture.h"

namespace {

// Plays the real GameApplication against a recording host and a counted hub factory, so tests can
// check both which scenes were made and what was asked of the platform.
class TitleScenesTest : public tp::testing::HeadlessSessionFixture {
protected:
    std::unique_ptr<eng::Application> makeApplication() override { return std::make_unique<GameApplication>(); }

    // Every test runs in a fresh runtime (the test main's): nothing to reset.
    void SetUp() override {
        // The host and the hub factory go in before the base SetUp(), so that requests made during
        // the launch are already recorded.
        QXUtils::setHost(&host);
        // The factory captures the fixture, so it may be called only while this test object lives.
        // It builds the real hub and just counts how often that happens.
        setHubSceneFactory([this] {
            ++hubScenes;
            return Ground::scene();
        });
        HeadlessSessionFixture::SetUp();
    }

    void TearDown() override {
        // The session ends first, while the host can still take requests; then the global pointer
        // is cleared, because the host is destroyed with the fixture.
        HeadlessSessionFixture::TearDown();
        QXUtils::setHost(nullptr);
    }

    // Game time moves only through the script runner. std::to_string writes six decimals, so one
    // frame of 1/60 s is sent as "wait 0.016667".
    void wait(double seconds) { ASSERT_EQ(play("wait " + std::to_string(seconds)), 0); }
    void tapAt(eng::Vec2 p) {
        ASSERT_EQ(play("tap " + std::to_string(p.x) + " " + std::to_string(p.y)), 0);
    }
    // Frames of the loading scene, each after a little real time for the
    // preloader's threads, until its requests are all answered or `seconds`
    // of game time have gone.
    void waitForWarmUp(double seconds) {
        // The limit is in game time: 1.2 s means about 72 rounds, each sleeping at least 15 ms, so
        // the threads get a little over one real second. It returns early without a word either
        // way; callers check for themselves whether the preloader is idle.
        for (double t = 0; t < seconds; t += 1.0 / 60) {
            if (QXLayerJsonPreload::getInstance()->isIdle()) return;
            // The sleep does not advance the game's manual clock; it only gives the worker threads
            // time to read files.
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
            wait(1.0 / 60);
        }
    }
    // The images a layout draws, as the preloader collects them.
    static std::set<std::string> imagesOf(const std::string& layout) {
        // Calls the preloader's parser directly on a request made by hand, so the expected images
        // come from the same rules the loading scene follows, without queuing anything.
        QXLayerJsonPreload::PreloadJsonResourceInfo info;
        info.request = std::make_unique<QXLayerJsonPreload::PreloadInfo>();
        info.request->jsonFile = layout;
        QXLayerJsonPreload::parseJson(info);
        return info.images;
    }
    static bool textureCached(const std::string& image) {
        return eng::TextureCache::instance().textureForKey(image) != nullptr;
    }
    static bool skeletonCached(const std::string& json) {
        return QXSkeletonDataCache::getInstance()->getSkeletonData(json) != nullptr;
    }

    // Half the content size is a point in the node's own space: a node 100 by 40 gives (50, 20),
    // which is then turned into the world point to tap.
    static eng::Vec2 centreOf(eng::Node* node) {
        const eng::Size size = node->getContentSize();
        return node->convertToWorldSpace({size.width / 2, size.height / 2});
    }

    // The title is a layer among the running scene's direct children, so the scene itself cannot
    // be cast. Null means another scene is running, which the tests use to check that the title
    // has arrived.
    Welcome* title() {
        eng::Scene* scene = eng::Director::instance().getRunningScene();
        if (!scene) return nullptr;
        for (eng::Node* child : scene->getChildren())
            if (auto* welcome = dynamic_cast<Welcome*>(child)) return welcome;
        return nullptr;
    }
    bool running(const char* name) {
        std::vector<std::string> names = target->runningSceneNames();
        return std::find(names.begin(), names.end(), name) != names.end();
    }
    // Needs the title to be running, since title() is used without a check. The dialog's content
    // is taken to be its first direct child of this type.
    QXSpritePList* dialogContent() {
        for (eng::Node* child : title()->getInfoDialog()->getChildren())
            if (auto* content = dynamic_cast<QXSpritePList*>(child)) return content;
        return nullptr;
    }

    RecordingHost host;
    // Raised by the factory set in SetUp(), so it counts hub scenes built, whether or not one is
    // shown yet.
    int hubScenes = 0;
};

TEST_F(TitleScenesTest, SplashHandsOverToTheTitleAndEndsTheHostsStartUpScreenOnce) {
    EXPECT_TRUE(running("Splash"));
    // One second is enough for the splash to give way; other tests here use the same wait to get
    // past it.
    wait(1.0);
    EXPECT_TRUE(running("Welcome"));
    // The further three seconds give a repeated request time to turn up before the count is taken.
    wait(3.0);
    EXPECT_EQ(host.requestsFor(kQXActionSplashFinished).size(), 1u);
    EXPECT_EQ(host.requestsFor(kQXActionSplashFinished)[0].argument, "");
}

TEST_F(TitleScenesTest, TitleEntryResetsTheProgressManagerAndStartsEverything) {
    ConfigManager* config = ConfigManager::sharedConfigManager();
    // These are set while the splash still runs, to values that differ from the expected ones
    // below, so a field the title forgets to reset stays visible.
    config->setGameType(GAME_MOLE_ATTACK);
    config->setLevelId(4);
    config->setGameComplete(true);
    config->setAgainPlayGameTime(3);
    config->setPlayGameStatus(PLAY_GAME_PLAYING);
    config->mapPosition = {40, 50};
    config->mapScale = 2.0f;
    // Covers the rest of the splash and the title's entry, during which the reset happens.
    wait(2.0);
    ASSERT_NE(title(), nullptr);
    EXPECT_EQ(config->getGameType(), GAME_CAMERA);
    EXPECT_EQ(config->getLevelId(), -1);
    EXPECT_FALSE(config->getGameComplete());
    EXPECT_EQ(config->getAgainPlayGameTime(), 0);
    EXPECT_EQ(config->getPlayGameStatus(), PLAY_GAME_NONE);
    EXPECT_EQ(config->mapPosition, (eng::Vec2{0, 0}));
    EXPECT_FLOAT_EQ(config->mapScale, 0.62f);

    EXPECT_EQ(Common::getBgMusicIndex(), 1);
    EXPECT_FALSE(Welcome::isFirstEntry());
    QXSprite* playButton = title()->getPlayButton();
    ASSERT_NE(playButton, nullptr);
    EXPECT_TRUE(playButton->isVisible());
    EXPECT_TRUE(playButton->isEnabled());
    // Each skeleton stands in for a sprite of the layout: the skeleton must show and the sprite
    // under the same table entry must be hidden, or the figure would be drawn twice.
    for (int i = 0; i < Welcome::kSkeletonCount; ++i) {
        QXSkeletonAnimation* skeleton = title()->getSkeleton(i);
        ASSERT_NE(skeleton, nullptr) << Welcome::kSkeletons[i].json;
        EXPECT_TRUE(skeleton->isVisible());
        EXPECT_FALSE(title()->getLayout()->getSubNodeByKey(Welcome::kSkeletons[i].key)->isVisible());
    }
    // The coin display is there for its countdown, out of sight.
    ASSERT_NE(title()->getGold(), nullptr);
    EXPECT_FALSE(title()->getGold()->isVisible());
    // The toolbar is back in sight and the host shows its more-games button.
    auto* info = title()->getToolbar()->getItemByTag(Welcome::kInfoTag);
    // The resting place is measured from the visible origin and not from zero, so the check holds
    // on screens where the visible area is shifted.
    EXPECT_FLOAT_EQ(info->getPosition().y, eng::Director::instance().getVisibleOrigin().y + 7);
    ASSERT_EQ(host.requestsFor(kQXActionShowMoreGameButton).size(), 1u);
}

TEST_F(TitleScenesTest, TwoQuickTapsOnPlayStartOneTripToTheHub) {
    wait(2.0);
    ASSERT_NE(title(), nullptr);
    // Taken once, because the button is tapped again later when the title may be on its way out.
    // The local name hides the fixture's play() in this test, so scripts run here only through
    // tapAt() and wait().
    const eng::Vec2 play = centreOf(title()->getPlayButton());
    tapAt(play);
    // The second tap follows with no wait between; the first must already have disabled the
    // button, or two trips would start.
    tapAt(play);
    EXPECT_FALSE(title()->getPlayButton()->isEnabled());
    wait(0.5);
    // A third tap half a second into the trip must not start another one either.
    tapAt(play);
    wait(2.0);
    EXPECT_EQ(hubScenes, 1);
    EXPECT_TRUE(running("Ground"));
    EXPECT_EQ(ConfigManager::sharedConfigManager()->getJumpType(), JUMP_TITLE_TO_HUB);
    EXPECT_EQ(host.requestsFor(kQXActionHideMoreGameButton).size(), 1u) << "hidden when the title leaves";
}

TEST_F(TitleScenesTest, InformationDialogButtonsSendTheirRequests) {
    const HostSettings& settings = HostSettings::shared();
    // The version ends up in the subject of the feedback mail, so the answer has to be set before
    // that button is tapped.
    host.setAnswer(kQXActionGetVersion, "1.0.0");
    wait(2.0);
    ASSERT_NE(title(), nullptr);
    VNModalDialog* dialog = title()->getInfoDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isVisible());
    tapAt(centreOf(title()->getToolbar()->getItemByTag(Welcome::kInfoTag)));
    // Gives the dialog time to finish opening, so the buttons are at their final places when their
    // centres are worked out.
    wait(0.6);
    EXPECT_TRUE(dialog->isShowing());
    QXSpritePList* content = dialogContent();
    ASSERT_NE(content, nullptr);

    tapAt(centreOf(content->getSubSpriteByKey("btnLikeUs")));
    ASSERT_EQ(host.requestsFor(kQXActionOpenURL).size(), 1u);
    EXPECT_EQ(host.requestsFor(kQXActionOpenURL)[0].argument, settings.makerPageUrl);
    tapAt(centreOf(content->getSubSpriteByKey("btnContactUs")));
    ASSERT_EQ(host.requestsFor(kQXActionSendEMail).size(), 1u);
    // The argument is one string with its fields divided by bars: address, subject, and two more
    // left empty.
    EXPECT_EQ(host.requestsFor(kQXActionSendEMail)[0].argument,
              settings.feedbackAddress + "|Feedback about Tumblepaw!(Android) V1.0.0||");
    tapAt(centreOf(content->getSubSpriteByKey("btnRateForUs")));
    ASSERT_EQ(host.requestsFor(kQXActionPromptForRating).size(), 1u);
    // Here commas divide the fields and the first one is empty, which is why the string starts
    // with a comma.
    EXPECT_EQ(host.requestsFor(kQXActionPromptForRating)[0].argument,
              std::string(",") + Welcome::kRatingMessage + "," + settings.storeUrl + ",0");

    // The page under the dialog does not react while it is open.
    tapAt(centreOf(title()->getPlayButton()));
    // A tap that reaches the play button disables it, as the test of the two quick taps shows, so
    // a button still enabled proves the dialog kept the tap.
    EXPECT_TRUE(title()->getPlayButton()->isEnabled());

    tapAt(centreOf(content->getSubSpriteByKey("btnClose")));
    // The dialog stops counting as showing at the tap itself but stays visible while it closes, so
    // the two states are checked on either side of the wait.
    EXPECT_FALSE(dialog->isShowing());
    wait(0.7);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(TitleScenesTest, MusicButtonMutesMusicAndEffectsAndTheBackKeyAsksToQuit) {
    wait(2.0);
    ASSERT_NE(title(), nullptr);
    // One button drives both mutes, and a second tap must bring both back.
    tapAt(centreOf(title()->getToolbar()->getItemByTag(Welcome::kMusicTag)));
    EXPECT_TRUE(QXUtils::getIsBGMusicMute());
    EXPECT_TRUE(QXUtils::getIsEffectMute());
    tapAt(centreOf(title()->getToolbar()->getItemByTag(Welcome::kMusicTag)));
    EXPECT_FALSE(QXUtils::getIsBGMusicMute());
    EXPECT_FALSE(QXUtils::getIsEffectMute());
    ASSERT_EQ(play("back"), 0);
    EXPECT_EQ(host.requestsFor(kQXActionQuitPrompt).size(), 1u);
}

TEST_F(TitleScenesTest, LoadingSceneRegistersAGamesEffectsOnceAndStartsItAfterTheDelay) {
    wait(1.0);
    int games = 0;
    // Registered after the launch so that it takes the place of the scene the launch set up. The
    // counter is a local caught by reference, which is fine as both trips end within this test.
    ConfigManager::registerGameScene(GAME_SHOOTING, [&games] {
        ++games;
        return eng::Scene::create();
    });
    ConfigManager* config = ConfigManager::sharedConfigManager();
    // The second trip is what proves "once": the effects are already in the list by then and must
    // not be added again.
    for (int trip = 0; trip < 2; ++trip) {
        // Game, level, kind of jump and loading picture are all set in ConfigManager before
        // Middle::scene() is called, since the scene takes no arguments.
        config->gotoNextGameSceneBefore(1, GAME_SHOOTING);
        config->setJumpType(JUMP_HUB_TO_GAME);
        config->loadingLayerNo = 3;
        eng::Scene* loading = Middle::scene();
        ASSERT_NE(loading, nullptr);
        auto* middle = dynamic_cast<Middle*>(loading->getChildren().front());
        ASSERT_NE(middle->getLoadingPicture(), nullptr);
        EXPECT_EQ(middle->getLoadingPicture()->getParent(), middle->getCurtain());
        eng::Director::instance().replaceScene(loading);
        // The two waits close in on the delay of 1.4 s: at 1.3 s the game must not be built, at
        // 1.5 s it must be. On the first trip the count goes from 0 to 1, on the second from 1 to
        // 2.
        wait(1.3);
        EXPECT_EQ(games, trip) << "not before 1.4 s";
        wait(0.2);
        EXPECT_EQ(games, trip + 1);
        EXPECT_EQ(config->getPlayGameStatus(), PLAY_GAME_PLAYING);
        // A list shared by the whole run, which is why a second registration would show as a count
        // of 2.
        const auto& effects = QXUtils::s_effectVector;
        for (const std::string& file : Middle::gameEffectFiles(GAME_SHOOTING))
            EXPECT_EQ(std::count(effects.begin(), effects.end(), file), 1) << file << " on trip " << trip;
    }
}

TEST_F(TitleScenesTest, LoadingSceneWarmsExactlyTheNextGamesListBeforeBuildingIt) {
    wait(1.0);
    const std::string warmed = "game/common/gamePopup_win.json", other = "game/common/gamePopup_fail.json";
    // A warm-up list has two parts: layouts, whose images are loaded, and skeletons, each a pair
    // of json and atlas. The second game's list is there only to show that it is left alone.
    ConfigManager::registerGameSceneWarmUp(GAME_SHOOTING, {{warmed}, {{"rigs/bear.json", "rigs/bear.atlas"}}});
    ConfigManager::registerGameSceneWarmUp(GAME_WATER_RACE, {{other}, {{"rigs/cat.json", "rigs/cat.atlas"}}});
    const std::set<std::string> images = imagesOf(warmed);
    // Images used by both layouts are warmed rightly, so only those of the other alone may be
    // expected missing: {a, b} against {b, c} leaves c.
    std::set<std::string> onlyOther;
    for (const std::string& image : imagesOf(other))
        if (!images.count(image)) onlyOther.insert(image);
    // With either set empty, the checks inside the factory would loop over nothing and pass.
    ASSERT_FALSE(images.empty());
    ASSERT_FALSE(onlyOther.empty());

    bool built = false;
    ConfigManager::registerGameScene(GAME_SHOOTING, [&] {
        // The checks sit inside the factory because only at that moment do the caches show what
        // the warm-up alone has done. The flag proves later that they ran at all.
        built = true;
        // What the game finds when it builds: its list, and nothing of the other game's.
        for (const std::string& image : images) EXPECT_TRUE(textureCached(image)) << image;
        for (const std::string& image : onlyOther) EXPECT_FALSE(textureCached(image)) << image;
        EXPECT_TRUE(skeletonCached("rigs/bear.json"));
        EXPECT_FALSE(skeletonCached("rigs/cat.json"));
        return eng::Scene::create();
    });
    ConfigManager* config = ConfigManager::sharedConfigManager();
    config->gotoNextGameSceneBefore(1, GAME_SHOOTING);
    config->setJumpType(JUMP_HUB_TO_GAME);
    eng::Director::instance().replaceScene(Middle::scene());
    wait(0.1);  // entered: the requests are made
    waitForWarmUp(1.2);
    // At most about 1.3 s of game time has gone since the scene change, still short of the 1.4 s
    // delay, so the game must not have been built.
    EXPECT_FALSE(built) << "the warm-up was not answered within the loading scene's delay";
    EXPECT_TRUE(QXLayerJsonPreload::getInstance()->isIdle());
    // Long enough to pass the delay even if the warm-up finished at once and used up no game time.
    wait(1.5);
    EXPECT_TRUE(built);
}

TEST_F(TitleScenesTest, LoadingSceneWithoutAWarmUpListStartsNoPreloader) {
    wait(1.0);
    int games = 0;
    ConfigManager::registerGameScene(GAME_MAGIC_HAT, [&games] {
        ++games;
        return eng::Scene::create();
    });
    ConfigManager* config = ConfigManager::sharedConfigManager();
    config->gotoNextGameSceneBefore(1, GAME_MAGIC_HAT);
    config->setJumpType(JUMP_HUB_TO_GAME);
    eng::Director::instance().replaceScene(Middle::scene());
    // Just past the delay of 1.4 s: having nothing to warm must not keep the game from starting.
    wait(1.5);
    EXPECT_EQ(games, 1);
    // findInstance() can report that no preloader exists, so this test looks through it and leaves
    // out waitForWarmUp(), which goes through getInstance().
    EXPECT_EQ(QXLayerJsonPreload::findInstance(), nullptr);
}

TEST_F(TitleScenesTest, LoadingSceneWarmsTheHubsListOnTheWayBack) {
    wait(1.0);
    // No layouts, one skeleton: the hub's list is set apart from the games' lists, which are
    // registered by game type.
    setHubSceneWarmUp({{}, {{"rigs/fox.json", "rigs/fox.atlas"}}});
    ConfigManager* config = ConfigManager::sharedConfigManager();
    config->setJumpType(JUMP_GAME_TO_HUB);
    eng::Director::instance().replaceScene(Middle::scene());
    wait(0.1);  // entered: the requests are made
    waitForWarmUp(1.0);
    // The way back has no fixed delay to sit out, so the hub is expected by the time the warm-up
    // is answered, and only once.
    EXPECT_EQ(hubScenes, 1);
    EXPECT_TRUE(skeletonCached("rigs/fox.json"));
}

TEST_F(TitleScenesTest, LoadingSceneGoesStraightOnToTheHubFromAGame) {
    wait(1.0);
    ConfigManager* config = ConfigManager::sharedConfigManager();
    config->setJumpType(JUMP_GAME_TO_HUB);
    // Set to playing so that the change to PLAY_GAME_NONE below is the work of this trip and not a
    // value left from the launch.
    config->setPlayGameStatus(PLAY_GAME_PLAYING);
    eng::Director::instance().replaceScene(Middle::scene());
    // A tenth of a second is about six frames, far less than the delay before a game: with no list
    // set for the hub, the loading scene passes straight through.
    wait(0.1);
    EXPECT_EQ(hubScenes, 1);
    EXPECT_TRUE(running("Ground"));
    EXPECT_EQ(config->getPlayGameStatus(), PLAY_GAME_NONE);
    EXPECT_EQ(host.requestsFor(kQXActionPlayRewardVideo).size(), 1u) << "the first hub-bound trip asks for a video";
}

}  // namespace
