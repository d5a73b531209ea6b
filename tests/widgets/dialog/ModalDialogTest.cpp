// The modal dialog through real touches and the manual clock: taps outside
// and inside, the mask's fade, the show and close timing, the animations.
#include <gtest/gtest.h>

#include "engine/render/nodes/LayerColor.h"
#include "framework/QXLayer.h"
#include "framework/QXSprite.h"
#include "tests/widgets/WidgetFixture.h"
#include "widgets/dialog/VNModalDialog.h"

namespace {

using namespace eng;
using tp::testing::WidgetListener;

// Tag of the "ok" button, which tells its clicks apart from other tags in the listener's list.
constexpr int kOk = 400;

class ModalDialogTest : public tp::testing::WidgetFixture {
protected:
    // A pop-up as the game builds one: a panel (300 x 200 around the centre)
    // with an "ok" button (60 x 60 at the panel's lower middle, priority
    // -1000, swallowing), in a dialog at z-order 5000 over the ground.
    VNModalDialog* makeDialog(float contentScale = 1.0f) {
        // The ground gives each test something below the dialog, so a touch the dialog lets
        // through shows up in groundClicks().
        addGround();
        QXLayer* popup = QXLayer::create();
        QXSprite* panel = QXSprite::create();
        panel->setContentSize({300, 200});
        panel->setPosition(512, 384);
        popup->addChild(panel);
        ok = QXSprite::create("button/home.png");
        ok->setPosition(512, 330);
        ok->setTag(kOk);
        ok->setClickAble(true);
        ok->setTouchDelegatePriority(-1000);
        ok->setTouchDelegateSwallows(true);
        ok->setOnClick(listener.get(), qxevent_selector(WidgetListener::onClick));
        popup->addChild(ok);
        // Set before the dialog is created, this is the content's own scale; the animation samples
        // are multiples of it.
        popup->setScale(contentScale);
        VNModalDialog* dialog = VNModalDialog::create(popup);
        EXPECT_NE(dialog, nullptr);
        dialog->setOnClickOutside(listener.get(), qxevent_selector(WidgetListener::onOutside));
        scene->addChild(dialog, 5000);
        return dialog;
    }
    // The mask's opacity runs from 0 when hidden to 150 when fully shown, not to 255.
    static int maskOpacity(VNModalDialog* dialog) { return dialog->getMask()->getOpacity(); }
    static Node* contentOf(VNModalDialog* dialog) { return dialog->getContent()->nodeInstance(); }

