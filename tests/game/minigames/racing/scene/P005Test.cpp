// The animal race on the frame, through real touches on the manual clock
// (the game's random generator is seeded from it, so every run is the same):
// the racer choice and the drawn opponents, the start prompt of the first
// race in the process only, a symbol just inside or just outside the zone,
// the player's speed changing only through the bar, the first racer over
// the line ending the race, and a replay keeping the animal.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/render/text/Label.h"
#include "framework/QXLayer.h"
#include "framework/QXSprite.h"
#include "framework/skeleton/QXSkeletonAnimation.h"
#include "game/minigames/racing/P005.h"
#include "game/minigames/racing/Player.h"
#include "game/minigames/racing/RaceRules.h"
#include "tests/game/frame/FrameFixture.h"

namespace {

class P005Test : public tp_frame_test::FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        P005::registerScene();
    }

    // The program started again: a fresh runtime with the same files, the
    // frame's set-up again and the race registered.
    void nextProcess() {
        director().replaceScene(eng::Scene::create());
        frames(1);
        QXUtils::setHost(previousHost);
        const std::string old = dir;
        restartRuntime();
        FrameFixture::SetUp();
        P005::registerScene();
        std::error_code error;
        std::filesystem::remove_all(old, error);
    }

    P005* race() { return dynamic_cast<P005*>(findFrame(director().getRunningScene())); }

    // The hub picked the race: the scene enters, the curtain opens.
    void enterFromHub(int level) {
        visit(GAME_RACING, level, 15);
        director().replaceScene(P005::scene());
        frames(1);
        seconds(0.6);
    }
    // A replay or the next level with this animal chosen (no prompt, no choice).
    void enterAgain(int level, int animal) {
        config()->setLevelId(level);
        config()->setJumpType(JUMP_REPLAY_OR_NEXT);
        config()->selectedParticipant = animal;
        PBase::setFirstPlay(GAME_RACING, false);
        director().replaceScene(P005::scene());
        frames(1);
    }
    void tapStartPromptIfShown() {
        if (race()->getStartPrompt() && race()->getStartPrompt()->isShowing()) {
            tapNode(keyOf(race()->getStartPrompt(), "frame001_01"));
            seconds(0.6);  // the prompt closes
        }
    }
    void choose(int animal) {
        ASSERT_NE(race()->getChoiceLayer(), nullptr);
        tapNode(race()->getChoiceLayer()->getChildByTag(animal));
    }
    void waitForPlay() {
        for (int i = 0; i < 600 && !race()->isPlaying(); ++i) frames(1);
        ASSERT_TRUE(race()->isPlaying());
    }
    // From the hub to the start of the race with this animal.
    void startRace(int level, int animal) {
        enterFromHub(level);
        tapStartPromptIfShown();
        choose(animal);
        waitForPlay();
    }

    Player* player() { return race()->getPlayerRacer(); }
    std::vector<Player*> opponents() {
        std::vector<Player*> out;
        for (const auto& r : race()->getRacers())
            if (r.get() != player()) out.push_back(r.get());
        return out;
    }
    int animalOf(const Player* racer) {
        for (int i = 1; i <= race::kAnimalCount; ++i)
            if (race()->getFigure(i) == racer->getSprite()) return i;
        return 0;
    }
    eng::Vec2 zoneCentre() { return race()->getActionZone().center(); }
    // The i-th symbol still moving (0 the oldest), or null.
    QXSprite* symbol(size_t i) {
        const auto& s = race()->getMovingSymbols();
        return i < s.size() ? s[i].get() : nullptr;
    }
    // Its x from the zone's centre, in the bar.
    float offset(QXSprite* s) { return s->getPositionX() - zoneCentre().x; }
    float step() { return race()->getSymbolSpeed() / 60.0f; }
    // Frames until the symbol's offset is at most `x` (it runs right to left).
    void runUntil(QXSprite* s, float x) {
        for (int i = 0; i < 60 * 20 && offset(s) > x; ++i) frames(1);
    }
    void tapZone() { tapNode(race()->getZoneButton()); }
    bool taken(QXSprite* s) { return s->getTag() == race::kTappedTag; }
};

