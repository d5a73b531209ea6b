// The mole-attack rules without a scene: the level's settings from the shipped
// table, the waves (free holes only, hats first), the score with hats and the
// level's end when the clock runs out.
#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <string>

#include "engine/io/FileUtils.h"
#include "game/config/MoleattackConfig.h"
#include "game/config/MoleattackModel.h"
#include "game/minigames/moleattack/MoleRules.h"
#include "tests/support/RuntimeFixture.h"

namespace {

// Answers the scripted numbers in order, then 0.
MoleRules::Random script(std::deque<long> numbers) {
    auto queue = std::make_shared<std::deque<long>>(std::move(numbers));
    return [queue](long) {
        if (queue->empty()) return 0L;
        long n = queue->front();
        queue->pop_front();
        return n;
    };
}

MoleRules::Level level(int id, int moles, int hats, int target = 10, int speed = 400) {
    MoleRules::Level l;
    l.levelId = id;
    l.timeLimit = 30;
    l.hitsNeeded = target;
    l.speed = speed;
    l.molesPerWave = moles;
    l.hatsPerWave = hats;
    return l;
}

class MoleRulesTest : public tp::testing::RuntimeFixture {};

TEST_F(MoleRulesTest, EveryShippedLevelPlaysWithItsLayoutHolesAndIntervals) {
    eng::FileUtils::instance().setAssetRoot(TP_ASSETS_DIR);
    MoleattackConfig* table = MoleattackConfig::create();
    ASSERT_NE(table, nullptr);
    const struct {
        int level;
        const char* layout;
        int holes;
        float interval;
    } cases[] = {{1, "game/moleAttact_01.json", 9, 1.5f},  {2, "game/moleAttact_01.json", 9, 1.5f},
                 {3, "game/moleAttact_02.json", 12, 1.5f}, {4, "game/moleAttact_02.json", 12, 2.5f},
                 {5, "game/moleAttact_03.json", 16, 2.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(MoleRules::layoutFile(c.level), c.layout);
        EXPECT_EQ(MoleRules::holesOf(c.level), c.holes);
        EXPECT_FLOAT_EQ(MoleRules::waveInterval(c.level), c.interval);
        const MoleattackModel* row = table->getGradeConfig(c.level);
        ASSERT_NE(row, nullptr);
        MoleRules rules(MoleRules::levelOf(c.level, row), script({}));
        // The table must leave free holes: two waves may be out at once, at most 8 a wave.
        EXPECT_LE(rules.level().molesPerWave, MoleRules::kMaxMolesPerWave);
        EXPECT_LT(2 * rules.level().molesPerWave, c.holes);
        EXPECT_LE(rules.level().hatsPerWave, rules.level().molesPerWave);
        EXPECT_GT(rules.level().timeLimit, 0);
        // A mole rises within the 0.7 s it waits before sinking.
        EXPECT_GT(rules.riseTime(), 0.0f);
        EXPECT_LE(rules.riseTime(), MoleRules::kUpTime);
        EXPECT_FLOAT_EQ(rules.riseTime(), 230.0f / static_cast<float>(rules.level().speed));
    }
}

TEST_F(MoleRulesTest, RiseDelaysSpanTheLevelsRangeInTenthsOfASecond) {
    const struct {
        int level;
        float first, last;
    } cases[] = {{1, 0.5f, 1.0f}, {2, 0.4f, 1.0f}, {3, 0.3f, 1.0f}, {4, 0.2f, 1.0f}, {5, 0.1f, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        long asked = -1;
        MoleRules rules(level(c.level, 1, 0), [&asked](long n) {
            asked = n;
            return 0L;
        });
        EXPECT_NEAR(rules.riseDelay(), c.first, 1e-5f);
        EXPECT_EQ(asked, 5 + c.level);
        MoleRules top(level(c.level, 1, 0), [](long n) { return n - 1; });
        EXPECT_NEAR(top.riseDelay(), c.last, 1e-5f);
    }
}

TEST_F(MoleRulesTest, AWavePicksFreeHolesNeverTheSameTwiceAndHatsGoFirst) {
    // Holes 2 and 5 are out. The script asks for 2 (out), 3, 3 (just picked), 5 (out), 7, 3 (taken), 0.
    const std::set<int> out{2, 5};
    MoleRules rules(level(1, 3, 2), script({2, 3, 0, 3, 5, 7, 0, 3, 0, 0}));
    const auto picks = rules.pickWave([&](int h) { return out.count(h) > 0; });
    ASSERT_EQ(picks.size(), 3u);
    EXPECT_EQ(picks[0].hole, 3);
    EXPECT_EQ(picks[1].hole, 7);
    EXPECT_EQ(picks[2].hole, 0);
    EXPECT_TRUE(picks[0].hat);
    EXPECT_TRUE(picks[1].hat);
    EXPECT_FALSE(picks[2].hat);

    // As many hats as moles (or more): every mole wears one.
    MoleRules allHats(level(1, 2, 5), script({1, 0, 4, 0}));
    for (const auto& pick : allHats.pickWave([](int) { return false; })) EXPECT_TRUE(pick.hat);
}

TEST_F(MoleRulesTest, AWaveWithoutFreeHolesStopsInsteadOfSpinning) {
    MoleRules rules(level(1, 4, 0), script({6, 0}));
    // Only hole 6 is in: the first mole takes it, the rest of the wave has nowhere to go.
    const auto picks = rules.pickWave([](int h) { return h != 6; });
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(picks[0].hole, 6);
    // More than 8 moles a wave are cut to 8.
    MoleRules big(level(5, 12, 0), script({0, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8, 0, 9, 0}));
    EXPECT_EQ(big.pickWave([](int) { return false; }).size(), 8u);
}

TEST_F(MoleRulesTest, AHatTakesAPointAwayButNeverBelowZero) {
    MoleRules rules(level(2, 3, 1), script({}));
    const struct {
        bool hat;
        int after;
    } hits[] = {{true, 0}, {false, 1}, {false, 2}, {true, 1}, {true, 0}, {true, 0}, {false, 1}};
    for (const auto& h : hits) EXPECT_EQ(rules.hit(h.hat), h.after);
    EXPECT_EQ(rules.hits(), 1);
}

TEST_F(MoleRulesTest, TheClockEndsTheLevelWithAWinAtExactlyTheTarget) {
    const struct {
        int hits, remain;
        MoleRules::Outcome outcome;
    } cases[] = {{10, 1, MoleRules::Outcome::Playing}, {0, 5, MoleRules::Outcome::Playing},
                 {10, 0, MoleRules::Outcome::Won},     {11, 0, MoleRules::Outcome::Won},
                 {9, 0, MoleRules::Outcome::Lost},     {0, -1, MoleRules::Outcome::Lost}};
    for (const auto& c : cases) {
        MoleRules rules(level(1, 2, 0, 10), script({}));
        for (int i = 0; i < c.hits; ++i) rules.hit(false);
        EXPECT_EQ(rules.judge(c.remain), c.outcome) << c.hits << " hits, " << c.remain << " s left";
    }
}

TEST_F(MoleRulesTest, TouchesBelowAMolesVisibleLineMiss) {
    // A 200-point mole hidden at y 220 (layout 450): its visible line is 220 + 230 - 100 + 20 = 370.
    EXPECT_TRUE(MoleRules::isTouchVisible(370.0f, 220.0f, 200.0f));
    EXPECT_TRUE(MoleRules::isTouchVisible(370.9f, 220.0f, 200.0f));
    EXPECT_FALSE(MoleRules::isTouchVisible(369.9f, 220.0f, 200.0f));
    EXPECT_FALSE(MoleRules::isTouchVisible(300.0f, 220.0f, 200.0f));
}

TEST_F(MoleRulesTest, AMissingRowGivesAQuietLevel) {
    MoleRules rules(MoleRules::levelOf(3, nullptr), script({}));
    EXPECT_EQ(rules.level().levelId, 3);
    EXPECT_EQ(rules.level().molesPerWave, 0);
    EXPECT_TRUE(rules.pickWave([](int) { return false; }).empty());
    EXPECT_FLOAT_EQ(rules.riseTime(), 0.0f);
}

}  // namespace