    // Set by makeDialog(), so it is null until then and points to the button of the latest dialog.
    QXSprite* ok = nullptr;
};

TEST_F(ModalDialogTest, TapOutsideIsReportedOnceAndReachesNothingBelowWhileTapsInsideGoToTheContent) {
    VNModalDialog* dialog = makeDialog();
    // The panel spans 362 to 662 across and 284 to 484 up, so (50, 50) is well outside it. This
    // tap reaches the ground and sets the count of 1 that the later checks expect to stay
    // unchanged.
    tap(50, 50);
    EXPECT_EQ(groundClicks(), 1) << "a hidden dialog takes no touch";

    dialog->show(kVNModalDialogAnimationPop);
    // Half a second outlasts the pop animation, which reaches its final scale at 0.4 s.
    seconds(0.5f);
    tap(50, 50);
    EXPECT_EQ(listener->outside, 1);
    EXPECT_EQ(groundClicks(), 1) << "swallowed by the dialog";

    tapOn(ok);
    EXPECT_EQ(listener->outside, 1) << "inside the content";
    EXPECT_EQ(std::count(listener->tags.begin(), listener->tags.end(), kOk), 1);

    tap(400, 440);  // on the panel, off the button: the content swallows it
    EXPECT_EQ(listener->outside, 1);
    EXPECT_EQ(groundClicks(), 1);

    // A finger that goes down outside and wanders away is no click.
    touch(TouchPhase::Began, 0, 50, 50);
    // Both points lie outside the panel, so it is the 30 points of travel that cancel the click,
    // not the place where the finger lifts.
    touch(TouchPhase::Moved, 0, 50, 80);
    touch(TouchPhase::Ended, 0, 50, 80);
    EXPECT_EQ(listener->outside, 1);
    EXPECT_EQ(groundClicks(), 1);
}

TEST_F(ModalDialogTest, IsShowingTurnsFalseAtTheStartOfCloseAndAShowWithinTheNextSixTenthsIsIgnored) {
    VNModalDialog* dialog = makeDialog();
    EXPECT_FALSE(dialog->isShowing());
    dialog->show(kVNModalDialogAnimationPop);
    EXPECT_TRUE(dialog->isShowing());
    seconds(1.0f);

    dialog->close(false);
    EXPECT_FALSE(dialog->isShowing());
    EXPECT_TRUE(dialog->isVisible()) << "still closing";
    tapOn(ok);
    EXPECT_TRUE(listener->tags.empty()) << "the content is disabled at once, and nothing under it is hit";
    tap(50, 50);
    EXPECT_EQ(listener->outside, 1) << "outside it is still the dialog's";

    seconds(0.3f);
    dialog->show(kVNModalDialogAnimationPop);
    EXPECT_FALSE(dialog->isShowing()) << "ignored: the dialog is still visible";
    dialog->close(false);  // a second close while closing changes nothing
    // The clock now stands 0.55 s after the first close, just short of the 0.6 s limit; the next
    // step takes it to 0.65 s. Had the second close at 0.3 s restarted the wait, the dialog would
    // still be visible then.
    seconds(0.25f);
    EXPECT_TRUE(dialog->isVisible());
    seconds(0.1f);
    EXPECT_FALSE(dialog->isVisible()) << "hidden 0.6 s after close";
    EXPECT_EQ(maskOpacity(dialog), 0);

    dialog->show(kVNModalDialogAnimationPop);
    EXPECT_TRUE(dialog->isShowing());
    EXPECT_EQ(dialog->getParent(), scene);
}

TEST_F(ModalDialogTest, MaskFadesToHundredFiftyInHalfASecondAndCoversTheWindowWhereverTheDialogIs) {
    VNModalDialog* dialog = makeDialog();
    // Offset and shrunk on purpose: the mask has to cancel the dialog's own position and scale to
    // fill the window.
    dialog->setPosition(100, -50);
    dialog->setScale(0.5f);
    dialog->show(kVNModalDialogAnimationPop);
    seconds(0.25f);
    // Halfway through the 0.5 s fade the opacity is 150 / 2 = 75, with 1 allowed for rounding.
    EXPECT_NEAR(maskOpacity(dialog), 75, 1);
    seconds(0.25f);
    EXPECT_EQ(maskOpacity(dialog), 150);
    seconds(1.0f);
    EXPECT_EQ(maskOpacity(dialog), 150) << "and stays there";

    // Maps the mask's own rectangle into world space and compares its edges with the 1024 x 768
    // window.
    auto covered = [&] {
        const Size size = dialog->getMask()->getContentSize();
        const Rect world = dialog->getMask()->getNodeToWorldTransform().apply(Rect(0, 0, size.width, size.height));
        EXPECT_NEAR(world.getMinX(), 0, 0.01f);
        EXPECT_NEAR(world.getMinY(), 0, 0.01f);
        EXPECT_NEAR(world.getMaxX(), 1024, 0.01f);
        EXPECT_NEAR(world.getMaxY(), 768, 0.01f);
    };
    covered();

    dialog->close(false);
    seconds(0.25f);
    EXPECT_NEAR(maskOpacity(dialog), 75, 1);
    // At 0.65 s after close the dialog is hidden; any sooner than 0.6 s and the show below would
    // be ignored.
    seconds(0.4f);
    EXPECT_EQ(maskOpacity(dialog), 0);
    dialog->setPosition(-30, 20);
    dialog->show(kVNModalDialogAnimationPop);
    // No time passes after show, so the mask must already fit the dialog's new position when show
    // returns.
    covered();
}

TEST_F(ModalDialogTest, AnimationTypesScaleTheContentFromItsOwnScale) {
    struct Sample {
        float at;     // seconds after the call
        float scale;  // in units of the content's own scale
        bool visible;
    };
    struct Case {
        int type;
        std::vector<Sample> show, close;
    };
    // With the content at 1.5, the pop show peaks at 1.5 x 1.2 = 1.8 after 0.2 s. The back close
    // ends at 1.5 x 0.5 / 1.5 = 0.5: an absolute scale, not a share of the content's own.
    const Case cases[] = {
        {kVNModalDialogAnimationPop,
         {{0.0f, 0.5f, false}, {0.2f, 1.2f, true}, {0.3f, 0.8f, true}, {0.4f, 1.0f, true}},
         {{0.2f, 1.3f, true}, {0.4f, 0.1f, false}}},
        {kVNModalDialogAnimationBack, {{0.0f, 0.5f, false}, {0.5f, 1.0f, true}}, {{0.5f, 0.5f / 1.5f, false}}},
        // Any other type: the content stays hidden at half its scale.
        {7, {{0.0f, 0.5f, false}, {1.0f, 0.5f, false}}, {{0.5f, 0.5f, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        VNModalDialog* dialog = makeDialog(1.5f);
        Node* content = contentOf(dialog);
        auto check = [&](const std::vector<Sample>& samples) {
            float now = 0.0f;
            for (const Sample& s : samples) {
                // Sample times count from the call, so only the difference from the previous
                // sample is advanced.
                seconds(s.at - now);
                now = s.at;
                EXPECT_NEAR(content->getScale(), 1.5f * s.scale, 1e-3f) << "at " << s.at << " s";
                EXPECT_EQ(content->isVisible(), s.visible) << "at " << s.at << " s";
            }
        };
        dialog->show(c.type);
        check(c.show);
        seconds(1.0f);
        EXPECT_EQ(maskOpacity(dialog), 150) << "the mask fades whatever the type";
        dialog->close(false);
        check(c.close);
        // Lets the close run past its 0.6 s before the dialog is removed and the next case builds
        // a new one.
        seconds(1.0f);
        dialog->removeFromParent();
    }
}

TEST_F(ModalDialogTest, CloseWithRemoveTakesTheDialogOutOfTheScene) {
    VNModalDialog* dialog = makeDialog();
    // Holds a reference so the dialog can still be queried after the scene lets go of it.
    RefPtr<VNModalDialog> keep(dialog);
    dialog->show(kVNModalDialogAnimationPop);
    seconds(0.5f);
    dialog->close(true);
    // Hiding and removal are separate steps: at 0.65 s the dialog is invisible but still a child
    // of the scene, and by 0.75 s it has no parent.
    seconds(0.65f);
    EXPECT_EQ(dialog->getParent(), scene);
    EXPECT_FALSE(dialog->isVisible());
    seconds(0.1f);
    EXPECT_EQ(dialog->getParent(), nullptr);
    tap(50, 50);
    EXPECT_EQ(groundClicks(), 1);
    // Without content no dialog is made, so callers get null back.
    EXPECT_EQ(VNModalDialog::create(nullptr), nullptr);
}

}  // namespace
