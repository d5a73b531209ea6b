/*
 * Plays the named timelines of JSON layouts and checks what they do to the widgets. A test loads a
 * fixture into the running scene, fetches widgets by key, starts a timeline by name through the
 * layer, runs frames and then reads positions, opacity and running actions. The layer keeps the
 * timelines, and each timeline pairs its widgets with the actions it runs on them, so reading
 * another file has to replace both together. Widgets move when frames are run, not when a timeline
 * is started. The easing test at the end works without a layout and drives single steps by hand.
 */
#include <gtest/gtest.h>

#include <cjson/cJSON.h>

#include <cmath>

#include "engine/actions/Ease.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/render/text/Label.h"
#include "framework/QXSprite.h"
#include "layouts/QXJsonAnimation.h"
#include "tests/layouts/LayoutFixture.h"

using namespace tp_layout_test;
using eng::Vec2;

namespace {

// Adds the timeline layout and a clock in seconds to the layout fixture. Expected positions in
// these tests are the frame's own numbers plus the parent panel's anchor offset.
class QXJsonAnimationTest : public LayoutFixture {
protected:
    // Root panel 400 x 300 with anchor (0.5, 0.5): frame positions are offset by (200, 150).
    QXLayerJson* timelines() {
        // ASSERT macros work only in functions that return void, so this one reports with EXPECT
        // and returns the null pointer. Callers assert on it again before they use it.
        QXLayerJson* layer = load("timeline.json");
        EXPECT_NE(layer, nullptr);
        return layer;
    }
    // Seconds of frames at 1/60 s; the first tick counts.
    void seconds(float s) { frames(static_cast<int>(std::lround(s * 60.0f))); }
};

}  // namespace

TEST_F(QXJsonAnimationTest, StepsFollowTheFrameGridAndTheDurationIsTheLastFrame) {
    QXLayerJson* layer = timelines();
    ASSERT_NE(layer, nullptr);
    eng::Node* a = layer->getSubNodeByKey("a");
    // Moves the widget off its start, so that finding it at (200, 150) later proves that frame 0
    // was applied.
    a->setPosition(0, 0);
    EXPECT_FLOAT_EQ(layer->getAnimationDuration("intro"), 2.5f);
    EXPECT_FALSE(layer->isAnimationLoop("intro"));

    layer->playAnimation("intro", true);
    // A tick of zero seconds: frame 0 must take effect without any time passing.
    frames(1, 0.0f);
    EXPECT_EQ(a->getPosition(), (Vec2{200, 150})) << "frame 0 is reached at once";
    seconds(0.5f);
    // Half of the first second covers 50 of the 100 units. One tick moves about 1.7 units, hence
    // the tolerance of 2; at the end of a step the value is exact and 0.01 is enough.
    EXPECT_NEAR(a->getPositionX(), 250, 2);
    seconds(0.5f);
    EXPECT_NEAR(a->getPositionX(), 300, 0.01) << "frame 10 at 1.0 s";
    EXPECT_NEAR(a->getPositionY(), 150, 0.01);
    // 1.75 s in total. The second step runs from 1.0 s to 2.5 s, so this is its middle and y is
    // halfway from 150 to 200.
    seconds(0.75f);
    EXPECT_NEAR(a->getPositionY(), 175, 2) << "halfway through the 1.5 s step";
    seconds(0.75f);
    EXPECT_NEAR(a->getPositionY(), 200, 0.01);
    EXPECT_EQ(a->getOpacity(), 0);
    EXPECT_NEAR(a->getRotation(), 90, 0.01);
    EXPECT_NEAR(a->getScaleX(), 2, 0.01);
    // Spare ticks, in case the added up sixtieths of a second fall just short of 2.5 s.
    frames(2);
    EXPECT_FALSE(layer->isAnimationPlaying("intro"));

    // A replay runs the same actions again, from where the widgets are now.
    layer->playAnimation("intro", true);
    EXPECT_TRUE(layer->isAnimationPlaying("intro"));
    frames(1, 0.0f);
    // The first run left y at 200, so the replay's frame 0 has to bring it back to 150.
    EXPECT_EQ(a->getPosition(), (Vec2{200, 150}));
}

