/*
 * Checks the star display over a game stall: how many stars fly after a win, when they land, and
 * when the stored level and the looping animation change. A test stores a level, adds a display
 * and calls playStarAni with the result of a game. Levels 3, 4 and 5 show one, two and three
 * stars, and level 2 shows none. The last part covers the report to the host once eight games have
 * full marks, which must survive a restart.
 */
#include <gtest/gtest.h>

#include "engine/core/Layer.h"
#include "engine/io/UserDefaults.h"
#include "framework/QXSprite.h"
#include "game/hub/QXSkeletonAnimationEx.h"
#include "tests/game/hub/HubFixture.h"

using namespace tp_hub_test;

namespace {

constexpr const char* kStarSound = "sound/star.mp3";

// Builds a display on a layer of its own. The flying stars are put on that same layer, so a test
// can count them there.
class QXSkeletonAnimationExTest : public HubFixture {
protected:
    // A star display of the skeet stall with the stored level, on a layer of the scene.
    QXSkeletonAnimationEx* addDisplay(int storedLevel, GAME_TYPE game = GAME_SKEET) {
        // The level is stored before the display is made, as it would be from an earlier game;
        // this overwrites what a previous call left.
        eng::UserDefaults::instance().setInt(ConfigManager::getGameLevelKey(game), storedLevel);
        layer = eng::Layer::create();
        scene->addChild(layer);
        QXSkeletonAnimationEx* stars = QXSkeletonAnimationEx::createWithFileEx(
            "game/map/skeleton/starFlash.json", "game/map/skeleton/starFlash.atlas", 1.0f, false);
        EXPECT_NE(stars, nullptr);
        stars->setGameType(game);
        stars->setLevelId(storedLevel);
        stars->setPosition(300, 200);
        layer->addChild(stars);
        return stars;
    }
    int flyingStars() const {
        int n = 0;
        // The display itself is no QXSprite, so it is not counted although it is on the same
        // layer.
        for (eng::Node* child : layer->getChildren())
            if (dynamic_cast<QXSprite*>(child)) ++n;
        return n;
    }
    int stored(GAME_TYPE game = GAME_SKEET) {
        return eng::UserDefaults::instance().getInt(ConfigManager::getGameLevelKey(game), 1);
    }
    void seconds(float s) { frames(static_cast<int>(s * 60.0f + 0.5f)); }