TEST_F(P005Test, TheChoiceSetsThePlayersAnimalAndDrawsTheLevelsOpponentsFromTheOthers) {
    struct Case {
        int level, animal;
    };
    const Case cases[] = {{1, 1}, {2, 4}, {3, 5}, {4, 2}, {5, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        enterFromHub(c.level);
        tapStartPromptIfShown();
        // Nothing runs before the choice: no countdown, the bar out of sight.
        EXPECT_TRUE(race()->getChoiceLayer()->isVisible());
        EXPECT_FALSE(race()->getCountdownSkeleton()->isVisible());
        EXPECT_LT(race()->getButtonBar()->getPositionY(), 0.0f);
        seconds(1.0);
        EXPECT_FALSE(race()->isPlaying());
        choose(c.animal);
        EXPECT_EQ(config()->selectedParticipant, c.animal);
        EXPECT_TRUE(race()->getCountdownSkeleton()->isVisible());
        waitForPlay();
        EXPECT_FLOAT_EQ(race()->getButtonBar()->getPositionY(), 0.0f);
        ASSERT_NE(player(), nullptr);
        EXPECT_EQ(animalOf(player()), c.animal);
        EXPECT_EQ(player()->maxSpeed, 520.0f);
        std::set<int> others;
        for (Player* o : opponents()) {
            others.insert(animalOf(o));
            EXPECT_EQ(o->maxSpeed, race::opponentTopSpeed(c.level));
            EXPECT_EQ(o->speed, 0.0f);
        }
        EXPECT_EQ(others.size(), static_cast<size_t>(race::opponentCount(c.level)));
        EXPECT_EQ(others.count(c.animal), 0u);
        EXPECT_EQ(others.count(0), 0u);
        // Racers show their figure and icon, the others neither.
        for (int i = 1; i <= race::kAnimalCount; ++i) {
            const bool in = i == c.animal || others.count(i);
            EXPECT_EQ(race()->getFigure(i)->isVisible(), in) << i;
            EXPECT_EQ(race()->getProgressIcon(i)->isVisible(), in) << i;
        }
        eng::Label* level = dynamic_cast<eng::Label*>(race()->getSceneJson()->getChildByTag(race::kLevelLabelTag));
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->getString(), std::to_string(c.level));
    }
}

TEST_F(P005Test, TheStartPromptComesWithTheFirstRaceOfTheProcessOnly) {
    enterFromHub(1);
    ASSERT_NE(race()->getStartPrompt(), nullptr);
    EXPECT_TRUE(race()->getStartPrompt()->isShowing());
    EXPECT_TRUE(race()->isGamePaused());
    tapNode(keyOf(race()->getStartPrompt(), "frame001_01"));
    EXPECT_FALSE(race()->isGamePaused());
    EXPECT_FALSE(race()->getCountdownSkeleton()->isVisible()) << "the race waits for the choice";

    // Another visit in the same process: straight to the choice.
    enterFromHub(2);
    EXPECT_FALSE(race()->getStartPrompt()->isShowing());
    EXPECT_FALSE(race()->isGamePaused());
    EXPECT_TRUE(race()->getChoiceLayer()->isVisible());

    // The next process asks again.
    nextProcess();
    enterFromHub(1);
    EXPECT_TRUE(race()->getStartPrompt()->isShowing());
}

TEST_F(P005Test, AllStartAtRestAndThePlayerMovesOnlyThroughTheBar) {
    startRace(1, 3);
    const float figureX = race()->getFigure(3)->getPositionX();
    for (const auto& r : race()->getRacers()) {
        EXPECT_EQ(r->speed, 0.0f);
        EXPECT_EQ(r->distance, 0.0f);
    }
    // Six seconds without a tap: the speed-ups go by, the opponents answer
    // them, the player's animal stays where it stood.
    seconds(6.0);
    EXPECT_EQ(player()->speed, 0.0f);
    EXPECT_EQ(player()->distance, 0.0f);
    EXPECT_EQ(race()->getFigure(3)->getPositionX(), figureX);
    for (Player* o : opponents()) EXPECT_GT(o->speed, 0.0f);
    for (const auto& segment : race()->getSpeedSegments()) EXPECT_FALSE(segment->isVisible());
}

