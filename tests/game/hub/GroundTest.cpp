/*
 * Drives the hub scene as a player would: it enters the scene, taps or drags the map and its
 * popups, and checks what follows in the purse, the sounds, the host requests and the scene
 * changes. State passes between scenes through ConfigManager, which holds the jump type, the game
 * type, the pending reward and the map view, so a test fills it in before enterHub. The title and
 * loading scenes are replaced by empty ones that are merely counted. Time moves only as the tests
 * run frames or advance the clock, which lets them look just before and just after an event.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/LiveCounts.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/io/UserDefaults.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/render/particles/ParticleSystem.h"
#include "engine/render/text/Label.h"
#include "framework/QXSprite.h"
#include "framework/skeleton/QXSkeletonAnimation.h"
#include "game/hub/Ground.h"
#include "widgets/dialog/VNModalDialog.h"
#include "widgets/snapshot/VNSnapshotLayer.h"
#include "widgets/toolbar/VNPopupMenu.h"
#include "game/gold/Gold.h"
#include "game/hub/QXSkeletonAnimationEx.h"
#include "host/QXUtils.h"
#include "layouts/QXLayerJsonEx.h"
#include "tests/game/hub/HubFixture.h"

using namespace tp_hub_test;
using eng::TouchPhase;
using eng::Vec2;

namespace {

// Number of the host request that carries a message text as its argument.
constexpr int kActionShowMessage = 7;
constexpr int kActionInterstitial = 31;

// Adds to the hub fixture the routes, the entry into the scene and touch helpers that aim at map
// and popup nodes by key. The hub pointer refers to the scene entered last; each enterHub replaces
// it.
class GroundTest : public HubFixture {
protected:
    void SetUp() override {
        HubFixture::SetUp();
        // GTEST_SKIP in the base class returns from the base SetUp only. Without this check the
        // lines below would run with nothing configured.
        if (IsSkipped()) return;
        config = ConfigManager::sharedConfigManager();
        // The default is an entry from the title. Tests that return from a game change the jump
        // type before they call enterHub.
        config->setJumpType(JUMP_TITLE_TO_HUB);
        // The routes count the jumps and return empty scenes, so leaving the hub can be checked
        // without building the real targets.
        Ground::setSceneRoutes({[this] { ++titles; return eng::Scene::create(); },
                                [this] { ++loadings; return eng::Scene::create(); }});
    }

    // The hub as the running scene, entered.
    Ground* enterHub() {
        eng::Scene* s = Ground::scene();
        director().replaceScene(s);
        // The frames let the director carry out the switch, so that the hub has been entered when
        // a test looks at it.
        frames(2);
        hub = dynamic_cast<Ground*>(s->getChildren().front());
        return hub;
    }
    // Adding 0.5 rounds to the nearest frame; plain truncation could lose one when the float
    // product falls just below a whole number.
    void seconds(float s) { frames(static_cast<int>(s * 60.0f + 0.5f)); }
    // A map node's centre on the screen.
    Vec2 onScreen(const std::string& key) const {
        eng::Node* n = hub->getMap()->getSubNodeByKey(key);
        return n->convertToWorldSpace({n->getContentSize().width * 0.5f, n->getContentSize().height * 0.5f});
    }
    void tapKey(const std::string& key) {
        const Vec2 p = onScreen(key);
        tap(p.x, p.y);
    }
    void tapPopup(const char* key) {
        eng::Node* n = hub->getPopPromptLayout()->getSubNodeByKey(key);
        // A failed assertion leaves this helper only, and the calling test goes on without the
        // tap.
        ASSERT_NE(n, nullptr) << key;
        const Vec2 p = n->convertToWorldSpace({n->getContentSize().width * 0.5f, n->getContentSize().height * 0.5f});
        tap(p.x, p.y);
    }
    void drag(Vec2 from, Vec2 to) {
        touch(TouchPhase::Began, 0, from.x, from.y);
        // Ten equal moves, the last of them at the end point itself, imitate a finger that travels
        // rather than jumps.
        for (int i = 1; i <= 10; ++i) {
            const Vec2 p = from + (to - from) * (i / 10.0f);
            touch(TouchPhase::Moved, 0, p.x, p.y);
        }
        touch(TouchPhase::Ended, 0, to.x, to.y);
    }
    static void setGold(int coins) {
        // Writes the stored value directly, past Gold, so no sound or announcement comes from
        // preparing the purse.
        eng::UserDefaults::instance().setInt(Gold::kGoldKey, coins);
        eng::UserDefaults::instance().flush();
    }
    static void registerGame(GAME_TYPE type) {
        // A registered scene is what makes a game count as built; an empty one is enough to get
        // the paying popup.
        ConfigManager::registerGameScene(type, [] { return eng::Scene::create(); });
    }

    ConfigManager* config = nullptr;
    Ground* hub = nullptr;
    int titles = 0;
    int loadings = 0;
};

TEST_F(GroundTest, TheFirstEntryShowsTheWholeFairgroundAndAReturnComesBackWhereThePlayerLeft) {
    enterHub();
    ASSERT_NE(hub->getMap(), nullptr);
    EXPECT_EQ(hub->getMap()->getPosition(), Vec2(-40, -40));
    EXPECT_FLOAT_EQ(hub->getMap()->getScale(), 0.62f);
    EXPECT_EQ(hub->getStarSkeletons().size(), 8u);
    // All eleven facilities and the door play their loops inside the first view.
    const eng::Rect screen(0, 0, 1024, 768);
    for (const Ground::Facility& f : Ground::facilities()) {
        SCOPED_TRACE(f.key);
        QXSkeletonAnimation* skeleton = hub->getFacilitySkeleton(f.key);
        ASSERT_NE(skeleton, nullptr);
        EXPECT_EQ(skeleton->getPlayingAnimationName(0), f.animation);
        EXPECT_TRUE(skeleton->isAnimationLoop(0));
        EXPECT_FALSE(hub->getMap()->getSubNodeByKey(f.key)->isVisible());  // the placeholder
        const eng::Rect box = QXUtils::calculateAABBInWorld(skeleton);
        // Testing two opposite corners is enough to show that the whole upright box lies on the
        // screen.
        EXPECT_TRUE(screen.containsPoint({box.getMinX(), box.getMinY()}) && screen.containsPoint({box.getMaxX(), box.getMaxY()}))
            << box.origin.x << "," << box.origin.y << " " << box.size.width << "x" << box.size.height;
    }

    // The player left the map somewhere else, zoomed in; the next hub opens there.
    config->mapPosition = Vec2(-500, -300);
    config->mapScale = 0.9f;
    // The jump type is still the one from SetUp, so the saved view is used on an entry from the
    // title as well.
    enterHub();
    EXPECT_EQ(hub->getMap()->getPosition(), Vec2(-500, -300));
    EXPECT_FLOAT_EQ(hub->getMap()->getScale(), 0.9f);
}

TEST_F(GroundTest, DraggingPastAnEdgeStopsThereAndTheReleaseSlidesItFortyPointsOut) {
    enterHub();
    QXLayerJsonEx* map = hub->getMap();
    // At scale 0.62 the map measures 1736 x 992, so its origin may go down to 1024 - 1736 = -712
    // across and 768 - 992 = -224 up. The release then settles it 40 further in, at -672 and -184.
    const float mw = 2800 * 0.62f, mh = 1600 * 0.62f;
    struct Case {
        Vec2 by, stopped, settled;
    };
    const Case cases[] = {
        {{150, 150}, {0, 0}, {-40, -40}},  // left and bottom edges
        {{-2000, -1000}, {1024 - mw, 768 - mh}, {1024 - mw + 40, 768 - mh + 40}},  // right and top
    };
    for (const Case& c : cases) {
        // Half the distance is already too far: from -40 a move of 75 would give 35, which is held
        // at 0. The second drag pushes on against the limit.
        drag({500, 380}, Vec2(500, 380) + c.by * 0.5f);
        drag({500, 380}, Vec2(500, 380) + c.by * 0.5f);
        EXPECT_NEAR(map->getPosition().x, c.stopped.x, 0.01f);
        EXPECT_NEAR(map->getPosition().y, c.stopped.y, 0.01f);
        // A position exactly on the limit still counts as covering the screen.
        EXPECT_TRUE(hub->checkSceneAllIn(map->getPosition()));
        seconds(0.35f);
        EXPECT_NEAR(map->getPosition().x, c.settled.x, 0.01f);
        EXPECT_NEAR(map->getPosition().y, c.settled.y, 0.01f);
    }
    // A drag inside the edges stays where it ends.
    drag({500, 380}, {600, 460});
    seconds(0.35f);
    EXPECT_NEAR(map->getPosition().x, 1024 - mw + 40 + 100, 0.01f);
    // From -672 and -184 the drag of 100 and 80 ends at -572 and -104, clear of the edges, so no
    // slide follows.
    EXPECT_NEAR(map->getPosition().y, 768 - mh + 40 + 80, 0.01f);
}

TEST_F(GroundTest, ThePhotoBoothWithFourteenCoinsSaysSoAndTakesNothing) {
    registerGame(GAME_CAMERA);
    // One coin short of the admission of 15, the closest case that must be refused.
    setGold(14);
    enterHub();
    tapKey("facilities001");
    EXPECT_EQ(effectsPlayed("sound/popup.mp3"), 1);
    EXPECT_NE(hub->getFireworks(), nullptr);
    ASSERT_NE(hub->getPopPrompt(), nullptr);
    EXPECT_EQ(hub->getPopPromptLayout()->getJsonFileName(), Ground::kChallengeNoRewardFile);
    EXPECT_EQ(hub->getPopPromptLayout()->getSubLabelByKey("admission")->getString(), "15");
    // The photo booth pays no reward, and its popup has no such label at all.
    EXPECT_EQ(hub->getPopPromptLayout()->getSubLabelByKey("reward"), nullptr);
    EXPECT_EQ(config->getGameType(), GAME_CAMERA);
    // The map is disabled under the popup, so a tap cannot open a second facility.
    EXPECT_FALSE(hub->getMap()->isEnabled());
    seconds(0.5f);

    tapPopup("ok");
    ASSERT_EQ(hostRequests(kActionShowMessage).size(), 1u);
    EXPECT_EQ(hostRequests(kActionShowMessage)[0].argument, Ground::kNotEnoughCoins);
    EXPECT_EQ(Gold::getTotalGold(), 14);
    EXPECT_FALSE(hub->getPopPrompt()->isShowing());
    // After a refusal the map is usable at once, unlike after the close button, which holds it
    // back for a moment.
    EXPECT_TRUE(hub->getMap()->isEnabled());
    // Longer than the curtain needs after a payment, so a wrongly started jump would have reached
    // the loading scene by now.
    seconds(2.0f);
    EXPECT_EQ(loadings, 0);
}

TEST_F(GroundTest, PayingTheAdmissionClosesTheCurtainAndGoesToTheLoadingScene) {
    registerGame(GAME_MOLE_ATTACK);
    setGold(150);
    enterHub();
    // Closing first costs nothing; the map comes back 0.6 s later.
    tapKey("facilities009");
    EXPECT_EQ(hub->getPopPromptLayout()->getJsonFileName(), Ground::kChallengeFile);
    // The price comes from the configuration for level 1, so the test holds when prices are
    // changed.
    const int admission = config->getAdmissionFromConfig(1, GAME_MOLE_ATTACK);
    EXPECT_EQ(hub->getPopPromptLayout()->getSubLabelByKey("admission")->getString(), std::to_string(admission));
    EXPECT_EQ(hub->getPopPromptLayout()->getSubLabelByKey("reward")->getString(),
              std::to_string(config->getRewardFromConfig(1, GAME_MOLE_ATTACK)));
    seconds(0.5f);
    tapPopup("close");
    // Looking at 0.55 s and again at 0.65 s encloses the moment when the map is enabled.
    seconds(0.55f);
    EXPECT_FALSE(hub->getMap()->isEnabled());
    seconds(0.1f);
    EXPECT_TRUE(hub->getMap()->isEnabled());
    EXPECT_EQ(Gold::getTotalGold(), 150);

    tapKey("facilities009");
    seconds(0.5f);
    tapPopup("ok");
    // The coins are taken on the tap itself, before the curtain has moved.
    EXPECT_EQ(Gold::getTotalGold(), 150 - admission);
    EXPECT_EQ(config->getGameAdmission(), admission);
    // The picture on the curtain is one of six; which one is left open.
    EXPECT_GE(hub->getLoadingLayerNo(), 1);
    EXPECT_LE(hub->getLoadingLayerNo(), 6);
    EXPECT_EQ(hub->getCurtain()->getPosition().x, Ground::kCurtainParkedX);
    seconds(1.6f);
    EXPECT_EQ(loadings, 0);
    EXPECT_NEAR(hub->getCurtain()->getPosition().x, 512, 0.5f);  // closed in the middle
    // Read while this hub still exists: the jump that follows replaces the scene, and the saved
    // view is compared with this value.
    const Vec2 left = hub->getMap()->getPosition();
    seconds(0.2f);
    EXPECT_EQ(loadings, 1);
    EXPECT_EQ(config->getJumpType(), JUMP_HUB_TO_GAME);
    EXPECT_EQ(config->mapPosition, left);
    EXPECT_FLOAT_EQ(config->mapScale, 0.62f);
}

TEST_F(GroundTest, AFacilityWhoseGameIsNotBuiltShowsComingSoonAndChargesNothing) {
    setGold(150);
    enterHub();
    // A game type that does not belong to this stall, so that an unwanted change would show below.
    config->setGameType(GAME_SHOOTING);
    tapKey("facilities008");
    ASSERT_NE(hub->getPopPrompt(), nullptr);
    EXPECT_EQ(hub->getPopPromptLayout()->getJsonFileName(), Ground::kComingSoonFile);
    EXPECT_EQ(config->getGameType(), GAME_SHOOTING);  // the progress manager is not told
    seconds(0.5f);
    tapPopup("ok");
    seconds(2.0f);
    EXPECT_EQ(Gold::getTotalGold(), 150);
    EXPECT_EQ(loadings, 0);
    EXPECT_TRUE(hub->getMap()->isEnabled());
}

// The curtain that opens on the way back from a game borrows its picture from
// the loading layout; once open, the hub holds what a first entry holds.
TEST_F(GroundTest, BackFromAGameTheOpenCurtainLeavesNothingOfTheLoadingLayoutBehind) {
    setGold(150);
    auto settledCounts = [this] {
        // Curtain and entry animations must have ended, and unused textures must be dropped,
        // before live objects can be compared.
        seconds(3.0f);
        eng::TextureCache::instance().removeUnusedTextures();
        frames(1);
        return eng::LiveCounts::snapshot();
    };
    enterHub();
    const eng::LiveCounts first = settledCounts();
    config->setJumpType(JUMP_GAME_TO_HUB);
    config->setGameType(GAME_MOLE_ATTACK);
    enterHub();
    // The first entry has no curtain to open and serves as the reference. An empty list means that
    // the return holds no more and no fewer objects than it did.
    EXPECT_EQ(eng::LiveCounts::differences(first, settledCounts()), std::vector<std::string>{});
}

TEST_F(GroundTest, BackFromAGameTheRewardOfTwentyFliesInAsFourCoinsAndSevenSteps) {
    setGold(150);  // at the cap: no refill joins in
    config->setJumpType(JUMP_GAME_TO_HUB);
    config->setGameType(GAME_MOLE_ATTACK);
    // Stands for what a finished game would have left for the hub to pay.
    config->setGameRewardOnce(20);
    enterHub();
    EXPECT_FALSE(hub->getMap()->isEnabled());
    EXPECT_LT(hub->getCurtain()->getPosition().x, 600.0f);  // starts closed in the middle
    EXPECT_EQ(effectsPlayed("sound/transition.mp3"), 1);
    seconds(0.5f);
    // The curtain is parked off the screen again, and only now can the map be tapped.
    EXPECT_EQ(hub->getCurtain()->getPosition().x, 1024 + 850);
    EXPECT_TRUE(hub->getMap()->isEnabled());
    // Four coins leave the mole stall's marker for the counter.
    int coins = 0;
    for (eng::Node* child : hub->getCoinDisplay()->getSceneJson()->getChildren()) {
        auto* sprite = dynamic_cast<QXSprite*>(child);
        if (sprite && sprite->getSpriteFileName() == Gold::kFlyingCoinFile) ++coins;
    }
    EXPECT_EQ(coins, 4);
    // The coins have only just set out, so nothing has been paid yet.
    EXPECT_EQ(Gold::getTotalGold(), 150);
    seconds(2.0f);
    EXPECT_EQ(hub->getCoinDisplay()->getRewardStep(), 7);
    // Six steps of 2 and a last one of 8 make the 20.
    EXPECT_EQ(Gold::getTotalGold(), 170);
    EXPECT_EQ(effectsPlayed("sound/coin.wav"), 7);
    EXPECT_EQ(config->getGameRewardOnce(), 0);
}

TEST_F(GroundTest, TwoGamesWithinThirtySecondsRequestOneInterstitial) {
    // Carries the clock beyond the thirty seconds, so that the first return may make a request.
    clock.advanceMillis(40000);
    config->setJumpType(JUMP_GAME_TO_HUB);
    enterHub();
    seconds(0.6f);
    EXPECT_EQ(hostRequests(kActionInterstitial).size(), 1u);
    clock.advanceMillis(20000);
    config->setJumpType(JUMP_GAME_TO_HUB);
    enterHub();
    seconds(0.6f);
    EXPECT_EQ(hostRequests(kActionInterstitial).size(), 1u);
    // This return comes 35 s after the request but only 15 s after the refused one. The interval
    // therefore runs from the last request made, not from the last return.
    clock.advanceMillis(15000);
    config->setJumpType(JUMP_GAME_TO_HUB);
    enterHub();
    seconds(0.6f);
    EXPECT_EQ(hostRequests(kActionInterstitial).size(), 2u);
}

TEST_F(GroundTest, TheDoorTheHomeItemAndTheBackKeyLeadToTheTitle) {
    enterHub();
    tapKey("door");
    EXPECT_EQ(effectsPlayed("sound/button.mp3"), 1);
    EXPECT_EQ(titles, 1);

    // The jump has left the hub, so each way out needs a new one; the title count adds up over all
    // three.
    enterHub();
    hub->getToolbar()->onBackKey();
    EXPECT_EQ(titles, 2);

    enterHub();
    VNPopupMenu* menu = hub->getPopupMenu();
    ASSERT_NE(menu, nullptr);
    eng::Node* main = menu->getItemByTag(VNToolbar::kMainItemTag);
    const Vec2 mainAt = main->convertToWorldSpace({main->getContentSize().width * 0.5f, main->getContentSize().height * 0.5f});
    tap(mainAt.x, mainAt.y);
    EXPECT_TRUE(menu->isOpened());
    seconds(0.3f);
    // The more-games button slid under the two items of the column.
    eng::Node* more = menu->getItemByTag(Ground::kMoreGamesTag);
    // Heights grow upwards, so a smaller y is further down: the button must have moved by more
    // than two and a half item heights.
    EXPECT_LT(more->getPosition().y, main->getPosition().y - 2.5f * main->getBoundingBox().size.height);
    eng::Node* home = menu->getItemByTag(Ground::kHomeTag);
    const Vec2 homeAt = home->convertToWorldSpace({home->getContentSize().width * 0.5f, home->getContentSize().height * 0.5f});
    tap(homeAt.x, homeAt.y);
    EXPECT_EQ(titles, 3);
}

TEST_F(GroundTest, TheCameraShowsTheSnapshotAndItsCloseBringsTheMapBack) {
    enterHub();
    // Calls the handler with the camera item directly, so the popup column need not be opened
    // first.
    hub->onButtonClick(hub->getPopupMenu()->getItemByTag(Ground::kCameraTag));
    EXPECT_TRUE(hub->getSnapshotLayer()->isVisible());
    EXPECT_FALSE(hub->getPopupMenu()->isVisible());
    EXPECT_FALSE(hub->getMap()->isEnabled());
    EXPECT_FALSE(hub->getCoinDisplay()->isEnabled());
    EXPECT_EQ(effectsPlayed("sound/camera.wav"), 1);
    // A second press within 3 s takes no second picture.
    hub->onButtonClick(hub->getPopupMenu()->getItemByTag(Ground::kCameraTag));
    EXPECT_EQ(effectsPlayed("sound/camera.wav"), 1);
    seconds(1.0f);
    hub->getSnapshotLayer()->hide(true);
    EXPECT_TRUE(hub->getPopupMenu()->isVisible());
    EXPECT_TRUE(hub->getMap()->isEnabled());
    EXPECT_TRUE(hub->getCoinDisplay()->isEnabled());
}

TEST_F(GroundTest, NewStarsFlyOnTheHubAfterAWonLevel) {
    eng::UserDefaults::instance().setInt("moleAttackLevel", 3);
    config->setJumpType(JUMP_GAME_TO_HUB);
    config->setGameType(GAME_MOLE_ATTACK);
    // Level 4 beats the stored level 3, which together with the completed flag is what sets the
    // stars flying.
    config->setLevelId(4);
    config->setGameComplete(true);
    enterHub();
    EXPECT_TRUE(hub->getPlayStarAniLights());
    seconds(3.0f);
    // The new level is stored by the time the flight is over, and level 4 shows as two stars.
    EXPECT_EQ(eng::UserDefaults::instance().getInt("moleAttackLevel", 1), 4);
    for (QXSkeletonAnimationEx* stars : hub->getStarSkeletons()) {
        if (stars->getGameType() == GAME_MOLE_ATTACK) {
            EXPECT_EQ(stars->getPlayingAnimationName(0), "starFlash-2star");
        }
    }
}

}  // namespace
