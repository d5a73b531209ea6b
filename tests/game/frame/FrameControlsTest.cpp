// The controls around play: the clock and its ring, pausing and resuming,
// the popup menu and the application going to the background, the back
// prompt and the camera button.
#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "engine/render/nodes/ProgressTimer.h"
#include "engine/render/text/Label.h"
#include "framework/QXSprite.h"
#include "tests/game/frame/FrameFixture.h"
#include "widgets/snapshot/VNSnapshotLayer.h"
#include "widgets/toolbar/VNPopupMenu.h"

namespace tp_frame_test {
namespace {

// A clock game of a given time limit on the test game's layout.
class ClockGame : public PBase {
public:
    // After a successful init the game is auto-released and the scene becomes its owner. If init
    // fails nothing else owns it yet, so it is deleted directly, and the scene comes back without
    // a game.
    static eng::Scene* scene(float seconds) {
        auto* game = new ClockGame(seconds);
        eng::Scene* s = eng::Scene::create();
        if (game->init()) {
            game->autorelease();
            s->addChild(game);
        } else {
            delete game;
        }
        return s;
    }
    // init takes no arguments, so the time limit waits in _seconds from the constructor until the
    // layout is built.
    bool init() override {
        if (!PBase::init()) return false;
        initSceneWithJson(FrameTestGame::kLayoutFile, true, _seconds);
        return true;
    }
    // The game number is one above the GAME_TYPE value.
    int getGameNo() override { return GAME_MOLE_ATTACK + 1; }
    void onPauseSceneInGame() override { ++pauses; }
    void onResumeSceneInGame() override { ++resumes; }
    void doEventOnSavePhotos() override { ++photosSaved; }
    void onScreenShotEnded() override { ++shotsEnded; }
    // Count the calls of the hooks that the frame makes into its game. The countdown before play
    // pauses and resumes too, so both counts stand at 1 when play begins.
    int pauses = 0, resumes = 0, photosSaved = 0, shotsEnded = 0;

private:
    explicit ClockGame(float seconds) : _seconds(seconds) {}
    float _seconds;
};

class FrameControlsTest : public FrameFixture {
protected:
    // A replay entry of a game played before (no curtain, no prompt): the countdown, then play.
    ClockGame* playClock(float seconds) {
        // The visit, the first-play flag and the jump type have to be set before the scene is
        // created, because they decide how the game is entered.
        visit(GAME_MOLE_ATTACK, 1, 15);
        PBase::setFirstPlay(GAME_MOLE_ATTACK, false);
        config()->setJumpType(JUMP_REPLAY_OR_NEXT);
        director().replaceScene(ClockGame::scene(seconds));
        // The new scene becomes the running one during a frame, so the game cannot be found before
        // this.
        frames(1);
        auto* g = dynamic_cast<ClockGame*>(findFrame(director().getRunningScene()));
        // Runs until the countdown is over, with a limit of 600 frames so that a game that does
        // not start cannot hang the test. Without a game in the scene the loop is skipped and null
        // is returned.
        for (int i = 0; g && i < 600 && !g->isPlaying(); ++i) frames(1);
        return g;
    }
    static std::string label(PBase* g) { return g->getClockTimeLabel()->getString(); }
    eng::Node* menuItem(PBase* g, int tag) { return g->getPopupMenu()->getItemByTag(tag); }
};

TEST_F(FrameControlsTest, TenSecondClockCountsDownWithTheTickingFromFive) {
    ClockGame* g = playClock(10);
    ASSERT_NE(g, nullptr);
    ASSERT_NE(g->getClockTimeLabel(), nullptr);
    ASSERT_NE(g->getClockProgress(), nullptr);
    // The three lists are sampled together, once before the loop and then after each second, so an
    // index is the number of seconds played. At index 5 the label is 5, the effect has been played
    // once and the wobble is on.
    std::vector<std::string> labels = {label(g)};
    std::vector<int> timers = {effects("timer")};
    std::vector<bool> wobbling = {g->getClockJson()->getNumberOfRunningActions() > 0};
    // Goes one second beyond the limit of ten, to see that the label stays at 0 and the wobble has
    // ended.
    for (int s = 1; s <= 11; ++s) {
        seconds(1.0);
        labels.push_back(label(g));
        timers.push_back(effects("timer"));
        wobbling.push_back(g->getClockJson()->getNumberOfRunningActions() > 0);
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"10", "9", "8", "7", "6", "5", "4", "3", "2", "1", "0", "0"}));
    // The count stays at 1 from there on: the ticking is one effect started once, not one for each
    // second.
    EXPECT_EQ(timers, (std::vector<int>{0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1})) << "the ticking starts as 5 is written";
    EXPECT_FALSE(wobbling[4]);
    EXPECT_TRUE(wobbling[5]) << "the wobble starts with the ticking";
    EXPECT_FALSE(wobbling[11]) << "stopped after 0";
    EXPECT_EQ(g->getRemainTime(), 0);
    // The ring fills as time passes, so a finished clock stands at 100 and not at 0.
    EXPECT_NEAR(g->getClockProgress()->getPercentage(), 100.0f, 0.01f);
}

