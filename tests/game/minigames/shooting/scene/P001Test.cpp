// The shooting gallery on the mini-game frame, entered from the hub and
// played through real touches on the manual clock: each level on its stage
// with its music, the level's end reaching the frame's pop-up (a win with
// exactly the needed hits, a loss with one fewer), and the frame's pause
// holding every target, look, break and the release tick where they were;
// the play-test harness playing the game with its bot.
// The rules on a bare stage are the gallery's own tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/render/text/Label.h"
#include "engine/skeleton/AnimationState.h"
#include "framework/QXSprite.h"
#include "framework/skeleton/QXSkeletonAnimation.h"
#include "game/config/ShootingModel.h"
#include "game/minigames/shooting/EnemySprite.h"
#include "game/minigames/shooting/P001.h"
#include "game/minigames/shooting/ShootingBot.h"
#include "game/minigames/shooting/ShootingGallery.h"
#include "game/playtest/Playtest.h"
#include "tests/game/frame/FrameFixture.h"
#include "widgets/toolbar/VNPopupMenu.h"

namespace {

constexpr float kRadians = 0.017453292f;

class P001Test : public tp_frame_test::FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        P001::registerScene();
        for (const char* file : {"sound/gun.mp3", "sound/cork1.mp3", "sound/enemy.mp3"}) QXUtils::addEffectOnce(file);
    }

    // Enters level `level` from the hub and waits until play has begun.
    void play(int level) {
        visit(GAME_SHOOTING, level, 15);
        director().replaceScene(P001::scene());
        frames(1);
        seconds(0.6);
        if (shooting() && shooting()->getStartPrompt() && shooting()->getStartPrompt()->isShowing()) {
            tapNode(keyOf(shooting()->getStartPrompt(), "frame001_01"));
        }
        for (int i = 0; i < 600 && shooting() && !shooting()->isPlaying(); ++i) frames(1);
        ASSERT_NE(shooting(), nullptr);
        ASSERT_NE(gallery(), nullptr);
        ASSERT_TRUE(shooting()->isPlaying());
    }
    P001* shooting() { return dynamic_cast<P001*>(findFrame(director().getRunningScene())); }
    ShootingGallery* gallery() { return shooting() ? shooting()->getGallery() : nullptr; }
    QXLayerJson* stage() { return shooting()->getSceneJson(); }
    std::string label(const char* key) {
        eng::Label* l = stage()->getSubLabelByKey(key);
        return l ? l->getString() : "(none)";
    }
    std::vector<QXSprite*> targets() {
        std::vector<QXSprite*> out;
        for (eng::Node* child : stage()->getChildren())
            if (auto* t = dynamic_cast<QXSprite*>(child); t && child->getTag() >= ShootingGallery::kTargetTagOffset)
                out.push_back(t);
        return out;
    }
    // In the window: the middle of the strip a pop-up shows above its hiding
    // line once it has risen all the way.
    eng::Vec2 risenStrip(QXSprite* target) {
        const float a = target->getRotation() * kRadians;
        const eng::Vec2 up(std::sin(a), std::cos(a));
        const float h = target->getContentSize().height;
        const float strip = std::min(h, ShootingGallery::kRiseDistance);
        const eng::Vec2 middle =
            target->getSavedPosition() + up * (ShootingGallery::kRiseDistance + h * 0.5f - strip * 0.5f);
        return stage()->convertToWorldSpace(middle);
    }
    // Plays a pop-up level to its end with real taps: the first `hits`
    // targets released are each shot once it has risen. Answers what the
    // frame had made of the level when the last of those taps had landed.
    PBase::Outcome shootFirst(int hits) {
        std::set<eng::Node*> seen;
        std::map<eng::Node*, int> due;  // target -> frames until its tap
        int tapped = 0;
        PBase::Outcome atLastTap = PBase::Outcome::None;
        const float rise = gallery()->getLevelRow()->getPopupTime();
        for (int frame = 0; frame < 60 * 120 && shooting()->getOutcome() == PBase::Outcome::None; ++frame) {
            frames(1);
            for (QXSprite* t : targets()) {
                if (!seen.insert(t).second || static_cast<int>(due.size()) >= hits) continue;
                due[t] = static_cast<int>(std::lround((rise + 0.1f) * 60.0f));
            }
            for (auto& [t, wait] : due) {
                if (wait < 0 || --wait > 0) continue;
                wait = -1;
                const eng::Vec2 at = risenStrip(static_cast<QXSprite*>(t));
                tap(at.x, at.y);
                if (++tapped == hits) atLastTap = shooting()->getOutcome();
            }
        }
        return atLastTap;
    }
    int adRequests(int action) const { return static_cast<int>(host.requestsFor(action).size()); }
};

