/*
 * Plays actions on nodes of a live scene and reads back position, opacity, rotation, scale and the
 * count of running actions after a known number of frames. A test hands an action to runAction,
 * which only queues it, and then calls frames(n), n ticks of 1/60 s, in which the action writes to
 * its node. Durations are mostly picked so that the tick in which a step ends can be worked out by
 * hand, for instance 0.1 s is six frames. Composite actions are checked for how they split time
 * between their steps, and for callbacks that stop, remove or restart what is running. The Ease
 * tests need no scene: they call applyEase directly and compare numbers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/Ease.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/core/Node.h"
#include "tests/support/SceneFixture.h"

namespace {

using namespace eng;

class ActionTest : public tp::testing::SceneFixture {
protected:
    // The node goes straight into the scene because actions of a node outside it do not advance.
    // The scene holds the child, so the raw pointer is good until the node is removed.
    Node* addNode() {
        Node* n = Node::create();
        scene->addChild(n);
        return n;
    }
};

// 60 points in 1 s is one point a frame, so x must be 1 after the first tick. An action that spent
// its first tick only on setting up would still stand at 0.
TEST_F(ActionTest, FirstStepComesAtTheNextTickAndCountsThatTicksDt) {
    Node* n = addNode();
    n->runAction(MoveBy::create(1.0f, {60, 0}));
    EXPECT_EQ(n->getPositionX(), 0.0f) << "nothing happens inside runAction";
    frames(1);
    EXPECT_NEAR(n->getPositionX(), 1.0f, 1e-4);
}

// Five frames are 0.0833 s, about 83 points of the way; the sixth reaches 0.1 s. The end is
// compared exactly, so the target itself must be set, and rounding in the summed ticks must not
// cost a seventh frame.
TEST_F(ActionTest, DurationCompletesAtTheFirstTickReachingIt) {
    Node* n = addNode();
    n->runAction(MoveTo::create(0.1f, {100, 0}));
    frames(5);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    EXPECT_LT(n->getPositionX(), 100.0f);
    frames(1);
    EXPECT_EQ(n->getPositionX(), 100.0f) << "six frames of 1/60 s reach 0.1 s exactly";
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

// The second frame ends at 0.0333 s, which is 0.00833 s past the end of the first step. That
// remainder belongs to the second step, so y is already about 3.33; were it dropped, y would still
// be 0 here.
TEST_F(ActionTest, SequenceHandsLeftOverTimeToTheNextStep) {
    Node* n = addNode();
    // 0.025 s + 0.025 s: with frames of 1/60 the first step ends mid-frame.
    n->runAction(Sequence::create({MoveBy::create(0.025f, {10, 0}), MoveBy::create(0.025f, {0, 10})}));
    frames(2);  // t = 1/30 s: first done, second 0.00833/0.025 in
    EXPECT_FLOAT_EQ(n->getPositionX(), 10.0f);
    EXPECT_NEAR(n->getPositionY(), 10.0f * (2.0f / 60.0f - 0.025f) / 0.025f, 1e-3);
    frames(1);
    EXPECT_FLOAT_EQ(n->getPositionY(), 10.0f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

// An instant step takes no time: "a" fires in the first tick, and "b" and "c" share the tick that
// completes the delay, in the order they are listed. The last three frames show that a finished
// sequence does not call its steps again.
TEST_F(ActionTest, InstantStepsRunOnceInOrderAtTheirTime) {
    Node* n = addNode();
    std::vector<std::string> calls;
    n->runAction(Sequence::create({
        CallFunc::create([&] { calls.push_back("a"); }),
        DelayTime::create(0.05f),
        CallFunc::create([&] { calls.push_back("b"); }),
        CallFunc::create([&] { calls.push_back("c"); }),
    }));
    frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
    frames(1);
    EXPECT_EQ(calls.size(), 1u);
    frames(1);  // 3/60 = 0.05 reached
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c"}));
    frames(3);
    EXPECT_EQ(calls.size(), 3u);
}

// Three passes of 0.1 s are over after 18 frames; the other 42 would expose a fourth pass.
TEST_F(ActionTest, RepeatCountsAndRepeatForeverHandover) {
    Node* n = addNode();
    int calls = 0;
    n->runAction(Repeat::create(Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] { ++calls; })}), 3));
    frames(60);
    EXPECT_EQ(calls, 3);

    Node* m = addNode();
    int forever = 0;
    m->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(0.05f), CallFunc::create([&] { ++forever; })})));
    frames(60);  // one second: 20 passes of 0.05 s, none lost to rounding
    EXPECT_EQ(forever, 20);
}

// A pass that ends inside a frame hands the rest of that frame to the next
// pass: 0.04 s passes at 60 frames a second make 25 in a second, not the 20
// that restarting each pass on a frame boundary would give.
TEST_F(ActionTest, RepeatForeverCarriesTheLeftOverTimeIntoTheNextPass) {
    Node* n = addNode();
    int passes = 0;
    n->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(0.04f), CallFunc::create([&] { ++passes; })})));
    frames(3);  // 0.05 s: the first pass ended 0.01 s into the third frame
    EXPECT_EQ(passes, 1);
    frames(2);  // 0.0833 s: the second pass ended at 0.08 s
    EXPECT_EQ(passes, 2);
    // This brings the total to 60 frames. The 25th pass ends right at one second, so the count
    // also fails if rounding pushes that end into the next frame.
    frames(55);
    EXPECT_EQ(passes, 25);

    // The same for a move: after one second the node stands where 25 steps put it.
    Node* m = addNode();
    // Each pass has to start from where the one before it ended: 25 passes of 4 points make 100.
    // The tolerance allows for the rounding of that many float additions.
    m->runAction(RepeatForever::create(MoveBy::create(0.04f, {4, 0})));
    frames(60);
    EXPECT_NEAR(m->getPositionX(), 100.0f, 1e-3);
}

// A pass without duration uses up none of the tick, so handing the left-over time on as for timed
// passes would never come to an end. One pass a tick is the rule: ten frames, ten calls.
TEST_F(ActionTest, ZeroDurationInnerOfRepeatForeverRunsOncePerTick) {
    Node* n = addNode();
    int calls = 0;
    n->runAction(RepeatForever::create(Sequence::create({CallFunc::create([&] { ++calls; })})));
    frames(10);
    EXPECT_EQ(calls, 10);
}

TEST_F(ActionTest, StoppingFromInsideOwnCallStepRunsNothingMore) {
    Node* n = addNode();
    int after = 0;
    Action* repeat = nullptr;
    // The callback captures repeat by reference and first runs in a later tick, when the
    // assignment is done; a copy would still be null. The second call step is due in the same tick
    // as the first, so the stop has to take effect between two steps, not just at the next tick.
    repeat = n->runAction(RepeatForever::create(Sequence::create({
        CallFunc::create([&] { n->stopAction(repeat); }),
        CallFunc::create([&] { ++after; }),
    })));
    frames(3);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

// The move ends in the third frame, and the callback then removes the node while its own sequence
// is being stepped. The step after it must not run.
TEST_F(ActionTest, RemovingTheNodeWithCleanupFromItsOwnSequenceIsSafe) {
    Node* n = addNode();
    int after = 0;
    n->runAction(Sequence::create({
        MoveBy::create(0.05f, {10, 0}),
        CallFunc::create([&] { n->removeFromParent(true); }),
        CallFunc::create([&] { ++after; }),
    }));
    // A second action with most of its time left, so the cleanup has to drop more than the
    // sequence that asked for it.
    n->runAction(MoveBy::create(1.0f, {0, 10}));
    frames(3);
    // From here on the node may be gone, so the checks read the scene and the counter and leave n
    // alone.
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(after, 0);
    frames(2);  // the node is freed at a safe point; nothing touches it afterwards
}

TEST_F(ActionTest, RunningAStillRunningActionAgainRestartsItFromTheCurrentValues) {
    // Replays of the same object, on its own node (where it is the only action,
    // so the node's bookkeeping is dropped and rebuilt) and on another node.
    struct Case {
        const char* name;
        bool sameNode;
    };
    for (const Case c : {Case{"same node", true}, Case{"other node", false}}) {
        SCOPED_TRACE(c.name);
        Node* a = addNode();
        Node* b = addNode();
        // In the same-node case b stays idle, which is why its expected count is 0 there.
        Node* second = c.sameNode ? a : b;
        // The reference lets the test hand the same object to runAction twice.
        RefPtr<Action> move(MoveBy::create(0.1f, {10, 0}));
        a->runAction(move.get());
        frames(3);
        // Three of six frames give about 5. The restart begins from this value, so the same node
        // ends at 15, while the other node goes from 0 to 10 and a stays at 5.
        const float reached = a->getPositionX();
        EXPECT_NEAR(reached, 5.0f, 1e-3);
        // Only the caller's reference besides the manager's: the restart must
        // not drop the action or the node's entry on the way.
        second->runAction(move.get());
        // Counts of one and zero show that the action was moved over, not left running in two
        // places or entered twice on one node.
        EXPECT_EQ(a->getNumberOfRunningActions(), c.sameNode ? 1u : 0u);
        EXPECT_EQ(b->getNumberOfRunningActions(), c.sameNode ? 0u : 1u);
        frames(6);
        EXPECT_FLOAT_EQ(second->getPositionX(), (c.sameNode ? reached : 0.0f) + 10.0f);
        EXPECT_FLOAT_EQ(a->getPositionX(), c.sameNode ? reached + 10.0f : reached) << "a stops where it was";
        EXPECT_EQ(second->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(ActionTest, EasedSequenceCarriesItsEndStepsPastTheirEnds) {
    // Back-out overshoots above 1: the last move of the sequence goes beyond
    // its target and comes back; back-in dips below 0: the first move goes
    // backwards first. Both end exactly on their targets.
    struct Case {
        const char* name;
        EaseType ease;
    };
    for (const Case c : {Case{"back out", EaseType::BackOut}, Case{"back in", EaseType::BackIn}}) {
        SCOPED_TRACE(c.name);
        Node* n = addNode();
        // The ease covers the whole 0.5 s, 30 frames. At 0.8 back-out gives about 1.046, which is
        // 0.523 s of sequence time: the last move is then 1.093 through its own 0.25 s and x is
        // near 104.6. At 0.3 back-in gives about -0.080, which puts the first move near x = -8.
        n->runAction(EaseAction::create(
            Sequence::create({MoveTo::create(0.25f, {50, 0}), MoveTo::create(0.25f, {100, 0})}), c.ease));
        // The extremes are gathered frame by frame because the excursion is over by the time the
        // action ends. A sequence that clamped its time to its own range would stay between 0 and
        // 100.
        float lowest = 0.0f, highest = 0.0f;
        for (int i = 0; i < 30; ++i) {
            frames(1);
            lowest = std::min(lowest, n->getPositionX());
            highest = std::max(highest, n->getPositionX());
        }
        if (c.ease == EaseType::BackOut) {
            EXPECT_GT(highest, 101.0f) << "the last move extrapolates";
        } else {
            EXPECT_LT(lowest, -1.0f) << "the first move extrapolates";
        }
        EXPECT_EQ(n->getPosition(), Vec2(100, 0));
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(ActionTest, AnActionRunAgainFromItsOwnCallStepStartsOverCleanly) {
    // The last step plays the whole sequence again (a replay from its own
    // callback): the old run ends there, and the new one starts from step one
    // at the next pass. Once inside a spawn, once as a plain sequence.
    struct Case {
        const char* name;
        bool inSpawn;
    };
    for (const Case c : {Case{"sequence", false}, Case{"spawn", true}}) {
        SCOPED_TRACE(c.name);
        Node* n = addNode();
        int replays = 0;
        // Captured by reference and filled in below, before the first tick runs the callback. It
        // also keeps the action alive from one run to the next.
        RefPtr<Action> replay;
        IntervalAction* sequence = Sequence::create({
            MoveBy::create(0.05f, {10, 0}),
            CallFunc::create([&] {
                // The calls with replays at 1 and 2 start the action again and the third does not,
                // so there are three runs in all and x ends at 30.
                if (++replays <= 2) n->runAction(replay.get());
            }),
        });
        // The delay is shorter than the sequence, so the spawn also lasts 0.05 s and both cases
        // share the same frame counts. The casts give the two arms of the conditional one type.
        replay = c.inSpawn ? static_cast<Action*>(Spawn::create({sequence, DelayTime::create(0.01f)}))
                           : static_cast<Action*>(sequence);
        n->runAction(replay.get());
        frames(3);
        EXPECT_FLOAT_EQ(n->getPositionX(), 10.0f);
        EXPECT_EQ(replays, 1);
        // The replay was started during frame 3 and takes its first step in frame 4, so it has
        // three full frames and ends in frame 6.
        frames(3);
        EXPECT_FLOAT_EQ(n->getPositionX(), 20.0f) << "the replay moved again from step one";
        EXPECT_EQ(replays, 2);
        frames(3);
        EXPECT_FLOAT_EQ(n->getPositionX(), 30.0f);
        EXPECT_EQ(replays, 3);
        frames(3);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
        EXPECT_FLOAT_EQ(n->getPositionX(), 30.0f);
        // The callbacks refer to locals of this loop pass. If an expectation above failed, an
        // action could still be running, and it must not outlive them.
        n->stopAllActions();
    }
}

// Halfway through, the first move alone would stand at 50 and the second alone at -50. A negative
// x shows that the later one writes last in each tick.
TEST_F(ActionTest, LaterStartedActionWinsOnTheSameProperty) {
    Node* n = addNode();
    n->runAction(MoveTo::create(1.0f, {100, 0}));
    n->runAction(MoveTo::create(1.0f, {-100, 0}));
    frames(30);
    EXPECT_LT(n->getPositionX(), 0.0f);
}

TEST_F(ActionTest, ActionsOfANodeOutsideTheSceneWaitUntilItEnters) {
    Node* n = Node::create();
    // No parent holds the node during the ten frames outside the scene, so the test keeps its own
    // reference until the end.
    n->retain();
    n->runAction(MoveBy::create(0.1f, {10, 0}));
    frames(10);
    EXPECT_EQ(n->getPositionX(), 0.0f);
    scene->addChild(n);
    // Six frames are the full 0.1 s, so the ten frames spent waiting were not counted and the move
    // starts from its beginning.
    frames(6);
    EXPECT_EQ(n->getPositionX(), 10.0f);
    n->release();
}

// The callback runs in the first frame and the move it starts must not be stepped in that same
// pass. In the second frame it counts one tick, which is one point.
TEST_F(ActionTest, ActionStartedDuringAPassWaitsForTheNextPass) {
    Node* n = addNode();
    n->runAction(CallFunc::create([&] { n->runAction(MoveBy::create(1.0f, {60, 0})); }));
    frames(1);
    EXPECT_EQ(n->getPositionX(), 0.0f);
    frames(1);
    EXPECT_NEAR(n->getPositionX(), 1.0f, 1e-4);
}

TEST_F(ActionTest, FadesRotationsAndScales) {
    Node* n = addNode();
    n->setOpacity(100);
    n->runAction(FadeIn::create(0.1f));
    // From 0, one frame of six gives about 42. Starting from the current 100 would give about 126
    // and fail the check.
    frames(1);
    EXPECT_LT(n->getOpacity(), 100) << "fade in starts from 0";
    frames(5);
    EXPECT_EQ(n->getOpacity(), 255);

    n->setRotation(350.0f);
    // From 350 to 10 the shorter way is 20 degrees up through 360, the longer one 340 degrees
    // down. Halfway, the first stands at 360 and the second at 180. The final reading has to be
    // 10, not 370.
    n->runAction(RotateTo::create(0.1f, 10.0f));
    frames(3);
    EXPECT_GT(n->getRotation(), 350.0f) << "turns the shorter way";
    frames(3);
    EXPECT_EQ(n->getRotation(), 10.0f);

    // The fade is over after three frames and has to hold 55 while the scale goes on to the sixth.
    n->runAction(Spawn::create({ScaleTo::create(0.1f, 2.0f, 3.0f), FadeTo::create(0.05f, 55)}));
    frames(6);
    EXPECT_EQ(n->getScaleX(), 2.0f);
    EXPECT_EQ(n->getScaleY(), 3.0f);
    EXPECT_EQ(n->getOpacity(), 55);
}

// Durations from data may be NaN or infinite: NaN reads as 0, infinity as the
// largest float, so progress, sums of steps and the values set stay finite.
TEST_F(ActionTest, DurationsThatAreNotFiniteKeepEveryValueFinite) {
    const float inf = std::numeric_limits<float>::infinity();
    const float huge = std::numeric_limits<float>::max();
    Node* forever = addNode();
    // Against the largest float the elapsed half second is no visible progress, so the opacity
    // stays at 255 and the move behind the fade is never reached.
    auto* slow = Sequence::create({FadeTo::create(inf, 0), MoveBy::create(0.1f, {10, 0})});
    EXPECT_EQ(slow->getDuration(), huge);
    forever->runAction(slow);
    Node* instant = addNode();
    // A duration of 0 means the target is set in the first tick, so the opacity ends at 0.
    auto* nan = FadeTo::create(std::nanf(""), 0);
    EXPECT_EQ(nan->getDuration(), 0.0f);
    instant->runAction(nan);
    Node* summed = addNode();
    // Adding the two huge durations overflows to infinity unless the sum is limited. Dividing
    // infinity by infinity then gives NaN, which would end up in the node's position.
    auto* twice = Sequence::create({MoveBy::create(huge, {10, 0}), MoveBy::create(huge, {10, 0}),
                                    FadeTo::create(0.1f, 0)});
    EXPECT_EQ(twice->getDuration(), huge) << "the sum of the steps stays finite";
    summed->runAction(Spawn::create({twice, RotateBy::create(inf, 90)}));
    frames(30);
    EXPECT_EQ(forever->getOpacity(), 255);
    EXPECT_EQ(forever->getPositionX(), 0.0f);
    EXPECT_EQ(forever->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(instant->getOpacity(), 0);
    EXPECT_EQ(summed->getOpacity(), 255);
    EXPECT_TRUE(std::isfinite(summed->getPositionX()));
    EXPECT_TRUE(std::isfinite(summed->getRotation()));
}

TEST_F(ActionTest, StopByTagAndGetRunningByTag) {
    Node* n = addNode();
    RefPtr<Action> a = MoveBy::create(1.0f, {10, 0});  // kept beyond the frame
    a->setTag(0);  // 0 is a real tag
    n->runAction(a.get());
    EXPECT_EQ(n->getActionByTag(0), a.get());
    n->stopActionByTag(0);
    EXPECT_EQ(n->getActionByTag(0), nullptr);
    // The action was stopped before its first tick, so it leaves no trace on the node.
    frames(2);
    EXPECT_EQ(n->getPositionX(), 0.0f);
    // The same object runs again from the node's current values.
    n->setPosition(5, 0);
    // MoveBy has to read its start anew on each run: from 5 it ends at 15. A start kept from the
    // first run would end at 10.
    n->runAction(a.get());
    frames(60);
    EXPECT_FLOAT_EQ(n->getPositionX(), 15.0f);
}

TEST_F(ActionTest, BezierEndsAtItsEndPoint) {
    Node* n = addNode();
    n->setPosition(10, 10);
    // Two control points and then the end point, in absolute positions; the curve starts at the
    // node's own (10, 10). Halfway y is (10 + 3*100 + 3*100 + 0) / 8 = 76.25. Offsets from the
    // start would end at (110, 10) instead.
    n->runAction(BezierTo::create(0.1f, {{0, 100}, {100, 100}, {100, 0}}));
    frames(3);
    EXPECT_GT(n->getPositionY(), 10.0f);
    frames(3);
    EXPECT_EQ(n->getPosition(), Vec2(100, 0));
}

struct EaseCase {
    EaseType type;
    float rate;
};

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
    const EaseCase cases[] = {
        {EaseType::Linear, 2},      {EaseType::In, 0.5f},      {EaseType::Out, 3},         {EaseType::InOut, 3},
        {EaseType::SineIn, 2},      {EaseType::SineOut, 2},    {EaseType::SineInOut, 2},   {EaseType::BackIn, 2},
        {EaseType::BackOut, 2},     {EaseType::BackInOut, 2},  {EaseType::QuadIn, 2},      {EaseType::QuadOut, 2},
        {EaseType::QuadInOut, 2},   {EaseType::CubicIn, 2},    {EaseType::CubicOut, 2},    {EaseType::CubicInOut, 2},
        {EaseType::QuartIn, 2},     {EaseType::QuartOut, 2},   {EaseType::QuartInOut, 2},  {EaseType::QuintIn, 2},
        {EaseType::QuintOut, 2},    {EaseType::QuintInOut, 2}, {EaseType::ExpoIn, 2},      {EaseType::ExpoOut, 2},
        {EaseType::ExpoInOut, 2},   {EaseType::CircIn, 2},     {EaseType::CircOut, 2},     {EaseType::CircInOut, 2},
        {EaseType::ElasticIn, 2},   {EaseType::BounceIn, 2},   {EaseType::BounceOut, 2},   {EaseType::BounceInOut, 2},
    };
    for (const auto& c : cases) {
        EaseParams p;
        p.rate = c.rate;
        // The tolerance of 0.001 is just wide enough to let a curve pass that misses its end by
        // 2^-10. The exact ends of the exponential curves are checked in the table of the next
        // test.
        EXPECT_NEAR(applyEase(c.type, 0.0f, p), 0.0f, 1e-3) << static_cast<int>(c.type);
        EXPECT_NEAR(applyEase(c.type, 1.0f, p), 1.0f, 1e-3) << static_cast<int>(c.type);
    }
    // The first field of EaseParams is the rate; the four Bezier values follow the second
    // initializer position on. With rate 3 the halfway value is 0.5 * 1^3 = 0.5.
    EXPECT_NEAR(applyEase(EaseType::InOut, 0.5f, {3.0f}), 0.5f, 1e-6);
    EXPECT_GT(applyEase(EaseType::BackOut, 0.8f), 1.0f) << "back out overshoots";
    EaseParams bezier{2.0f, 0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f};
    EXPECT_NEAR(applyEase(EaseType::Bezier, 0.3f, bezier), 0.3f, 1e-5) << "evenly spaced values are linear";
}

// Values inside each curve, against the published formulas (the end points
// alone cannot tell an ease from its mirror or a mistyped constant).
struct EasePoint {
    const char* name;
    EaseType type;
    // In raises t to this power and Out to its inverse: In with 0.5 at 0.3 is the square root,
    // 0.5477, and Out with 3 is the cube root, 0.6694.
    float rate;
    // Mostly 0.3 and 0.8, one in each half, so that both branches of the in-out curves are met.
    float t;
    double expected;
};

TEST(Ease, ValuesInsideTheCurveFollowTheFormulas) {
    // Mirrored curves can be checked against each other: bounce in at 0.2 is 1 minus bounce out at
    // 0.8, 1 - 0.94 = 0.06, and bounce in-out at 0.1 is half of that, 0.03. A changed constant in
    // bounce out therefore shows up in several rows.
    const EasePoint points[] = {
        {"in 0.5", EaseType::In, 0.5f, 0.3f, 0.5477226},
        {"in 0.5", EaseType::In, 0.5f, 0.8f, 0.8944272},
        {"out 3", EaseType::Out, 3.0f, 0.3f, 0.6694330},
        {"out 5.5", EaseType::Out, 5.5f, 0.8f, 0.9602405},
        {"in-out 3", EaseType::InOut, 3.0f, 0.3f, 0.1080000},
        {"in-out 3", EaseType::InOut, 3.0f, 0.8f, 0.9680000},
        {"sine in", EaseType::SineIn, 2, 0.3f, 0.1089935},
        {"sine in", EaseType::SineIn, 2, 0.8f, 0.6909830},
        {"sine out", EaseType::SineOut, 2, 0.3f, 0.4539905},
        {"sine out", EaseType::SineOut, 2, 0.8f, 0.9510565},
        {"sine in-out", EaseType::SineInOut, 2, 0.3f, 0.2061074},
        {"sine in-out", EaseType::SineInOut, 2, 0.8f, 0.9045085},
        {"back in", EaseType::BackIn, 2, 0.3f, -0.0801995},
        {"back in", EaseType::BackIn, 2, 0.8f, 0.2941978},
        {"back out", EaseType::BackOut, 2, 0.3f, 0.9071323},
        {"back out", EaseType::BackOut, 2, 0.8f, 1.0464506},
        {"back in-out", EaseType::BackInOut, 2, 0.3f, -0.0788335},
        {"back in-out", EaseType::BackInOut, 2, 0.8f, 1.0925557},
        {"quad in", EaseType::QuadIn, 2, 0.3f, 0.09},
        {"quad in", EaseType::QuadIn, 2, 0.8f, 0.64},
        {"quad out", EaseType::QuadOut, 2, 0.3f, 0.51},
        {"quad out", EaseType::QuadOut, 2, 0.8f, 0.96},
        {"quad in-out", EaseType::QuadInOut, 2, 0.3f, 0.18},
        {"quad in-out", EaseType::QuadInOut, 2, 0.8f, 0.92},
        {"cubic in", EaseType::CubicIn, 2, 0.3f, 0.027},
        {"cubic in", EaseType::CubicIn, 2, 0.8f, 0.512},
        {"cubic out", EaseType::CubicOut, 2, 0.3f, 0.657},
        {"cubic out", EaseType::CubicOut, 2, 0.8f, 0.992},
        {"cubic in-out", EaseType::CubicInOut, 2, 0.3f, 0.108},
        {"cubic in-out", EaseType::CubicInOut, 2, 0.8f, 0.968},
        {"quart in", EaseType::QuartIn, 2, 0.3f, 0.0081},
        {"quart in", EaseType::QuartIn, 2, 0.8f, 0.4096},
        {"quart out", EaseType::QuartOut, 2, 0.3f, 0.7599},
        {"quart out", EaseType::QuartOut, 2, 0.8f, 0.9984},
        {"quart in-out", EaseType::QuartInOut, 2, 0.3f, 0.0648},
        {"quart in-out", EaseType::QuartInOut, 2, 0.8f, 0.9872},
        {"quint in", EaseType::QuintIn, 2, 0.3f, 0.00243},
        {"quint in", EaseType::QuintIn, 2, 0.8f, 0.32768},
        {"quint out", EaseType::QuintOut, 2, 0.3f, 0.83193},
        {"quint out", EaseType::QuintOut, 2, 0.8f, 0.99968},
        {"quint in-out", EaseType::QuintInOut, 2, 0.3f, 0.03888},
        {"quint in-out", EaseType::QuintInOut, 2, 0.8f, 0.99488},
        // Exponential and elastic curves are exact at their ends, not 2^-10 away.
        {"expo in", EaseType::ExpoIn, 2, 0.0f, 0.0},
        {"expo out", EaseType::ExpoOut, 2, 1.0f, 1.0},
        {"expo in-out", EaseType::ExpoInOut, 2, 0.0f, 0.0},
        {"expo in-out", EaseType::ExpoInOut, 2, 1.0f, 1.0},
        {"elastic in", EaseType::ElasticIn, 2, 0.0f, 0.0},
        {"expo in", EaseType::ExpoIn, 2, 0.3f, 0.0078125},
        {"expo in", EaseType::ExpoIn, 2, 0.8f, 0.25},
        {"expo out", EaseType::ExpoOut, 2, 0.3f, 0.875},
        {"expo out", EaseType::ExpoOut, 2, 0.8f, 0.9960938},
        {"expo in-out", EaseType::ExpoInOut, 2, 0.3f, 0.03125},
        {"expo in-out", EaseType::ExpoInOut, 2, 0.8f, 0.9921875},
        {"circ in", EaseType::CircIn, 2, 0.3f, 0.0460608},
        {"circ in", EaseType::CircIn, 2, 0.8f, 0.4},
        {"circ out", EaseType::CircOut, 2, 0.3f, 0.7141428},
        {"circ out", EaseType::CircOut, 2, 0.8f, 0.9797959},
        {"circ in-out", EaseType::CircInOut, 2, 0.3f, 0.1},
        {"circ in-out", EaseType::CircInOut, 2, 0.8f, 0.9582576},
        {"elastic in", EaseType::ElasticIn, 2, 0.3f, -0.0039062},
        {"elastic in", EaseType::ElasticIn, 2, 0.8f, -0.125},
        {"elastic in", EaseType::ElasticIn, 2, 0.95f, 0.3535534},
        // Bounce out: each of its four arcs, and either side of the joints at 1, 2 and 2.5 over 2.75.
        {"bounce out", EaseType::BounceOut, 2, 0.2f, 0.3025},
        {"bounce out", EaseType::BounceOut, 2, 0.36f, 0.9801},
        {"bounce out", EaseType::BounceOut, 2, 0.37f, 0.9828062},
        {"bounce out", EaseType::BounceOut, 2, 0.6f, 0.7725},
        {"bounce out", EaseType::BounceOut, 2, 0.72f, 0.9804},
        {"bounce out", EaseType::BounceOut, 2, 0.73f, 0.9963063},
        {"bounce out", EaseType::BounceOut, 2, 0.8f, 0.94},
        {"bounce out", EaseType::BounceOut, 2, 0.9f, 0.988125},
        {"bounce out", EaseType::BounceOut, 2, 0.92f, 0.9934},
        {"bounce out", EaseType::BounceOut, 2, 0.95f, 0.9845312},
        {"bounce in", EaseType::BounceIn, 2, 0.05f, 0.0154688},
        {"bounce in", EaseType::BounceIn, 2, 0.2f, 0.06},
        {"bounce in", EaseType::BounceIn, 2, 0.4f, 0.2275},
        {"bounce in", EaseType::BounceIn, 2, 0.7f, 0.319375},
        {"bounce in-out", EaseType::BounceInOut, 2, 0.1f, 0.03},
        {"bounce in-out", EaseType::BounceInOut, 2, 0.3f, 0.045},
        {"bounce in-out", EaseType::BounceInOut, 2, 0.7f, 0.955},
        {"bounce in-out", EaseType::BounceInOut, 2, 0.9f, 0.97},
    };
    for (const auto& c : points) {
        EaseParams p;
        p.rate = c.rate;
        EXPECT_NEAR(applyEase(c.type, c.t, p), c.expected, 1e-5) << c.name << " at " << c.t;
    }
    EXPECT_NEAR(applyEase(EaseType::Linear, 0.3f), 0.3, 1e-6);
    // The one-dimensional cubic with uneven values: 3t(1-t)^2 b + 3t^2(1-t) c + t^3 d.
    EaseParams bezier{2.0f, 0.0f, 0.5f, 0.2f, 1.0f};
    // 0.441 * 0.5 + 0.189 * 0.2 + 0.027 = 0.2853. The two middle values differ on purpose of the
    // check: swapped, they would give 0.2097.
    EXPECT_NEAR(applyEase(EaseType::Bezier, 0.3f, bezier), 0.2853, 1e-5);
    EXPECT_NEAR(applyEase(EaseType::Bezier, 0.8f, bezier), 0.6368, 1e-5);
}

TEST_F(ActionTest, EasedMoveLandsExactlyOnTheTarget) {
    Node* n = addNode();
    n->runAction(EaseAction::create(MoveTo::create(0.25f, {33, 77}), EaseType::BackOut));
    // Eight of 15 frames put back-out at about 1.096, so x is near 36. The exact comparison at the
    // end allows no remainder of the overshoot.
    frames(8);
    EXPECT_GT(n->getPositionX(), 33.0f);  // overshoot on the way
    frames(7);
    EXPECT_EQ(n->getPosition(), Vec2(33, 77));
}

}  // namespace
