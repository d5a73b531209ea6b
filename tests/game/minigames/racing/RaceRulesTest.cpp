// The race's fixed rules and a racer's run: who races, which symbol a tap
// can take, how opponents answer a speed-up, and how pulses move a racer's
// speed without ever leaving 0 .. top speed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

#include "game/minigames/racing/Player.h"
#include "game/minigames/racing/RaceRules.h"

namespace {

TEST(RaceRules, TheOpponentsAreDrawnFromTheOtherFourWithoutRepeatsAndThePlayerComesLast) {
    struct Case {
        int chosen, count;
        std::vector<long> draws;
        std::vector<int> want;
    };
    // Each case lists one draw per opponent. A draw is an index into the animals still left, in
    // ascending order, so for chosen 5 the draws 3, 2, 1, 0 take 4, 3, 2, 1 and the chosen 5 is
    // added last.
    const Case cases[] = {
        {1, 2, {0, 0}, {2, 3, 1}},
        {3, 2, {3, 0}, {5, 1, 3}},        // the last of 1 2 4 5, then the first of 1 2 4
        {5, 4, {3, 2, 1, 0}, {4, 3, 2, 1, 5}},
        {2, 3, {1, 1, 1}, {3, 4, 5, 2}},  // 1 3 4 5 -> 3, 1 4 5 -> 4, 1 5 -> 5
    };
    for (const Case& c : cases) {
        size_t next = 0;
        const std::vector<int> racers = race::drawRacers(c.chosen, c.count, [&](long n) {
            const long d = c.draws[next++];
            // The bound n is exclusive and must shrink as animals are taken, yet stay above every
            // listed draw.
            EXPECT_LT(d, n);
            return d;
        });
        EXPECT_EQ(racers, c.want) << "chosen " << c.chosen;
    }
    // Whatever the draws, 2 to 4 distinct others and never the player's animal.
    for (int level = 1; level <= 5; ++level)
        for (int chosen = 1; chosen <= 5; ++chosen)
            for (long seed = 0; seed < 20; ++seed) {
                uint32_t state = static_cast<uint32_t>(seed);
                const std::vector<int> racers = race::drawRacers(chosen, race::opponentCount(level), [&](long n) {
                    // Unsigned arithmetic wraps, so the sequence for a seed is the same on every
                    // run.
                    state = state * 1103515245u + 12345u;
                    // The shift drops the low bits, which vary least in such a generator, and the
                    // mask keeps the value non-negative, so the result is in 0 .. n - 1. Seed 0
                    // gives state 12345, then 48, and 48 % 4 = 0.
                    return static_cast<long>((state >> 8) & 0x7fff) % n;
                });
                // An assertion that stops the test, because back() on an empty vector is
                // undefined.
                ASSERT_EQ(racers.size(), static_cast<size_t>(race::opponentCount(level) + 1));
                EXPECT_EQ(racers.back(), chosen);
                const std::set<int> distinct(racers.begin(), racers.end());
                EXPECT_EQ(distinct.size(), racers.size());
                EXPECT_EQ(std::count(racers.begin(), racers.end(), chosen), 1);
            }
}

TEST(RaceRules, TheLevelsFixTheOpponentsAndTheirTopSpeed) {
    const int counts[] = {2, 3, 3, 4, 4};
    const float tops[] = {450, 450, 450, 480, 480};
    for (int level = 1; level <= 5; ++level) {
        EXPECT_EQ(race::opponentCount(level), counts[level - 1]);
        EXPECT_EQ(race::opponentTopSpeed(level), tops[level - 1]);
    }
    // Levels outside 1 .. 5 take the count of the nearest end.
    EXPECT_EQ(race::opponentCount(0), 2);
    EXPECT_EQ(race::opponentCount(9), 4);
}

TEST(RaceRules, ATapReachesSeventyPointsLeftOfTheZoneCentreAndEightyFiveRight) {
    const eng::Vec2 zone{170, 93};
    struct Case {
        float dx, dy;
        bool in;
    };
    // Both limits are exclusive and measured as straight-line distance, not per axis: (60, 60) is
    // about 84.9 away and inside 85, while (-50, 50) is about 70.7 away and outside 70.
    const Case cases[] = {
        {0, 0, true},   {-69.9f, 0, true}, {-70, 0, false}, {84.9f, 0, true}, {85, 0, false},
        {70, 0, true},  {0, 84.9f, true},  {0, 85, false},  // straight above counts as the right side
        {60, 60, true}, {-50, 50, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(race::inReach(zone + eng::Vec2{c.dx, c.dy}, zone), c.in) << c.dx << "," << c.dy;
}

TEST(RaceRules, OpponentsSpeedUpThreeTimesInFourAndStopGainingAtTheirTop) {
    EXPECT_EQ(race::opponentChange(0, 450, 0), 20.0f);
    EXPECT_EQ(race::opponentChange(0, 450, 1), 20.0f);
    EXPECT_EQ(race::opponentChange(0, 450, 2), 20.0f);
    EXPECT_EQ(race::opponentChange(0, 450, 3), -10.0f);
    // The gain is not trimmed to the 1 unit left below the top; the full 20 comes back. 9996 is a
    // multiple of 4 and answers like draw 0, 9999 leaves 3 and answers like draw 3.
    EXPECT_EQ(race::opponentChange(449, 450, 9996), 20.0f);
    EXPECT_EQ(race::opponentChange(449, 450, 9999), -10.0f);
    EXPECT_EQ(race::opponentChange(450, 450, 0), 0.0f);
    // At or above the top even the slowing draw changes nothing.
    EXPECT_EQ(race::opponentChange(470, 450, 3), 0.0f);
}

TEST(RaceRules, TheFirstPatternIsThreeSpeedUpsAndASlowDown) {
    using S = race::Symbol;
    // The parentheses around the vector keep the macro from splitting its arguments at the commas
    // inside the braces.
    EXPECT_EQ(race::pattern(0), (std::vector<S>{S::SpeedUp, S::SpeedUp, S::SpeedUp, S::SlowDown}));
    EXPECT_EQ(race::pattern(1), (std::vector<S>{S::SpeedUp, S::SpeedUp, S::SpeedUp}));
    EXPECT_EQ(race::pattern(2), (std::vector<S>{S::SpeedUp, S::SlowDown, S::SpeedUp}));
    EXPECT_EQ(race::pattern(3), (std::vector<S>{S::SpeedUp, S::SlowDown, S::SpeedUp, S::SpeedUp}));
    EXPECT_EQ(race::symbolValue(S::SpeedUp), 20.0f);
    EXPECT_EQ(race::symbolValue(S::SlowDown), -80.0f);
}

TEST(RaceRules, TheSpeedBarLightsOneSegmentPerTwentyUnits) {
    // Partial segments are dropped (59.9 / 20 gives 2) and the result is held to 0 .. 26, so 600
    // lights 26 rather than 30.
    const std::pair<float, int> cases[] = {{0, 0}, {19.9f, 0}, {20, 1}, {59.9f, 2}, {520, 26}, {600, 26}, {-5, 0}};
    for (auto [speed, lit] : cases) EXPECT_EQ(race::litSegments(speed), lit) << speed;
}

class PlayerRun : public ::testing::Test {
protected:
    eng::RefPtr<Player> player{Player::create(nullptr, 520.0f, nullptr)};
    void run(float seconds, float dt) {
        // The half-step margin keeps rounding in the summed t from adding or losing a step: 1.0 s
        // at 0.1 s is ten updates.
        for (float t = 0; t + dt / 2 < seconds; t += dt) player->updateRunState(dt);
    }
};

TEST_F(PlayerRun, APulseChangesTheSpeedByItsValueOverATenthOfASecond) {
    EXPECT_EQ(player->speed, 0.0f);
    player->setPulse(20.0f);
    EXPECT_FLOAT_EQ(player->acceleration, 200.0f);
    EXPECT_FLOAT_EQ(player->boostDuration, 0.1f);
    player->updateRunState(0.05f);
    EXPECT_FLOAT_EQ(player->speed, 10.0f);
    player->updateRunState(0.05f);
    EXPECT_FLOAT_EQ(player->speed, 20.0f);
    // The end of a pulse clears its acceleration and elapsed time, so later updates keep the speed
    // and the next pulse gets its full tenth of a second.
    EXPECT_EQ(player->acceleration, 0.0f);
    EXPECT_EQ(player->boostElapsed, 0.0f);
    run(1.0f, 0.1f);
    EXPECT_FLOAT_EQ(player->speed, 20.0f);
    // Each update changes the speed before adding distance; with the old speed the sum would be
    // 20.5, not 21.5.
    EXPECT_NEAR(player->distance, 0.5f + 1.0f + 20.0f, 1e-3f);  // 10 x 0.05 + 20 x 0.05 + 20 x 1
}

TEST_F(PlayerRun, ASlowDownAtLowSpeedStopsTheRacerAndTheTopSpeedCapsIt) {
    player->setPulse(20.0f);
    run(0.1f, 0.1f);
    player->setPulse(-80.0f);
    run(0.1f, 0.1f);
    EXPECT_EQ(player->speed, 0.0f);
    const float at = player->distance;
    run(1.0f, 0.1f);
    EXPECT_EQ(player->distance, at) << "never backwards";
    // Forty pulses would add 800; 520 is reached after 26, and the rest must not push past it.
    for (int i = 0; i < 40; ++i) {
        player->setPulse(20.0f);
        run(0.1f, 0.1f);
    }
    EXPECT_FLOAT_EQ(player->speed, 520.0f);
}

TEST_F(PlayerRun, ANewPulseKeepsTheTimeAlreadySpentInTheCurrentOne) {
    player->setPulse(20.0f);
    player->updateRunState(0.05f);  // 10, half the pulse gone
    player->setPulse(-80.0f);       // -800 per second for what is left of 0.1 s
    player->updateRunState(0.05f);
    EXPECT_EQ(player->speed, 0.0f);  // 10 - 40, stopped
    // This shows the elapsed time was kept: had the second pulse started afresh, it would still be
    // running after 0.05 s.
    EXPECT_EQ(player->acceleration, 0.0f);
}

}  // namespace