// Frame positions are offset by the parent's anchor point like the layout's
// own positions: (50, 75) in a 200 x 100 panel with anchor (0.25, 0.75).
TEST_F(QXJsonAnimationTest, FramePositionsAreOffsetByAnAnchorWithUnequalFractions) {
    QXLayerJson* layer = load("anchor_placement.json");
    ASSERT_NE(layer, nullptr);
    eng::Node* spot = layer->getSubNodeByKey("spot");
    ASSERT_NE(spot, nullptr);
    layer->playAnimation("slide", true);
    frames(1, 0.0f);
    // The offset is (0.25 x 200, 0.75 x 100) = (50, 75), so the frame's own position is (10, 20).
    // With equal fractions of 0.5, swapped axes or a fraction counted from the other side would go
    // unnoticed.
    EXPECT_EQ(spot->getPosition(), (Vec2{60, 95})) << "frame 0";
    seconds(0.5f);
    EXPECT_NEAR(spot->getPositionX(), 80, 0.01) << "frame 5";
    EXPECT_NEAR(spot->getPositionY(), 115, 0.01) << "frame 5";
}

TEST_F(QXJsonAnimationTest, EntriesWithoutARegisteredNodeOrFramesAreSkipped) {
    QXLayerJson* layer = timelines();
    ASSERT_NE(layer, nullptr);
    QXJsonAnimation* intro = layer->getJsonAnimation("intro");
    ASSERT_NE(intro, nullptr);
    // Asserted before the indexed reads below. Skipped entries leave no gap, so widget and action
    // with the same index belong together.
    ASSERT_EQ(intro->getNodeCount(), 3u) << "a, b and c; not the ghost, the frameless b or the nameless entry";
    EXPECT_EQ(intro->getNode(0), layer->getSubNodeByKey("a"));
    EXPECT_EQ(intro->getNode(1), layer->getSubNodeByKey("b"));
    EXPECT_EQ(intro->getNode(2), layer->getSubNodeByKey("c"));
    EXPECT_EQ(intro->getAction(0)->getTag(), 5);
    EXPECT_EQ(intro->getAction(1)->getTag(), 0) << "ActionTag defaults to 0";
    EXPECT_FLOAT_EQ(layer->getAnimationDuration("intro"), 2.5f) << "the ghost's 4 s do not count";

    layer->playAnimation("intro", true);
    // Just over half a second. An entry that was skipped must not keep the ones after it from
    // running.
    frames(31);
    EXPECT_NEAR(layer->getSubNodeByKey("b")->getPositionX(), 100, 0.01) << "the others still animate";
    EXPECT_NEAR(layer->getSubNodeByKey("c")->getPositionY(), 50, 0.01);

    // A timeline without entries is not registered at all, so asking for it gives the same null as
    // an unknown name.
    EXPECT_EQ(layer->getJsonAnimation("empty"), nullptr) << "no entries: ignored";
    EXPECT_EQ(layer->getJsonAnimations().size(), 3u) << "intro, spin, curve; the nameless and the empty one are ignored";
}