    eng::Layer* layer = nullptr;
};

TEST_F(QXSkeletonAnimationExTest, LevelFiveOverThreeFliesThreeStarsHalfASecondApart) {
    QXSkeletonAnimationEx* stars = addDisplay(3);
    stars->playStarAni(GAME_SKEET, 5, true, layer);
    // Level 5 is worth three stars and all three fly, although one of them was already earned with
    // level 3.
    EXPECT_EQ(flyingStars(), 3);
    EXPECT_EQ(stars->getPlayingAnimationName(0), "starFlash-1star");  // the old count while they fly
    EXPECT_EQ(stored(), 3);

    // Star i lands after i x 0.5 s + 0.5 s in + 1 s of flight, ringing "star".
    const float landings[] = {1.5f, 2.0f, 2.5f};
    float now = 0.0f;
    for (int i = 0; i < 3; ++i) {
        // Steps to 0.05 s before the landing, taking off the time that has already run; the sound
        // must come within the next 0.1 s.
        seconds(landings[i] - 0.05f - now);
        EXPECT_EQ(effectsPlayed(kStarSound), i) << "before star " << i;
        EXPECT_EQ(stars->getPlayingAnimationName(0), "starFlash-1star");
        seconds(0.1f);
        EXPECT_EQ(effectsPlayed(kStarSound), i + 1) << "after star " << i;
        now = landings[i] + 0.05f;
    }
    EXPECT_EQ(stars->getPlayingAnimationName(0), "starFlash-3star");
    EXPECT_TRUE(stars->isAnimationLoop(0));
    EXPECT_EQ(stored(), 5);
    // A landed star is given two more frames to be removed.
    frames(2);
    EXPECT_EQ(flyingStars(), 0);
}

TEST_F(QXSkeletonAnimationExTest, LevelTwoOverOneSwitchesAtOnceWithoutFlyingStars) {
    QXSkeletonAnimationEx* stars = addDisplay(1);
    // Level 2 beats level 1 but earns no star, so the level is saved and the animation switched
    // without waiting for a flight.
    stars->playStarAni(GAME_SKEET, 2, true, layer);
    EXPECT_EQ(flyingStars(), 0);
    EXPECT_EQ(stars->getPlayingAnimationName(0), "starFlash-nostar");
    EXPECT_EQ(stored(), 2);
    seconds(3.0f);
    EXPECT_EQ(effectsPlayed(kStarSound), 0);
}

TEST_F(QXSkeletonAnimationExTest, AFailedLowerOrOtherGameOnlyShowsTheSavedStars) {
    struct Case {
        const char* what;
        GAME_TYPE game;
        int level;
        bool completed;
    };
    const Case cases[] = {
        {"failed", GAME_SKEET, 5, false},
        {"not above the stored level", GAME_SKEET, 4, true},
        {"another game", GAME_BASEBALL, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Stores level 4 again, so no row depends on the one before.
        QXSkeletonAnimationEx* stars = addDisplay(4);
        stars->playStarAni(c.game, c.level, c.completed, layer);
        EXPECT_EQ(flyingStars(), 0);
        EXPECT_EQ(stars->getPlayingAnimationName(0), "starFlash-2star");
        seconds(3.0f);
        EXPECT_EQ(stored(), 4);
        EXPECT_EQ(effectsPlayed(kStarSound), 0);
        // Takes the display away with its layer, so that the next row starts with a fresh pair.
        layer->removeFromParent();
    }
}

TEST_F(QXSkeletonAnimationExTest, AllStarsOfTheFirstEightGamesAreReportedOnceInTheInstallationsLife) {
    eng::UserDefaults& defaults = eng::UserDefaults::instance();
    // Eight games with three stars each make the 24. One is then set back to level 4, which leaves
    // the set one star short.
    for (int game = 0; game < 8; ++game) defaults.setInt(ConfigManager::getGameLevelKey(game), 5);
    defaults.setInt(ConfigManager::getGameLevelKey(GAME_BASEBALL), 4);
    defaults.flush();
    EXPECT_FALSE(QXSkeletonAnimationEx::checkGet24StartFirstTime());

    QXSkeletonAnimationEx* stars = addDisplay(4, GAME_BASEBALL);
    stars->playStarAni(GAME_BASEBALL, 5, true, layer);
    seconds(3.0f);
    EXPECT_TRUE(QXSkeletonAnimationEx::checkGet24StartFirstTime());
    ASSERT_EQ(hostRequests(QXSkeletonAnimationEx::kAllStarsHostAction).size(), 1u);
    EXPECT_EQ(hostRequests(QXSkeletonAnimationEx::kAllStarsHostAction)[0].argument, "24star");

    // Another full-marks game later, in another run: no second report.
    relaunch();
    // Lowers this game to level 4 again, so that the win below completes the set a second time.
    stars = addDisplay(4, GAME_SHOOTING);
    stars->playStarAni(GAME_SHOOTING, 5, true, layer);
    seconds(3.0f);
    EXPECT_EQ(stored(GAME_SHOOTING), 5);
    // The recording host belongs to the fixture and keeps its list through the relaunch, so this
    // counts both runs together.
    EXPECT_EQ(hostRequests(QXSkeletonAnimationEx::kAllStarsHostAction).size(), 1u);  // still the first one
    // The flag is kept in the user defaults, the one store that both runs share, which is how the
    // second run knows of the report.
    EXPECT_TRUE(eng::UserDefaults::instance().getBool(QXSkeletonAnimationEx::kAllStarsFlagKey, false));
}

TEST_F(QXSkeletonAnimationExTest, StoredLevelsOutsideOneToFiveShowNoStarAnimation) {
    for (int level : {0, 6, -3}) {
        QXSkeletonAnimationEx* stars = addDisplay(level);
        stars->onPlayLastSaveStarAni();
        // An empty name means that no animation is playing; an unusable level must not pick the
        // nearest valid one.
        EXPECT_EQ(stars->getPlayingAnimationName(0), "") << level;
        layer->removeFromParent();
    }
}

}  // namespace