TEST_F(P001Test, EachLevelOpensOnItsThemesStageWithItsMusicAndPlayBeginsWithATarget) {
    struct Case {
        int level;
        const char* layout;
        int music;
        int adsRemoved;
    };
    const Case cases[] = {{1, "game/shooting_desert.json", 8, 0},
                          {3, "game/shooting_ocean.json", 7, 0},
                          {5, "game/shooting_space.json", 6, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        const int removedBefore = adRequests(kQXActionRemoveAds);
        play(c.level);
        EXPECT_EQ(shooting()->getGameNo(), 1);
        EXPECT_FALSE(shooting()->getHasClock());
        EXPECT_EQ(gallery()->getTheme().layoutFile, c.layout);
        EXPECT_EQ(gallery()->getLayout(), stage());
        EXPECT_EQ(Common::getBgMusicIndex(), c.music);
        ShootingModel* row = gallery()->getLevelRow();
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(label("l_number"), std::to_string(c.level));
        EXPECT_EQ(label("n_number"), std::to_string(row->getHitsNeeded()));
        EXPECT_EQ(label("h_number"), "0");
        EXPECT_EQ(static_cast<int>(gallery()->getActiveAnchors().size()), row->getAnchorCount());
        // The first target comes out on play's first frame; the gun idles.
        frames(1);
        EXPECT_EQ(gallery()->getSpawnedCount(), 1);
        EXPECT_EQ(targets().size(), 1u);
        EXPECT_EQ(gallery()->getGunSkeleton()->getPlayingAnimationName(0), "daiji");
        EXPECT_EQ(adRequests(kQXActionRemoveAds) - removedBefore, c.adsRemoved);
    }
}

TEST_F(P001Test, TheLevelsEndBringsTheFramesPopUpWinningWithExactlyTheNeededHitsAndLosingWithOneFewer) {
    struct Case {
        int extra;  // hits beyond those needed
        PBase::Outcome outcome;
    };
    for (const Case c : {Case{0, PBase::Outcome::Won}, Case{-1, PBase::Outcome::Lost}}) {
        SCOPED_TRACE(c.extra);
        play(1);
        const int needed = gallery()->getLevelRow()->getHitsNeeded();
        // The hits alone decide nothing while targets are still to come.
        EXPECT_EQ(shootFirst(needed + c.extra), PBase::Outcome::None);
        ASSERT_TRUE(gallery()->isGameOver());
        EXPECT_EQ(gallery()->getHitCount(), needed + c.extra);
        EXPECT_EQ(gallery()->getFinishedCount(), gallery()->getLevelRow()->getTargetCount());
        EXPECT_EQ(label("h_number"), std::to_string(needed + c.extra));
        EXPECT_EQ(shooting()->getOutcome(), c.outcome);
        VNModalDialog* shown = c.outcome == PBase::Outcome::Won ? shooting()->getSuccessPrompt() : shooting()->getFailurePrompt();
        VNModalDialog* other = c.outcome == PBase::Outcome::Won ? shooting()->getFailurePrompt() : shooting()->getSuccessPrompt();
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->isShowing());
        EXPECT_EQ(other, nullptr);
        if (c.outcome == PBase::Outcome::Won) {
            EXPECT_EQ(labelOf(shown, "nextLevel"), "LV.2");
        } else {
            EXPECT_EQ(labelOf(shown, "money"), "7");  // half the admission
        }
        // Taps on the stopped stage shoot no more.
        const int shots = effects("gun");
        tap(512, 300);
        frames(1);
        EXPECT_EQ(effects("gun"), shots);
    }
}

