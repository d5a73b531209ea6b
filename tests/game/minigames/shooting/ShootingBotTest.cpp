#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "game/minigames/shooting/ShootingBot.h"
#include "tests/game/minigames/shooting/ShootingFixture.h"

namespace tp_shooting_test {
namespace {

using Outcome = ShootingGallery::Outcome;

class ShootingBotTest : public ShootingFixture {
protected:
    // Plays the shipped level with the bot to its end; answers whether it won.
    bool play(int level, float reaction, float aimError, unsigned seed) {
        gallery = nullptr;
        endings = 0;
        if (layout) layout->removeFromParent(true);
        clock.advance(7.0 * seed);  // each run draws its own stage
        if (!openShippedLevel(level)) return false;
        gallery->startPlay();
        ShootingBot bot({reaction, aimError, seed});
        double now = 0.0;
        for (int frame = 0; frame < 60 * 120 && endings == 0; ++frame) {
            frames(1);
            now += kFrame;
            for (const eng::Vec2& t : bot.step(*gallery, now)) tap(t.x, t.y);
        }
        return endings == 1 && *outcome == Outcome::Won;
    }
};

TEST_F(ShootingBotTest, AnExpertWinsTheFirstLevelAndABotThatNeverReactsLosesIt) {
    EXPECT_TRUE(play(1, 0.25f, 8.0f, 3));
    EXPECT_GE(gallery->getHitCount(), gallery->getLevelRow()->getHitsNeeded());
    EXPECT_FALSE(play(1, 100.0f, 8.0f, 3));
    EXPECT_EQ(gallery->getHitCount(), 0);
}

// The win rates of the shipped table for a child and an expert, ten runs a
// level. Slow; run by hand when tuning the table:
//   test_game_shooting --gtest_also_run_disabled_tests --gtest_filter='*WinRates*'
TEST_F(ShootingBotTest, DISABLED_WinRates) {
    struct Setting {
        const char* name;
        float reaction, aimError;
    };
    const Setting settings[] = {{"child", 0.45f, 25.0f}, {"expert", 0.25f, 8.0f}};
    for (const Setting& s : settings) {
        std::printf("%-7s", s.name);
        for (int level = 1; level <= 5; ++level) {
            int wins = 0, hits = 0;
            for (unsigned run = 1; run <= 10; ++run) {
                wins += play(level, s.reaction, s.aimError, run) ? 1 : 0;
                hits += gallery ? gallery->getHitCount() : 0;
            }
            std::printf("  L%d %2d/10 (hits %4.1f of %d)", level, wins, hits / 10.0, gallery->getLevelRow()->getHitsNeeded());
        }
        std::printf("\n");
    }
}

}  // namespace
}  // namespace tp_shooting_test