TEST_F(FrameControlsTest, PausedAtFortyPercentResumesTheRingOverTheSecondsLeft) {
    ClockGame* g = playClock(20);
    ASSERT_NE(g, nullptr);
    // 8 of 20 seconds are 40 percent of the ring and leave 12 on the clock.
    seconds(8.0);
    ASSERT_EQ(g->getRemainTime(), 12);
    ASSERT_NEAR(g->getClockProgress()->getPercentage(), 40.0f, 0.5f);
    g->pauseGame(true, false);
    // Read after the pause and compared exactly below, since a ring that stands may not move at
    // all.
    const float paused = g->getClockProgress()->getPercentage();
    seconds(5.0);
    EXPECT_EQ(g->getClockProgress()->getPercentage(), paused) << "the ring stands while paused";
    EXPECT_EQ(g->getRemainTime(), 12) << "and so does the clock";
    EXPECT_TRUE(g->getPauseLayer()->isVisible());
    g->resumeGame();
    seconds(6.0);
    // The 12 seconds left have to cover the rest of the ring. After 6 of them half of the
    // remaining 60 percent is added, so about 40 becomes about 70, and the next 6 lead to 100.
    EXPECT_NEAR(g->getClockProgress()->getPercentage(), paused + (100.0f - paused) * 0.5f, 0.5f);
    seconds(6.0);
    EXPECT_NEAR(g->getClockProgress()->getPercentage(), 100.0f, 0.01f);
    EXPECT_EQ(g->pauses, 2) << "the countdown's pause and ours";
    EXPECT_EQ(g->resumes, 2);
}

TEST_F(FrameControlsTest, TwoCameraPressesWithinThreeSecondsTakeOneScreenshot) {
    ClockGame* g = playClock(30);
    ASSERT_NE(g, nullptr);
    eng::Node* camera = menuItem(g, PBase::kTagCamera);
    ASSERT_NE(camera, nullptr);
    // The handler is called directly and not by a tap, so the limit tested is the handler's own.
    g->onButtonClick(camera);
    seconds(2.0);
    g->onButtonClick(camera);
    EXPECT_EQ(g->getScreenShotCount(), 1);
    EXPECT_EQ(effects("camera"), 1);
    seconds(1.5);
    // The presses fall at 0, 2 and 3.5 seconds. This one is only 1.5 seconds after the ignored
    // press, so its success shows that the limit counts from the last press that took a picture.
    g->onButtonClick(camera);
    EXPECT_EQ(g->getScreenShotCount(), 2) << "more than 3 s after the first";
    EXPECT_FALSE(g->getClockJson()->isVisible()) << "the controls stay hidden until the snapshot closes";
    g->onButtonClick(g->getSnapshotLayer()->getCloseButton());
    EXPECT_TRUE(g->getClockJson()->isVisible());
    EXPECT_TRUE(g->getPopupMenu()->isVisible());
}

TEST_F(FrameControlsTest, ShareButtonsSendTheLastScreenshotThroughTheHost) {
    ClockGame* g = playClock(30);
    ASSERT_NE(g, nullptr);
    VNSnapshotLayer* snapshot = g->getSnapshotLayer();
    ASSERT_NE(snapshot, nullptr);
    // Gives null for a tag that no button has, which the checks below rule out before the buttons
    // are used.
    auto button = [&](int tag) -> eng::Node* {
        for (const auto& b : snapshot->getButtons())
            if (b->getTag() == tag) return b.get();
        return nullptr;
    };
    ASSERT_NE(button(PBase::kTagEmail), nullptr);
    ASSERT_NE(button(PBase::kTagFacebook), nullptr);
    ASSERT_NE(button(PBase::kTagAlbum), nullptr);
    g->onButtonClick(menuItem(g, PBase::kTagCamera));

    g->onButtonClick(button(PBase::kTagEmail));
    const auto mails = host.requestsFor(kQXActionSendEMail);
    ASSERT_EQ(mails.size(), 1u);
    const std::string body = "|Tumblepaw!|Look at the best app for you!\n\nIt's the most fun Kids game.\n\n"
                             "Here is a link to Tumblepaw in the App Store: ";
    // Searching backwards from position 0 can only match at the very start, so this asks whether
    // the argument begins with the body. The text that follows is not compared.
    EXPECT_EQ(mails[0].argument.rfind(body, 0), 0u) << mails[0].argument;
    g->onButtonClick(button(PBase::kTagFacebook));
    EXPECT_EQ(host.requestsFor(kQXActionFacebookUploadPhoto).size(), 1u);

    // The album: at most once in 3 s, and the game hears of it.
    seconds(3.1);
    g->onButtonClick(button(PBase::kTagAlbum));
    // Comes with no frame in between, so it falls inside the limit and the game is told of one
    // saved photo.
    g->onButtonClick(button(PBase::kTagAlbum));
    EXPECT_EQ(g->photosSaved, 1);
    g->onButtonClick(snapshot->getCloseButton());
    EXPECT_EQ(g->shotsEnded, 1);
    // Camera, email, facebook, album twice and close make six. The second album press counts as
    // well, although it saved nothing.
    EXPECT_EQ(effects("button"), 6) << "every press plays the button effect";
}