TEST_F(QXJsonAnimationTest, StoppingTheTagStopsItOnEachNode) {
    QXLayerJson* layer = timelines();
    ASSERT_NE(layer, nullptr);
    eng::Node* b = layer->getSubNodeByKey("b");
    eng::Node* c = layer->getSubNodeByKey("c");
    // Another action with tag 0 on b, started before: stopping the timeline stops
    // "the action with tag 0" of each node, exactly one per node.
    layer->playAnimation("intro", false);
    EXPECT_TRUE(layer->isAnimationPlaying("intro"));
    EXPECT_NE(b->getActionByTag(0), nullptr);
    EXPECT_NE(c->getActionByTag(0), nullptr);
    // Stopping works by each action's tag on its own widget. The actions on b and c share tag 0,
    // and both have to go although they sit on different widgets.
    layer->stopAnimation("intro");
    EXPECT_EQ(b->getActionByTag(0), nullptr);
    EXPECT_EQ(c->getActionByTag(0), nullptr);
    EXPECT_FALSE(layer->isAnimationPlaying("intro"));

    // Playing without stopAll keeps the node's other actions.
    eng::Action* other = eng::MoveBy::create(5.0f, {1, 0});
    // A tag the timeline doesn't use, on a widget it does. The move lasts 5 s and no frame is run
    // here, so it can disappear only by being stopped.
    other->setTag(77);
    b->runAction(other);
    layer->playAnimation("intro", false);
    EXPECT_NE(b->getActionByTag(77), nullptr);
    // The second argument clears a widget's running actions before the timeline starts, including
    // actions that the timeline did not create.
    layer->playAnimation("intro", true);
    EXPECT_EQ(b->getActionByTag(77), nullptr) << "stopAll stops every action of the node";
}

TEST_F(QXJsonAnimationTest, ALoopPlaysUntilStopped) {
    QXLayerJson* layer = timelines();
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->isAnimationLoop("spin"));
    EXPECT_FLOAT_EQ(layer->getAnimationDuration("spin"), 0.5f);
    layer->playAnimation("spin", true);
    // 3.2 s is six full rounds of 0.5 s and 0.2 s of the seventh, so a timeline that ended after
    // one round would be caught.
    seconds(3.2f);
    EXPECT_TRUE(layer->isAnimationPlaying("spin"));
    layer->stopAnimation("spin");
    EXPECT_FALSE(layer->isAnimationPlaying("spin"));

    // Starts the stopped loop again next to the timelines that end by themselves; one call then
    // has to stop both kinds.
    layer->playAllAnimation(false);
    EXPECT_TRUE(layer->isAnimationPlaying("spin"));
    EXPECT_TRUE(layer->isAnimationPlaying("curve"));
    layer->stopAllAnimation();
    EXPECT_FALSE(layer->isAnimationPlaying("spin"));
    EXPECT_FALSE(layer->isAnimationPlaying("intro"));
}

TEST_F(QXJsonAnimationTest, TheCustomCurveNeedsEightNumbers) {
    QXLayerJson* layer = timelines();
    ASSERT_NE(layer, nullptr);
    eng::Node* a = layer->getSubNodeByKey("a");  // six numbers: linear
    eng::Node* c = layer->getSubNodeByKey("c");  // eight: items 2-5 (0, 0, 0, 1) make t^3
    layer->playAnimation("curve", true);
    seconds(0.5f);
    // Subtracting 200 removes the panel offset. Halfway through a move of 100 units the linear
    // step is at 50 and the cubic one at 0.5 x 0.5 x 0.5 x 100 = 12.5, so a curve wrongly accepted
    // or ignored is far outside the tolerance.
    EXPECT_NEAR(a->getPositionX() - 200, 50, 2);
    EXPECT_NEAR(c->getPositionX() - 200, 12.5, 2);
}

TEST_F(QXJsonAnimationTest, UndefinedNamesDoNothing) {
    QXLayerJson* layer = timelines();
    ASSERT_NE(layer, nullptr);
    eng::Node* a = layer->getSubNodeByKey("a");
    // Read before the calls, and compared after ten frames, so that an action started by mistake
    // would have had time to move the widget.
    const Vec2 before = a->getPosition();
    layer->playAnimation("nope", true);
    layer->stopAnimation("nope");
    frames(10);
    EXPECT_EQ(a->getPosition(), before);
    // The queries accept an unknown name too and answer with zero, false or null, so callers need
    // not check that a timeline exists.
    EXPECT_EQ(layer->getAnimationDuration("nope"), 0.0f);
    EXPECT_FALSE(layer->isAnimationLoop("nope"));
    EXPECT_FALSE(layer->isAnimationPlaying("nope"));
    EXPECT_EQ(layer->getJsonAnimation("nope"), nullptr);
}

