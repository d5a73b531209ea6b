// The purse under SIGKILL: a child process pays rewards of 20 coins into a
// coin display, frame after frame (2, 2, 2, 2, 2, 2, 8 each), and is killed at
// a random moment. The count read back must be one the child went through:
// the count it started from, or that plus whole rewards plus whole steps,
// never less than what the previous attempt left.
#include <gtest/gtest.h>

#include <functional>

#include "tests/engine/io/KillWhileWriting.h"
#include "tests/game/gold/GoldFixture.h"

namespace tp_gold_test {
namespace {

constexpr int kReward = 20;

// Whether a run of rewards from `start` goes through `count`: whole rewards,
// then up to six steps of 2 (the seventh step completes a reward).
bool wentThrough(int start, int count) {
    if (count < start) return false;
    const int rest = (count - start) % kReward;
    const int step = kReward / Gold::kRewardSteps;
    return rest % step == 0 && rest / step < Gold::kRewardSteps;
}

using GoldKillTest = GoldFixture;

TEST_F(GoldKillTest, AKillWhileCoinsArePaidLeavesACountThePurseWentThrough) {
    Gold::resetTime();
    // The child opens the store itself: a connection must not cross a fork.
    eng::UserDefaults::instance().close();
    int last = Gold::kDefaultGold;
    tp::testing::killAtRandomMoments(
        8, 80000,
        [&](const std::function<void()>& ready) {
            eng::UserDefaults::instance().open(storePath());
            Gold* gold = addDisplay();
            if (!gold) ::_exit(4);
            ready();
            for (;;) {
                gold->creatNewGoldPlayAni(kReward, {100, 100});
                frames(90);  // flight, seven steps and a little rest
            }
        },
        [&](int attempt) {
            eng::UserDefaults store;
            ASSERT_TRUE(store.open(storePath()));
            const int count = store.getInt(Gold::kGoldKey, Gold::kDefaultGold);
            EXPECT_TRUE(wentThrough(last, count)) << "attempt " << attempt << ": " << count << " after " << last;
            EXPECT_GE(count, last) << "coins paid before were lost";
            last = count;
        });
    EXPECT_GT(last, Gold::kDefaultGold) << "the child never paid a coin";
}

}  // namespace
}  // namespace tp_gold_test