TEST_F(FrameControlsTest, BackFromTheBackgroundPausedWithTheMenuOpenClosingItResumes) {
    ClockGame* g = playClock(30);
    ASSERT_NE(g, nullptr);
    seconds(3.0);
    // Posting the notification directly takes the place of the application going to the
    // background.
    eng::NotificationCenter::instance().postNotification(PBase::kPauseNotification);
    // Gives the menu time to finish opening, and the same wait follows the tap that closes it.
    seconds(0.3);
    EXPECT_TRUE(g->getPopupMenu()->isOpened());
    EXPECT_TRUE(g->isGamePaused());
    EXPECT_TRUE(g->getPauseLayer()->isVisible());
    EXPECT_TRUE(g->getPauseLayer()->getChildByTag(PBase::kPausedPictureTag)->isVisible());
    const int left = g->getRemainTime();
    seconds(3.0);
    EXPECT_EQ(g->getRemainTime(), left) << "the clock stands";

    // The menu key both opens and closes the menu. As the menu was opened by the notification, one
    // tap closes it and lets play go on.
    tapNode(menuItem(g, PBase::kTagMenu));
    seconds(0.3);
    EXPECT_FALSE(g->getPopupMenu()->isOpened());
    EXPECT_FALSE(g->isGamePaused());
    EXPECT_FALSE(g->getPauseLayer()->isVisible());
    seconds(2.0);
    // About 2.3 seconds have passed since the tap, which is two whole steps of the clock.
    EXPECT_EQ(g->getRemainTime(), left - 2) << "the clock runs again";
}

TEST_F(FrameControlsTest, BackFromTheBackgroundDuringTheCountdownPlayStaysPausedUntilTheMenuCloses) {
    // Repeats the set-up of playClock instead of calling it, because playClock returns only once
    // the countdown is over and this test has to step in before that.
    visit(GAME_MOLE_ATTACK, 1, 15);
    PBase::setFirstPlay(GAME_MOLE_ATTACK, false);
    config()->setJumpType(JUMP_REPLAY_OR_NEXT);
    director().replaceScene(ClockGame::scene(30));
    frames(1);
    auto* g = dynamic_cast<ClockGame*>(findFrame(director().getRunningScene()));
    ASSERT_NE(g, nullptr);
    seconds(1.0);
    ASSERT_FALSE(g->isPlaying()) << "still counting down";
    eng::NotificationCenter::instance().postNotification(PBase::kPauseNotification);
    seconds(5.0);  // the countdown ends under the open menu
    // isPlaying and isGamePaused are separate states: the countdown has finished and play has been
    // reached, yet it is held by the open menu.
    EXPECT_TRUE(g->isPlaying());
    EXPECT_TRUE(g->getPopupMenu()->isOpened());
    EXPECT_TRUE(g->isGamePaused()) << "play does not start under the open menu";
    EXPECT_TRUE(g->getPauseLayer()->getChildByTag(PBase::kPausedPictureTag)->isVisible());
    EXPECT_EQ(g->getRemainTime(), 30) << "the clock has not started";

    tapNode(menuItem(g, PBase::kTagMenu));
    // The full 30 seconds were still on the clock, so two whole seconds after closing the menu
    // leave 28.
    seconds(2.2);
    EXPECT_FALSE(g->isGamePaused());
    EXPECT_EQ(g->getRemainTime(), 28) << "closing the menu starts play and the clock";
}