TEST_F(P005Test, ASymbolJustOutsideTheZoneIsNotTakenAndJustInsideItIs) {
    enterAgain(1, 2);
    waitForPlay();
    // The first batch is speed-up, speed-up, speed-up, slow-down.
    ASSERT_EQ(race()->getMovingSymbols().size(), 4u);
    const std::vector<eng::RefPtr<QXSprite>> batch = race()->getMovingSymbols();
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(symbol(i)->getUserTag(), 20.0f) << i;
    EXPECT_EQ(symbol(3)->getUserTag(), -80.0f);
    EXPECT_EQ(symbol(0)->getSpriteFileName(), P005::kSpeedUpImage);
    EXPECT_EQ(symbol(3)->getSpriteFileName(), P005::kSlowDownImage);

    // On the right edge: one frame before it is within 85 points.
    QXSprite* first = batch[0].get();
    runUntil(first, race::kReachRight + step());
    ASSERT_GE(offset(first), race::kReachRight);
    ASSERT_NE(race()->getZoneGlow(), nullptr);
    EXPECT_FALSE(race()->getZoneGlow()->isVisible());
    tapZone();
    EXPECT_FALSE(taken(first));
    seconds(0.2);
    EXPECT_EQ(player()->speed, 0.0f);
    // ... and inside.
    runUntil(first, race::kReachRight - 0.01f);
    ASSERT_LT(offset(first), race::kReachRight);
    EXPECT_TRUE(race()->getZoneGlow()->isVisible()) << "a tap would count";
    tapZone();
    EXPECT_TRUE(taken(first));
    EXPECT_EQ(first->getSpriteFileName(), P005::kSpeedUpHitImage);
    EXPECT_FLOAT_EQ(first->getScale(), 1.2f);
    EXPECT_EQ(effects("button2"), 1);
    seconds(0.2);
    EXPECT_NEAR(player()->speed, 20.0f, 20.0f / 6.0f + 0.01f);  // about 20: the pulse ends on a frame

    // On the left edge: the last frame within 70 points takes the second.
    QXSprite* second = batch[1].get();
    runUntil(second, -race::kReachLeft + step() * 0.99f);
    ASSERT_GT(offset(second), -race::kReachLeft);
    tapZone();
    EXPECT_TRUE(taken(second));
    // The third goes beyond 70 on the left untaken; the tap then takes the
    // slow-down behind it, which has come within reach.
    QXSprite* third = batch[2].get();
    QXSprite* slow = batch[3].get();
    ASSERT_EQ(slow->getUserTag(), -80.0f);
    runUntil(third, -race::kReachLeft);
    ASSERT_LE(offset(third), -race::kReachLeft);
    const float before = player()->speed;
    tapZone();
    EXPECT_FALSE(taken(third));
    EXPECT_TRUE(taken(slow));
    EXPECT_EQ(slow->getSpriteFileName(), P005::kSlowDownHitImage);
    EXPECT_EQ(effects("button3"), 1);
    seconds(0.2);
    EXPECT_EQ(player()->speed, 0.0f) << "from " << before << ": a slow-down at low speed stops the animal";
}

TEST_F(P005Test, ATapTakesOneSymbolAndATakenSymbolCannotBeTakenAgain) {
    enterAgain(1, 1);
    waitForPlay();
    const std::vector<eng::RefPtr<QXSprite>> batch = race()->getMovingSymbols();
    QXSprite* first = batch[0].get();
    QXSprite* second = batch[1].get();
    QXSprite* third = batch[2].get();
    // Both within reach: the first near the left edge, the second just in on the right.
    runUntil(second, race::kReachRight - 0.01f);
    ASSERT_TRUE(race::inReach(first->getPosition(), zoneCentre()));
    ASSERT_TRUE(race::inReach(second->getPosition(), zoneCentre()));
    tapZone();
    EXPECT_TRUE(taken(first));
    EXPECT_FALSE(taken(second));
    // Once the first pulse is over (a new pulse would cut it short), with the
    // taken one still within reach: the tap passes over it to the second.
    frames(7);
    ASSERT_TRUE(race::inReach(first->getPosition(), zoneCentre()));
    tapZone();
    EXPECT_TRUE(taken(second));
    frames(1);
    // The third is not in reach yet; both in reach are taken: nothing more.
    ASSERT_FALSE(race::inReach(third->getPosition(), zoneCentre()));
    tapZone();
    EXPECT_FALSE(taken(third));
    EXPECT_EQ(effects("button2"), 2);
    seconds(0.3);
    EXPECT_NEAR(player()->speed, 40.0f, 2 * 20.0f / 6.0f + 0.01f);
}