// A second read answers for the new file only: the old file's timelines
// named widgets that went with the old tree.
TEST_F(QXJsonAnimationTest, ReadingAnotherFileDropsTheOldTimelines) {
    QXLayerJson* layer = timelines();
    ASSERT_NE(layer, nullptr);
    // Holds a reference, since the next read drops the old tree and the widget would go with it.
    // The checks on its actions and its address further down depend on this.
    eng::RefPtr<eng::Node> oldA(layer->getSubNodeByKey("a"));
    // A loop doesn't end by itself, so once the new file is read the timeline can have stopped
    // only because of that read.
    layer->playAnimation("spin", true);
    ASSERT_TRUE(layer->isAnimationPlaying("spin"));

    ASSERT_TRUE(layer->initFromJsonFile("placement.json"));
    EXPECT_TRUE(layer->getJsonAnimations().empty());
    for (const char* name : {"intro", "spin", "curve"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(layer->getJsonAnimation(name), nullptr);
        EXPECT_EQ(layer->getAnimationDuration(name), 0.0f);
        EXPECT_FALSE(layer->isAnimationLoop(name));
        EXPECT_FALSE(layer->isAnimationPlaying(name));
    }
    // With no timelines registered this has nothing to start. The frames after it would reveal an
    // action still attached to the old widgets.
    layer->playAllAnimation(true);
    frames(3);
    EXPECT_EQ(oldA->getNumberOfRunningActions(), 0u) << "nothing plays on the dropped tree";

    // Reading the timeline file again gives its timelines back, on the new widgets.
    ASSERT_TRUE(layer->initFromJsonFile("timeline.json"));
    EXPECT_FLOAT_EQ(layer->getAnimationDuration("intro"), 2.5f);
    layer->playAnimation("intro", true);
    EXPECT_TRUE(layer->isAnimationPlaying("intro"));
    // The old widget is still alive, so its address can't have been reused and a different pointer
    // really means a new widget.
    EXPECT_NE(layer->getSubNodeByKey("a"), oldA.get());
}

TEST_F(QXJsonAnimationTest, MalformedTimelinesAreSkippedOrReadAsDefaults) {
    QXLayerJson* layer = load("wrongtimelines.json");
    ASSERT_NE(layer, nullptr);
    // Two kinds of bad data are told apart: a timeline whose entries can't be read is left out,
    // while one with a bad number is kept with a default in its place.
    EXPECT_EQ(layer->getJsonAnimation("t1"), nullptr) << "entries that are not a list";
    ASSERT_NE(layer->getJsonAnimation("t2"), nullptr);
    // "unittime" is not a number: 0 s per frame; frames out of order never run backwards.
    EXPECT_FLOAT_EQ(layer->getAnimationDuration("t2"), 0.0f);
    layer->playAnimation("t2", true);
    // With no time per frame every step is over at once, so a few ticks are enough for the
    // timeline to finish.
    frames(3);
    EXPECT_FALSE(layer->isAnimationPlaying("t2"));
}

// A step that lasts forever (a unit time of 1e300, or a frame gap times the
// unit time past the float range) is refused at load with a line; a finite
// but enormous one runs without turning positions or opacity into NaN.
TEST_F(QXJsonAnimationTest, StepsThatLastForeverAreRefusedAtLoad) {
    // Created before the load, because the refusal is logged while the file is being read.
    eng::LogCapture log;
    QXLayerJson* layer = load("nonfinite.json");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getJsonAnimation("forever"), nullptr);
    EXPECT_TRUE(log.contains("forever")) << log.text();
    QXJsonAnimation* overflow = layer->getJsonAnimation("overflow");
    ASSERT_NE(overflow, nullptr);
    // The refusal works per entry: b is dropped for its endless step, and the timeline survives
    // with the one entry that is left.
    EXPECT_EQ(overflow->getNodeCount(), 1u) << "b's frames are skipped, c's kept";
    EXPECT_TRUE(std::isfinite(overflow->getDuration()));
    layer->playAllAnimation(true);
    frames(30);
    for (const char* key : {"a", "b", "c"}) {
        eng::Node* node = layer->getSubNodeByKey(key);
        ASSERT_NE(node, nullptr) << key;
        // Half a second of an enormously long step is next to no progress, so opacity stays at
        // 255. A NaN progress would show up here or in the position.
        EXPECT_EQ(node->getOpacity(), 255) << key;
        EXPECT_TRUE(std::isfinite(node->getPositionX()) && std::isfinite(node->getPositionY())) << key;
    }
    // The labels' boxes of 1e999 and 1e300 are no usable sizes either.
    for (const char* key : {"wide", "huge"}) {
        // 1e999 is already infinite as a double, while 1e300 is a finite double but beyond the
        // float limit of about 3.4e38. The two labels cover both ways of ending up with an
        // infinite width.
        eng::Label* label = layer->getSubLabelByKey(key);
        ASSERT_NE(label, nullptr) << key;
        EXPECT_TRUE(std::isfinite(label->getContentSize().width)) << key;
    }
}

