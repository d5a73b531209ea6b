// The frame's flow, levels and rewards, played on the frame's test game: the
// start prompt and countdown, the end-of-level pop-ups, replays and their
// price, the next level, the rewards taken to the hub and the analytics.
#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/render/particles/ParticleSystem.h"
#include "engine/render/text/Label.h"
#include "framework/skeleton/QXSkeletonAnimation.h"
#include "tests/game/frame/FrameFixture.h"

namespace tp_frame_test {
namespace {

using Events = std::vector<std::string>;

// Drives the game from the outside: a test sets level, admission and jump type through the
// fixture, lets frames run until play starts, reports a win or a loss directly, and taps pop-up
// buttons by their layout keys. What it then checks is the state left behind: ConfigManager's
// counters, the stored coins, the recorded sounds and the analytics sent to the recording host.
// Replays and next levels replace the scene, so game() is looked up again after a jump instead of
// being kept in a pointer.
class FrameFlowTest : public FrameFixture {
protected:
    // Wins the level that is playing and waits for the pop-up.
    void win() {
        // A failed ASSERT here returns from this helper only; the calling test carries on with its
        // next line.
        ASSERT_NE(game(), nullptr);
        game()->showGameSuccessPropmt();
        seconds(0.6);
    }
    void lose() {
        ASSERT_NE(game(), nullptr);
        game()->showGameFailurePropmt();
        seconds(0.6);
    }
    // Expected payouts are read from the same config the game uses, so the tests check which level
    // is paid, not a fixed amount.
    int reward(int level) { return config()->getRewardFromConfig(level, GAME_SHOOTING); }
};

// The price is admission * (n + 1) / 2 in whole coins, n being the replays already bought: for 15,
// n = 0 gives 7, n = 2 gives 45 / 2 = 22, and n = 11 gives 90, which is 6 * 15. From n = 12 on the
// cap holds it at 90.
TEST_F(FrameFlowTest, ReplayPriceIsHalfTheAdmissionMoreEachTimeUpToSixAdmissions) {
    visit(GAME_SHOOTING, 1, 15);
    enter();
    ASSERT_NE(game(), nullptr);
    const std::vector<int> expected = {7, 15, 22, 30, 37, 45, 52, 60, 67, 75, 82, 90, 90, 90, 90};
    for (size_t n = 0; n < expected.size(); ++n) {
        // Setting the counter directly stands in for buying n replays, so no coins or scene
        // changes are involved.
        config()->setAgainPlayGameTime(static_cast<int>(n));
        EXPECT_EQ(game()->getAdmissionFromConfig(), expected[n]) << "replays bought: " << n;
    }
    config()->setGameAdmission(0);
    // 40 lies far beyond the point where the cap applies, so a free game is seen to stay free on
    // both sides of it.
    for (int n : {0, 1, 5, 40}) {
        config()->setAgainPlayGameTime(n);
        EXPECT_EQ(game()->getAdmissionFromConfig(), 0) << "free admission, replays bought: " << n;
    }
}

TEST_F(FrameFlowTest, FirstEntryShowsTheStartPromptLaterEntriesTheCountdown) {
    visit(GAME_SHOOTING, 1, 15);
    enter();
    ASSERT_NE(game(), nullptr);
    EXPECT_TRUE(game()->getCurtain()->isVisible()) << "the curtain opens on entry from the hub";
    // 36 frames, enough for the curtain to finish opening and hide itself; the prompt is up by
    // then and keeps the game paused.
    seconds(0.6);
    EXPECT_FALSE(game()->getCurtain()->isVisible());
    ASSERT_NE(game()->getStartPrompt(), nullptr);
    EXPECT_TRUE(game()->getStartPrompt()->isShowing());
    EXPECT_TRUE(game()->isGamePaused());
    EXPECT_FALSE(game()->getCountdownSkeleton()->isVisible());
    EXPECT_TRUE(keyOf(game()->getStartPrompt(), "shooting")->isVisible()) << "game 1's art";
    EXPECT_TRUE(keyOf(game()->getStartPrompt(), "shooting_animal")->isVisible());
    EXPECT_FALSE(keyOf(game()->getStartPrompt(), "whacAMole")->isVisible());

    tapNode(startButton());
    EXPECT_TRUE(game()->getCountdownSkeleton()->isVisible()) << "the tap starts the countdown";
    EXPECT_FALSE(game()->isPlaying());
    // Bounded at 600 frames, ten seconds at 60 a second, so a countdown that never ends fails the
    // next check instead of hanging the test.
    for (int i = 0; i < 600 && !game()->isPlaying(); ++i) frames(1);
    EXPECT_TRUE(game()->isPlaying());
    EXPECT_FALSE(game()->isGamePaused());
    EXPECT_EQ(game()->getStartCount(), 1);

    // The next visit: the countdown at once, no prompt.
    visit(GAME_SHOOTING, 1, 15);
    // This builds a new scene, so the skipped prompt shows that the first-play flag outlives the
    // scene that set it.
    enter();
    seconds(0.6);
    EXPECT_TRUE(game()->getStartPrompt() == nullptr || !game()->getStartPrompt()->isShowing());
    EXPECT_TRUE(game()->getCountdownSkeleton()->isVisible());
    EXPECT_TRUE(game()->isGamePaused());

    // A replay: no curtain, the countdown from the first frame.
    config()->setJumpType(JUMP_REPLAY_OR_NEXT);
    // enter() runs a single frame, so the countdown has to be visible without any wait for a
    // curtain.
    enter();
    EXPECT_FALSE(game()->getCurtain()->isVisible());
    EXPECT_TRUE(game()->getCountdownSkeleton()->isVisible());
    EXPECT_TRUE(PBase::isFirstPlay(GAME_MOLE_ATTACK)) << "each game type has its own flag";
}

TEST_F(FrameFlowTest, LevelFiveShowsCompleteAllWithFireworksAndPaysLevelFive) {
    visit(GAME_SHOOTING, 5, 15);
    enterAndPlay();
    win();
    ASSERT_NE(game()->getCompleteAllLevelPrompt(), nullptr);
    EXPECT_TRUE(game()->getCompleteAllLevelPrompt()->isShowing());
    EXPECT_EQ(game()->getSuccessPrompt(), nullptr) << "never the success pop-up";
    EXPECT_EQ(labelOf(game()->getCompleteAllLevelPrompt(), "money"), std::to_string(reward(5)));
    int fireworks = 0;
    // Counts direct children of the game only; particle systems nested deeper would not be found.
    for (eng::Node* child : game()->getChildren()) fireworks += dynamic_cast<eng::ParticleSystem*>(child) != nullptr;
    EXPECT_EQ(fireworks, PBase::kFireworkCount);
    EXPECT_EQ(effects("fire"), 1);
    // win() has already waited 0.6 s, so this brings the total to 1.1 s, just past the one-second
    // delay of the sound.
    seconds(0.5);
    EXPECT_EQ(effects("win"), 1) << "one second after the pop-up";

    // Cleared before the tap so that the amount found afterwards can only come from taking the
    // reward.
    config()->setGameRewardOnce(0);
    tapNode(keyOf(game()->getCompleteAllLevelPrompt(), "ok"));
    EXPECT_EQ(config()->getGameRewardOnce(), reward(5));
    EXPECT_TRUE(config()->getGameComplete());
    EXPECT_EQ(events(), (Events{"gameLevel,shooting_5", "gameLevelReal,shooting_5"}));
    seconds(0.8);
    EXPECT_EQ(hubEntries, 1) << "the curtain closed and the loading scene came";
    EXPECT_NE(dynamic_cast<HubStandIn*>(director().getRunningScene()), nullptr);
    EXPECT_EQ(config()->getJumpType(), JUMP_GAME_TO_HUB);
}

// Two wins are passed up with "challenge" and the third is taken with "no", so a payout that added
// up the levels, or used the next level's amount, would show.
TEST_F(FrameFlowTest, LevelThreeWinTakenPaysLevelThreeOnly) {
    visit(GAME_SHOOTING, 1, 15);
    config()->setGameRewardOnce(0);
    enterAndPlay();
    for (int level = 1; level <= 2; ++level) {
        win();
        ASSERT_NE(game()->getSuccessPrompt(), nullptr);
        EXPECT_EQ(labelOf(game()->getSuccessPrompt(), "level"), "LV." + std::to_string(level));
        EXPECT_EQ(labelOf(game()->getSuccessPrompt(), "nextLevel"), "LV." + std::to_string(level + 1));
        // The success pop-up advertises the next level's reward: after winning level 1 it shows
        // reward(2), not reward(1).
        EXPECT_EQ(labelOf(game()->getSuccessPrompt(), "money"), std::to_string(reward(level + 1)));
        tapNode(keyOf(game()->getSuccessPrompt(), "challenge"));
        seconds(1.0);  // the fade to the same game
        for (int i = 0; i < 600 && !game()->isPlaying(); ++i) frames(1);
        ASSERT_EQ(config()->getLevelId(), level + 1);
    }
    EXPECT_EQ(config()->getGameRewardOnce(), 0) << "moving on pays nothing";
    win();
    tapNode(keyOf(game()->getSuccessPrompt(), "no"));
    // tapNode has run just one frame, so the accept dialog may not exist yet or may exist hidden;
    // both count as not shown.
    EXPECT_EQ(game()->getAcceptRewardDialog() == nullptr || !game()->getAcceptRewardDialog()->isShowing(), true);
    seconds(0.9);
    ASSERT_NE(game()->getAcceptRewardDialog(), nullptr);
    EXPECT_TRUE(game()->getAcceptRewardDialog()->isShowing()) << "0.8 s after the success pop-up closed";
    EXPECT_EQ(labelOf(game()->getAcceptRewardDialog(), "level"), "LV.3");
    EXPECT_EQ(labelOf(game()->getAcceptRewardDialog(), "money"), std::to_string(reward(3)));
    seconds(0.5);
    tapNode(keyOf(game()->getAcceptRewardDialog(), "ok"));
    EXPECT_EQ(config()->getGameRewardOnce(), reward(3));
    EXPECT_TRUE(config()->getGameComplete());
    // gameLevel is sent for each level won, gameLevelReal just for the level whose reward is
    // taken.
    EXPECT_EQ(events(), (Events{"gameLevel,shooting_1", "gameLevel,shooting_2", "gameLevel,shooting_3",
                                "gameLevelReal,shooting_3"}));
}

// Two counters are told apart here: getAgainTimeEachLevel starts again at 0 with a new level,
// while the count behind the price runs on through the visit. The coins go 150 - 7 = 143, then 143
// - 15 = 128.
TEST_F(FrameFlowTest, ReplaysKeepTheLevelNextLevelResetsItsReplaysNotTheVisitsPrice) {
    setGold(150);
    visit(GAME_SHOOTING, 2, 15);
    enterAndPlay();
    lose();
    ASSERT_NE(game()->getFailurePrompt(), nullptr);
    EXPECT_EQ(labelOf(game()->getFailurePrompt(), "money"), "7");
    tapNode(keyOf(game()->getFailurePrompt(), "yes"));
    EXPECT_EQ(Gold::getTotalGold(), 143);
    EXPECT_EQ(config()->getLevelId(), 2);
    EXPECT_EQ(config()->getAgainTimeEachLevel(), 1);
    EXPECT_EQ(config()->getJumpType(), JUMP_REPLAY_OR_NEXT);
    seconds(1.0);
    for (int i = 0; i < 600 && !game()->isPlaying(); ++i) frames(1);
    lose();
    EXPECT_EQ(labelOf(game()->getFailurePrompt(), "money"), "15");
    tapNode(keyOf(game()->getFailurePrompt(), "yes"));
    EXPECT_EQ(Gold::getTotalGold(), 128);
    EXPECT_EQ(config()->getAgainTimeEachLevel(), 2);
    seconds(1.0);
    for (int i = 0; i < 600 && !game()->isPlaying(); ++i) frames(1);
    win();
    tapNode(keyOf(game()->getSuccessPrompt(), "challenge"));
    EXPECT_EQ(config()->getLevelId(), 3);
    EXPECT_EQ(config()->getAgainTimeEachLevel(), 0);
    EXPECT_EQ(Gold::getTotalGold(), 128) << "the next level is free";
    seconds(1.0);
    for (int i = 0; i < 600 && !game()->isPlaying(); ++i) frames(1);
    lose();
    // Two replays were bought on level 2, so the price is 15 * 3 / 2 = 22 although level 3 has had
    // none; a per-level price would be 7 again.
    EXPECT_EQ(labelOf(game()->getFailurePrompt(), "money"), "22") << "the visit's third replay";
    // The three losses add no event of their own. The gameContinue entry goes with the level that
    // needed replays; wins without a replay in the other tests send none.
    EXPECT_EQ(events(), (Events{"gameLevel,shooting_2", "gameContinue,shooting_2_2"}));
}

TEST_F(FrameFlowTest, TooFewCoinsForAReplayChangeNothingAndThePopUpStays) {
    setGold(1);
    visit(GAME_SHOOTING, 1, 15);
    enterAndPlay();
    lose();
    // The hidden purse refills 5 coins on its first tick: still short of the 7 a replay costs.
    const int coins = Gold::getTotalGold();
    // Guards the premise: with 7 coins or more the replay would be bought and the checks below
    // would test something else.
    ASSERT_LT(coins, 7);
    eng::Node* yes = keyOf(game()->getFailurePrompt(), "yes");
    tapNode(yes);
    ASSERT_FALSE(host.requestsFor(kQXActionShowMessage).empty());
    EXPECT_EQ(host.requestsFor(kQXActionShowMessage).back().argument, PBase::kNoCoinsMessage);
    EXPECT_EQ(Gold::getTotalGold(), coins);
    EXPECT_EQ(config()->getAgainPlayGameTime(), 0);
    EXPECT_TRUE(game()->getFailurePrompt()->isShowing());
    EXPECT_TRUE(QXBase::convertToQXBase(yes)->isEnabled()) << "the button can be pressed again";
    // The refused purchase must leave the pop-up usable, so the same one is now used to leave for
    // the hub.
    tapNode(keyOf(game()->getFailurePrompt(), "no"));
    seconds(0.8);
    EXPECT_EQ(hubEntries, 1);
    EXPECT_EQ(config()->getGameRewardOnce(), 0) << "leaving after a loss pays nothing";
}

// Success and failure are each reported twice in a row without a frame in between. The second call
// must keep the existing dialog, which the pointer comparison shows, and must not send the
// analytics event again.
TEST_F(FrameFlowTest, EndReportedTwiceShowsOnePopUp) {
    visit(GAME_SHOOTING, 1, 15);
    enterAndPlay();
    game()->showGameSuccessPropmt();
    VNModalDialog* first = game()->getSuccessPrompt();
    game()->showGameSuccessPropmt();
    EXPECT_EQ(game()->getSuccessPrompt(), first);
    // A loss reported after a win still builds its own pop-up, which is why the count below
    // includes both.
    game()->showGameFailurePropmt();
    VNModalDialog* failure = game()->getFailurePrompt();
    game()->showGameFailurePropmt();
    EXPECT_EQ(game()->getFailurePrompt(), failure);
    int dialogs = 0;
    for (eng::Node* child : game()->getChildren()) dialogs += dynamic_cast<VNModalDialog*>(child) != nullptr;
    EXPECT_EQ(dialogs, 2 + 1) << "success, failure and the start prompt built with the scene";
    EXPECT_EQ(events(), Events{"gameLevel,shooting_1"});
}

TEST_F(FrameFlowTest, LeavingTheSceneStopsEveryEffect) {
    visit(GAME_SHOOTING, 1, 15);
    enterAndPlay();
    // Drops what was recorded on entry and during play, so a stop counted below belongs to leaving
    // the scene.
    audio->clearRecords();
    director().replaceScene(eng::Scene::create());
    frames(1);
    int stops = 0;
    for (const auto& r : audio->records()) stops += r.call == eng::RecordingAudioBackend::Call::StopAllEffects;
    // At least one, since the exact number of stop calls is not part of what is checked.
    EXPECT_GE(stops, 1);
}

}  // namespace
}  // namespace tp_frame_test