TEST_F(P005Test, ASlowDownCostsEightyAndAMissedSpeedUpTen) {
    enterAgain(1, 4);
    waitForPlay();
    // The symbol a tap now would take, or null.
    auto inReachFirst = [&]() -> QXSprite* {
        for (const auto& s : race()->getMovingSymbols())
            if (!taken(s.get()) && race::inReach(s->getPosition(), zoneCentre())) return s.get();
        return nullptr;
    };
    // One frame of play: a speed-up within reach is taken (never `leave`),
    // once it is 30 points past the zone's right edge.
    auto play = [&](const QXSprite* leave) {
        QXSprite* s = inReachFirst();
        if (s && s != leave && s->getUserTag() > 0 && offset(s) < race::kReachRight - 30.0f) tapZone();
        frames(1);
    };
    // Up to speed, then the first slow-down a tap would take.
    QXSprite* slow = nullptr;
    for (int f = 0; f < 60 * 30 && !slow; ++f) {
        QXSprite* s = inReachFirst();
        if (s && s->getUserTag() < 0 && player()->speed > 100.0f && player()->acceleration == 0.0f) {
            slow = s;
        } else {
            play(nullptr);
        }
    }
    ASSERT_NE(slow, nullptr);
    EXPECT_EQ(race::litSegments(player()->speed),
              static_cast<int>(std::count_if(race()->getSpeedSegments().begin(), race()->getSpeedSegments().end(),
                                             [](const auto& s) { return s->isVisible(); })));
    const float before = player()->speed;
    tapZone();
    ASSERT_TRUE(taken(slow));
    seconds(0.2);
    EXPECT_NEAR(player()->speed, before - 80.0f, 80.0f / 6.0f + 0.01f);

    // The next speed-up not yet in reach is left to go by, the others taken:
    // about 10 less once it has gone.
    QXSprite* missed = nullptr;
    for (const auto& s : race()->getMovingSymbols())
        if (s->getUserTag() > 0 && !taken(s.get()) && offset(s.get()) > race::kReachRight) {
            missed = s.get();
            break;
        }
    ASSERT_NE(missed, nullptr);
    eng::RefPtr<QXSprite> keep(missed);
    // Play on until it is about to leave the zone's reach on the left.
    for (int f = 0; f < 60 * 10 && offset(missed) > -race::kReachLeft; ++f) play(missed);
    ASSERT_TRUE(missed->getParent() != nullptr);
    // No more taps: the last pulse runs out, then the missed one ends.
    for (int f = 0; f < 10 && player()->acceleration != 0.0f; ++f) frames(1);
    ASSERT_TRUE(missed->getParent() != nullptr);
    ASSERT_EQ(player()->acceleration, 0.0f);
    const float justBefore = player()->speed;
    ASSERT_GT(justBefore, 10.0f);
    for (int f = 0; f < 60 && missed->getParent(); ++f) frames(1);
    seconds(0.2);
    EXPECT_NEAR(player()->speed, justBefore - 10.0f, 10.0f / 6.0f + 0.01f);
    EXPECT_FALSE(taken(missed));
}

TEST_F(P005Test, TheFirstRacerOverTheLineEndsTheRaceAndATieIsThePlayers) {
    enum class Who { Player, Opponent, Both };
    const std::pair<Who, PBase::Outcome> cases[] = {
        {Who::Player, PBase::Outcome::Won}, {Who::Opponent, PBase::Outcome::Lost}, {Who::Both, PBase::Outcome::Won}};
    for (auto [who, outcome] : cases) {
        SCOPED_TRACE(static_cast<int>(who));
        enterAgain(2, 5);
        waitForPlay();
        seconds(1.0);
        Player* o = opponents().back();
        // One frame from the line, at a speed that crosses it in the next frame.
        for (const auto& r : race()->getRacers()) {
            r->distance = race::kRaceLength - 100.0f;
            r->speed = 0.0f;
        }
        if (who != Who::Opponent) {
            player()->distance = race::kRaceLength - 1.0f;
            player()->speed = 120.0f;
        }
        if (who != Who::Player) {
            o->distance = race::kRaceLength - 1.0f;
            o->speed = 120.0f;
        }
        frames(1);
        EXPECT_TRUE(race()->isRaceOver());
        EXPECT_EQ(race()->getOutcome(), outcome);
        EXPECT_TRUE(race()->isGamePaused());
        if (outcome == PBase::Outcome::Won) {
            EXPECT_NE(race()->getSuccessPrompt(), nullptr);
        } else {
            EXPECT_NE(race()->getFailurePrompt(), nullptr);
        }
        // Nothing runs on behind the pop-up.
        const float at = player()->distance;
        seconds(1.0);
        EXPECT_EQ(player()->distance, at);
    }
}