TEST_F(P001Test, TheMenusPauseHoldsEveryTargetLookAndBreakAndTheResumeGoesOnFromThere) {
    play(5);
    // Into play with targets on their way, a travelling one just shot.
    seconds(1.0);
    QXSprite* shot = nullptr;
    eng::Vec2 at;
    for (int i = 0; i < 600 && !shot; ++i) {
        frames(1);
        if (targets().size() < 3) continue;
        for (QXSprite* t : targets()) {
            at = stage()->convertToWorldSpace(t->getPosition());
            if (!dynamic_cast<EnemySprite*>(t) && at.x > 150 && at.x < 874 && at.y > 150 && at.y < 618) shot = t;
        }
    }
    ASSERT_NE(shot, nullptr);
    tap(at.x, at.y);
    frames(2);
    ASSERT_EQ(gallery()->getHitCount(), 1);
    QXSkeletonAnimation* board = gallery()->getLastBreak();
    ASSERT_NE(board, nullptr);

    struct Held {
        eng::WeakRef<eng::Node> node;
        eng::Vec2 position;
        float lookTime = -1.0f;
    };
    auto trackTime = [](QXSkeletonAnimation* s, int track) {
        const eng::TrackEntry* e = s ? s->state().getCurrent(track) : nullptr;
        return e ? e->trackTime() : -1.0f;
    };
    std::vector<Held> held;
    for (QXSprite* t : targets()) {
        if (!t->isVisible()) continue;  // the one shot
        auto* look = t->getChildren().empty() ? nullptr : dynamic_cast<QXSkeletonAnimation*>(t->getChildren()[0]);
        held.push_back({t, t->getPosition(), trackTime(look, 0)});
    }
    ASSERT_GE(held.size(), 2u);
    const int spawned = gallery()->getSpawnedCount();
    const int finished = gallery()->getFinishedCount();
    const float breakTime = trackTime(board, 2);
    const float gunTime = trackTime(gallery()->getGunSkeleton(), 0);
    const int adsShown = adRequests(kQXActionShowAds), adsHidden = adRequests(kQXActionHideAds);

    tapNode(shooting()->getPopupMenu()->getItemByTag(PBase::kTagMenu));  // the menu opens: paused
    ASSERT_TRUE(shooting()->isGamePaused());
    EXPECT_EQ(adRequests(kQXActionShowAds), adsShown + 1);  // level 5 shows the banner while paused
    seconds(3.0);
    EXPECT_EQ(gallery()->getSpawnedCount(), spawned);
    EXPECT_EQ(gallery()->getFinishedCount(), finished);
    EXPECT_FLOAT_EQ(trackTime(board, 2), breakTime);
    EXPECT_FLOAT_EQ(trackTime(gallery()->getGunSkeleton(), 0), gunTime);
    for (const Held& h : held) {
        auto* t = static_cast<QXSprite*>(h.node.get());
        ASSERT_NE(t, nullptr) << "a target left the stage while paused";
        EXPECT_EQ(t->getPosition(), h.position);
        if (h.lookTime >= 0.0f) {
            auto* look = static_cast<QXSkeletonAnimation*>(t->getChildren()[0]);
            EXPECT_FLOAT_EQ(trackTime(look, 0), h.lookTime);
        }
    }

    tapNode(shooting()->getPopupMenu()->getItemByTag(PBase::kTagMenu));  // closed again: play goes on
    ASSERT_FALSE(shooting()->isGamePaused());
    EXPECT_EQ(adRequests(kQXActionHideAds), adsHidden + 1);
    // One frame on, everything has moved on by one frame's worth from where it was.
    for (const Held& h : held) {
        auto* t = static_cast<QXSprite*>(h.node.get());
        ASSERT_NE(t, nullptr);
        EXPECT_LT(t->getPosition().distance(h.position), 30.0f);
    }
    EXPECT_GT(trackTime(board, 2), breakTime);
    EXPECT_LT(trackTime(board, 2), breakTime + 0.1f);
    seconds(1.0);
    EXPECT_GT(gallery()->getSpawnedCount(), spawned);
    EXPECT_GT(gallery()->getFinishedCount(), finished);  // the break has ended
    bool moved = false;
    for (const Held& h : held)
        if (eng::Node* t = h.node.get()) moved = moved || t->getPosition() != h.position;
    EXPECT_TRUE(moved);
}

TEST_F(P001Test, TheHarnessesBotWinsTheFirstLevelAndLosesItWhenItNeverGetsToTap) {
    ShootingBot::registerGame();
    const tp::playtest::GameEntry* game = tp::playtest::findGame("shooting");
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->gameType, GAME_SHOOTING);
    tp::playtest::Options options;
    options.level = 1;
    options.runs = 2;
    options.seed = 3;
    options.skill = {250.0, 8.0};
    for (const tp::playtest::RunResult& r : tp::playtest::play(*game, options)) {
        EXPECT_TRUE(r.won) << r.run;
        EXPECT_GE(r.score, 6) << r.run;
        EXPECT_LT(r.seconds, 60.0) << "the level ended on its own, the menu untouched";
    }
    options.runs = 1;
    options.skill.reactionMs = 100000.0;
    const std::vector<tp::playtest::RunResult> slow = tp::playtest::play(*game, options);
    ASSERT_EQ(slow.size(), 1u);
    EXPECT_FALSE(slow[0].won);
    EXPECT_EQ(slow[0].score, 0);
}

}  // namespace