TEST_F(FrameControlsTest, HomeWhileTheBackPromptShowsDoesNothing) {
    ClockGame* g = playClock(30);
    ASSERT_NE(g, nullptr);
    tapNode(menuItem(g, PBase::kTagMenu));
    seconds(0.3);
    eng::Node* home = menuItem(g, PBase::kTagHome);
    tapNode(home);
    ASSERT_NE(g->getBackPrompt(), nullptr);
    // Kept to tell the same prompt from a new one put in its place by the second press.
    VNModalDialog* prompt = g->getBackPrompt();
    EXPECT_TRUE(g->isBackPromptOpen());
    seconds(0.5);
    g->onButtonClick(home);  // the dialog keeps taps from the menu; the handler itself must ignore it too
    EXPECT_EQ(g->getBackPrompt(), prompt);
    int dialogs = 0;
    // Adds 1 for each child that is a dialog, so a second back prompt laid over the first would
    // show up as 3.
    for (eng::Node* child : g->getChildren()) dialogs += dynamic_cast<VNModalDialog*>(child) != nullptr;
    EXPECT_EQ(dialogs, 2) << "the start prompt and one back prompt";

    // Refusing closes the prompt but not the menu beneath it, and the open menu keeps the game
    // paused.
    tapNode(keyOf(prompt, "no"));
    EXPECT_FALSE(g->isBackPromptOpen());
    EXPECT_TRUE(g->isGamePaused()) << "paused until the menu closes";
    seconds(1.0);
    g->onButtonClick(home);
    ASSERT_NE(g->getBackPrompt(), nullptr);
    seconds(0.5);
    // Set just before leaving because the number is part of the event: moleAttack_1_2 holds the
    // game, level 1 and this 2.
    config()->setAgainTimeEachLevel(2);
    tapNode(keyOf(g->getBackPrompt(), "ok"));
    EXPECT_EQ(config()->getLevelId(), 1);
    // Leaving through the prompt does not count as finishing the game, and the level stays where
    // it was.
    EXPECT_FALSE(config()->getGameComplete());
    EXPECT_EQ(events(), std::vector<std::string>{"gameContinue,moleAttack_1_2"});
    // The change to the hub takes some frames, so the entry is counted after a wait.
    seconds(0.8);
    EXPECT_EQ(hubEntries, 1);
}

TEST_F(FrameControlsTest, ControlsSitBelowTheBannerAndHelpPausesUntilItsCardIsTapped) {
    ClockGame* g = playClock(30);
    ASSERT_NE(g, nullptr);
    const float s = PBase::scaleToHeight();
    const eng::Size win = director().getWinSize();
    EXPECT_FLOAT_EQ(g->getPopupMenu()->getPositionY(), -100.0f);
    // The 65 and the 45 below grow with the scale, while the 100 for the banner does not. At a
    // scale of 1 and a height of 768 the clock sits at 768 - 65 - 100 = 603.
    EXPECT_FLOAT_EQ(g->getClockJson()->getPositionY(), win.height - 65 * s - 100);
    ASSERT_NE(g->getHelpButton(), nullptr);
    EXPECT_FLOAT_EQ(g->getHelpButton()->getPositionY(), win.height - 45 * s - 100);

    // The how-to-play prompt pauses; its card resumes.
    tapNode(g->getHelpButton());
    ASSERT_NE(g->getHowToPlayPrompt(), nullptr);
    EXPECT_TRUE(g->isGamePaused());
    // The prompt shows the picture that belongs to this game, found by its key in the layout.
    EXPECT_TRUE(keyOf(g->getHowToPlayPrompt(), "whacAMole")->isVisible());
    seconds(0.5);
    tapNode(keyOf(g->getHowToPlayPrompt(), "frame001_01"));
    EXPECT_FALSE(g->isGamePaused());
}

// Uses the test game with its balloon instead of the clock game, since it needs something in play
// that reacts to a tap.
TEST_F(FrameControlsTest, WhileTheMenuIsOpenTheGameHearsNoTouch) {
    visit(GAME_SHOOTING, 1, 15);
    PBase::setFirstPlay(GAME_SHOOTING, false);
    enterAndPlay();
    FrameTestGame* g = game();
    ASSERT_NE(g, nullptr);
    // The balloon does not have to be there when play starts, so the test waits for it, for at
    // most 120 frames.
    for (int i = 0; i < 120 && !g->getBalloon()->isVisible(); ++i) frames(1);
    ASSERT_TRUE(g->getBalloon()->isVisible());
    tapNode(menuItem(g, PBase::kTagMenu));
    ASSERT_TRUE(g->isGamePaused());
    tapNode(g->getBalloon());
    EXPECT_EQ(g->getPopped(), 0) << "the pause layer took the tap";
    tapNode(menuItem(g, PBase::kTagMenu));
    ASSERT_FALSE(g->isGamePaused());
    // The same tap on the same balloon now counts. This shows that the first one was aimed well
    // and was held back by the pause.
    tapNode(g->getBalloon());
    EXPECT_EQ(g->getPopped(), 1);
}

}  // namespace
}  // namespace tp_frame_test
