// The mole-attack scene on the frame, through real touches on the manual
// clock: the level's labels, the clock ending the level with a win at exactly
// the target and a loss one below it, and the frame's pause keeping every
// mole where it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/render/text/Label.h"
#include "framework/QXSprite.h"
#include "game/minigames/moleattack/MoleGarden.h"
#include "game/minigames/moleattack/P004.h"
#include "tests/game/frame/FrameFixture.h"

namespace {

class P004Test : public tp_frame_test::FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        P004::registerScene();
        for (const char* file : {"sound/hamster.mp3", "sound/hamster2.mp3", "sound/laugh.mp3"}) QXUtils::addEffectOnce(file);
    }
    // Enters level `level` from the hub and waits until play has begun.
    void play(int level) {
        visit(GAME_MOLE_ATTACK, level, 0);
        director().replaceScene(P004::scene());
        frames(1);
        seconds(0.6);
        if (mole() && mole()->getStartPrompt() && mole()->getStartPrompt()->isShowing()) {
            tapNode(keyOf(mole()->getStartPrompt(), "frame001_01"));
        }
        for (int i = 0; i < 600 && mole() && !mole()->isPlaying(); ++i) frames(1);
        ASSERT_NE(mole(), nullptr);
        ASSERT_TRUE(mole()->isPlaying());
    }
    P004* mole() { return dynamic_cast<P004*>(findFrame(director().getRunningScene())); }
    std::string label(const char* key) {
        eng::Label* l = mole()->getSceneJson()->getSubLabelByKey(key);
        return l ? l->getString() : "(none)";
    }
    // Taps the first risen plain mole, if any; true when it tapped.
    bool tapAPlainMole() {
        for (const auto& hole : mole()->getGarden()->holes()) {
            QXSprite* m = hole.mole.get();
            if (m->getTag() != MoleGarden::kTagOut || !m->isClickAble() || m->getSpriteFileName() != MoleGarden::kPlainImage) continue;
            const eng::Vec2 up = m->getSavedPosition() + eng::Vec2{0, MoleRules::kHiddenDrop};
            if (m->getPositionY() < up.y - 60.0f) continue;  // not high enough yet
            const eng::Vec2 world = m->getParent()->convertToWorldSpace({up.x, up.y - 30.0f});
            tap(world.x, world.y);
            return true;
        }
        return false;
    }
    // Plays until the level ends, hitting plain moles while the count is under `hits`.
    void playTo(int hits) {
        for (int i = 0; i < 60 * 60 && !mole()->isGameOver(); ++i) {
            if (mole()->getHitCount() < hits) tapAPlainMole();
            frames(1);
        }
    }
};

TEST_F(P004Test, TheLabelsShowTheLevelItsTargetAndTheHits) {
    play(2);
    EXPECT_EQ(mole()->getGameNo(), 4);
    EXPECT_EQ(label("l_number"), "2");
    EXPECT_EQ(label("n_number"), "26");
    EXPECT_EQ(label("h_number"), "0");
    EXPECT_EQ(mole()->getGarden()->holes().size(), 9u);
}

TEST_F(P004Test, TheClockEndsTheLevelWithAWinAtExactlyTheTarget) {
    play(1);
    playTo(10);
    ASSERT_TRUE(mole()->isGameOver());
    EXPECT_EQ(mole()->getHitCount(), 10);
    EXPECT_EQ(mole()->getRemainTime(), 0);
    EXPECT_EQ(mole()->getOutcome(), PBase::Outcome::Won);
    ASSERT_NE(mole()->getSuccessPrompt(), nullptr);
}

TEST_F(P004Test, OneHitShortOfTheTargetLosesWhenTheClockRunsOut) {
    play(1);
    playTo(9);
    ASSERT_TRUE(mole()->isGameOver());
    EXPECT_EQ(mole()->getHitCount(), 9);
    EXPECT_EQ(mole()->getOutcome(), PBase::Outcome::Lost);
    ASSERT_NE(mole()->getFailurePrompt(), nullptr);
}

TEST_F(P004Test, PauseAndResumeKeepEveryMoleWhereItWas) {
    play(3);
    // Into the second wave, with moles on their way.
    seconds(2.0);
    std::vector<float> before;
    for (const auto& hole : mole()->getGarden()->holes()) before.push_back(hole.mole->getPositionY());
    const int clock = mole()->getRemainTime();
    mole()->pauseGame(true, true);
    seconds(3.0);
    EXPECT_EQ(mole()->getRemainTime(), clock);
    const auto& holes = mole()->getGarden()->holes();
    for (size_t i = 0; i < holes.size(); ++i) EXPECT_FLOAT_EQ(holes[i].mole->getPositionY(), before[i]) << holes[i].key;
    mole()->resumeGame();
    seconds(2.0);
    bool moved = false;
    for (size_t i = 0; i < holes.size(); ++i) moved = moved || holes[i].mole->getPositionY() != before[i];
    EXPECT_TRUE(moved) << "the waves go on after the resume";
}

}  // namespace