TEST_F(P005Test, PastTheMiddleTheWorldScrollsUnderThePlayerUntilTheLast300) {
    enterAgain(1, 3);
    waitForPlay();
    // At speed from the start (the test's hand on the animal).
    player()->speed = 500.0f;
    for (int i = 0; i < 60 * 5 && !race()->isCameraMode(); ++i) frames(1);
    ASSERT_TRUE(race()->isCameraMode());
    QXSprite* figure = race()->getFigure(3);
    QXSkeletonAnimation* run = player()->getSkeletonRunAni();
    ASSERT_NE(run, nullptr);
    EXPECT_TRUE(run->isVisible());
    EXPECT_FALSE(figure->isVisible());
    const float figureX = figure->getPositionX();
    std::vector<float> tracks;
    for (const auto& t : race()->getTrackPieces()) tracks.push_back(t->getPositionX());
    ASSERT_EQ(tracks.size(), 8u);
    frames(30);
    EXPECT_EQ(figure->getPositionX(), figureX);
    EXPECT_FLOAT_EQ(run->getPositionX(), figureX + player()->runOffset.x);
    EXPECT_NEAR(run->timeScale, player()->speed / 160.0f, 1e-4f);
    int moved = 0;
    for (size_t i = 0; i < tracks.size(); ++i) moved += race()->getTrackPieces()[i]->getPositionX() != tracks[i];
    EXPECT_EQ(moved, 8);
    // Opponents are drawn against the player's figure.
    // (against its distance before the frame: the player is the last racer to run)
    for (Player* o : opponents())
        EXPECT_NEAR(o->getSprite()->getPositionX(), figureX - (o->distance - player()->distance),
                    player()->speed / 60.0f + 0.01f);
    // The last 300: the animal runs to the finish on screen.
    player()->distance = race::kRaceLength - 290.0f;
    frames(2);
    EXPECT_FALSE(race()->isCameraMode());
    const float before = figure->getPositionX();
    frames(10);
    EXPECT_LT(figure->getPositionX(), before);
}

TEST_F(P005Test, AReplayKeepsTheAnimalAndSkipsTheChoiceANewVisitAsksAgain) {
    setGold(100);
    config()->setAgainPlayGameTime(0);
    startRace(1, 4);
    // The opponent over the line: lost; the replay costs half the admission.
    opponents().front()->distance = race::kRaceLength;
    frames(1);
    ASSERT_NE(race()->getFailurePrompt(), nullptr);
    seconds(0.6);  // the pop-up opens
    const int gold = Gold::getTotalGold();
    tapNode(keyOf(race()->getFailurePrompt(), "yes"));
    EXPECT_EQ(Gold::getTotalGold(), gold - 7);
    seconds(1.2);  // the fade to the new scene
    ASSERT_NE(race(), nullptr);
    EXPECT_FALSE(race()->getChoiceLayer()->isVisible());
    EXPECT_TRUE(race()->isRaceStarted());
    waitForPlay();
    EXPECT_EQ(animalOf(player()), 4);
    EXPECT_EQ(race()->getStartPrompt()->isShowing(), false);

    // From the hub again: the choice, whatever was chosen before.
    enterFromHub(1);
    EXPECT_TRUE(race()->getChoiceLayer()->isVisible());
    EXPECT_FALSE(race()->isRaceStarted());
}

TEST_F(P005Test, AWonRacesRewardIsTakenThroughItsPopUpsThoughTheRaceIsPaused) {
    startRace(3, 2);
    player()->distance = race::kRaceLength;
    frames(1);
    ASSERT_TRUE(race()->isGamePaused());
    ASSERT_NE(race()->getSuccessPrompt(), nullptr);
    seconds(0.6);
    tapNode(keyOf(race()->getSuccessPrompt(), "no"));
    seconds(1.4);
    ASSERT_NE(race()->getAcceptRewardDialog(), nullptr);
    EXPECT_TRUE(race()->getAcceptRewardDialog()->isShowing());
    tapNode(keyOf(race()->getAcceptRewardDialog(), "ok"));
    EXPECT_EQ(config()->getGameRewardOnce(), config()->getRewardFromConfig(3, GAME_RACING));
    seconds(1.0);
    EXPECT_EQ(hubEntries, 1);
}

TEST_F(P005Test, Music9StartsWhenTheEntryHasFinished) {
    enterFromHub(1);
    bool music = false;
    for (const auto& r : audio->records())
        music = music || (r.call == eng::RecordingAudioBackend::Call::PlayMusic && r.name.find("background9") != std::string::npos);
    EXPECT_TRUE(music);
    EXPECT_EQ(race()->getGameNo(), 5);
    EXPECT_EQ(config()->getGameType(), GAME_RACING);
}

}  // namespace