// The easing table, checked by the value each eased step reaches at half time.
TEST_F(QXJsonAnimationTest, TheEasingTable) {
    using eng::EaseType;
    // Pairs a tween number with the curve it must select. Up to 21 the curves come in threes (in,
    // out, in-out); from 22 on that pattern breaks, so the number can't be worked out from the
    // family. Numbers below 1 or above 27 in this table fall back to linear.
    struct Case {
        int tween;
        EaseType ease;
    } cases[] = {
        {-2, EaseType::Linear},     {0, EaseType::Linear},        {1, EaseType::SineIn},
        {2, EaseType::SineOut},     {3, EaseType::SineInOut},     {4, EaseType::QuadIn},
        {5, EaseType::QuadOut},     {6, EaseType::QuadInOut},     {7, EaseType::CubicIn},
        {8, EaseType::CubicOut},    {9, EaseType::CubicInOut},    {10, EaseType::QuartIn},
        {11, EaseType::QuartOut},   {12, EaseType::QuartInOut},   {13, EaseType::QuintIn},
        {14, EaseType::QuintOut},   {15, EaseType::QuintInOut},   {16, EaseType::ExpoIn},
        {17, EaseType::ExpoOut},    {18, EaseType::ExpoInOut},    {19, EaseType::CircIn},
        {20, EaseType::CircOut},    {21, EaseType::CircInOut},    {22, EaseType::ElasticIn},
        {23, EaseType::BackOut},    {24, EaseType::BackInOut},    {25, EaseType::BounceIn},
        {26, EaseType::BounceOut},  {27, EaseType::BounceInOut},  {28, EaseType::Linear},
        {1000, EaseType::Linear},
    };
    // Half time alone can't tell the in-out curves apart, since they pass through 0.5 there just
    // as linear does. At 0.3 they differ: quadratic gives 2 x 0.09 = 0.18, cubic 4 x 0.027 =
    // 0.108.
    for (float t : {0.3f, 0.5f}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "tweenType " << c.tween << " at " << t);
            QXSprite* node = QXSprite::create();
            eng::IntervalAction* step = QXJsonAnimation::easedStep(eng::MoveTo::create(1.0f, {100, 0}), c.tween, nullptr);
            // The step is not handed to a node to run, so the test holds its own reference until
            // the release below.
            step->retain();
            step->startWithTarget(node);
            // Sets the progress directly as a fraction from 0 to 1, with no frames and so no
            // timing error, which allows the tight tolerance.
            step->update(t);
            // The sprite starts at x = 0, so x is 100 times the eased progress. The expected value
            // comes from the engine's own curve, so this checks which curve is chosen, not its
            // formula.
            EXPECT_NEAR(node->getPositionX(), 100 * eng::applyEase(c.ease, t), 1e-3);
            step->release();
        }
    }
}
