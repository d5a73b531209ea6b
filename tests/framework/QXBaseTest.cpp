// Touch behaviour of framework nodes, driven through the engine's real touch
// dispatcher with the manual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/Touch.h"
#include "framework/QXBase.h"
#include "tests/framework/QXTestNode.h"
#include "tests/framework/FrameworkFixture.h"
#include "tests/support/SceneFixture.h"

using eng::TouchPhase;
using tp::testing::QXTestNode;

namespace {

// Listener that writes "event:tag" lines, plus what the drag handlers saw.
class Recorder : public eng::Ref {
public:
    std::vector<std::string> log;
    std::vector<eng::Vec2> movingAt;
    std::vector<QXTouchEvent> movingEvents;
    QXTouchEvent lastEvent;
    // Will-move-to behaviour: veto, or rewrite to `rewriteTo` when set.
    bool vetoMove = false;
    bool rewrite = false;
    eng::Vec2 rewriteTo;

    // A null sender is written as -1, so it shows up in the log comparison instead of crashing the
    // handler.
    static std::string name(eng::Node* n) { return std::to_string(n ? n->getTag() : -1); }

    void onTouchAble(eng::Node* n, void*) { log.push_back("touchable:" + name(n)); }
    void onClick(eng::Node* n, void*) { log.push_back("click:" + name(n)); }
    void onDblClick(eng::Node* n, void*) { log.push_back("dblclick:" + name(n)); }
    void onMoving(eng::Node* n, void* d) {
        auto* e = static_cast<QXTouchEvent*>(d);
        // These are the node's coordinates after any rewrite by the will-move-to handler, not the
        // finger's.
        movingAt.push_back({e->x, e->y});
        movingEvents.push_back(*e);
        log.push_back("moving:" + name(n));
    }
    void onMoveEnded(eng::Node* n, void* d) {
        lastEvent = *static_cast<QXTouchEvent*>(d);
        log.push_back("moveended:" + name(n));
    }
    void onTouchEnded(eng::Node* n, void* d) {
        // After a drag this overwrites the record stored by the move-ended handler, because ended
        // comes second.
        lastEvent = *static_cast<QXTouchEvent*>(d);
        log.push_back("ended:" + name(n));
    }
    void onTouchCancelled(eng::Node* n, void*) { log.push_back("cancelled:" + name(n)); }
    void onSelected(eng::Node* n) {
        QXBase* b = QXBase::convertToQXBase(n);
        // The state is read inside the callback, so the line also proves that the selection had
        // changed before the listener was told.
        log.push_back("selected:" + name(n) + (b && b->getIsSelected() ? "=true" : "=false"));
    }
    // False refuses the step. A rewrite edits the event in place, and the node then goes to the
    // edited point. The veto is tested first, so it wins when both flags are set.
    bool onWillMoveTo(eng::Node*, void* d) {
        auto* e = static_cast<QXTouchEvent*>(d);
        if (vetoMove) return false;
        if (rewrite) { e->x = rewriteTo.x; e->y = rewriteTo.y; }
        return true;
    }
};

class QXBaseTest : public tp::testing::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        recorder = new Recorder();
    }
    void TearDown() override {
        // The scene is torn down first, because its nodes have the recorder as their listener and
        // may still call it while they leave. The release then gives back the reference that new
        // created in SetUp.
        SceneFixture::TearDown();
        recorder->release();
    }

    // A 100 x 100 node with its origin corner at (x, y) and every recorder
    // handler except double click; not yet in the scene.
    QXTestNode* makeNode(int tag, float x, float y, bool click = true, bool move = false) {
        QXTestNode* n = QXTestNode::create();
        n->setTag(tag);
        n->setPosition(x, y);
        n->setOnTouchAble(recorder, qxevent_selector(Recorder::onTouchAble));
        // Setting a click or moving listener also makes the node clickable or movable, so the two
        // flags choose its behaviour and not just what is logged.
        if (click) n->setOnClick(recorder, qxevent_selector(Recorder::onClick));
        if (move) {
            n->setOnMoving(recorder, qxevent_selector(Recorder::onMoving));
            n->setOnMoveEnded(recorder, qxevent_selector(Recorder::onMoveEnded));
        }
        n->setOnTouchEnded(recorder, qxevent_selector(Recorder::onTouchEnded));
        n->setOnTouchCancelled(recorder, qxevent_selector(Recorder::onTouchCancelled));
        n->setOnSelected(recorder, qxevent_node_selector(Recorder::onSelected));
        return n;
    }
    QXTestNode* addNode(int tag, float x, float y, bool click = true, bool move = false) {
        // The node is fully set up before it enters the scene, since some settings, such as
        // swallowing, are read when it registers for touches.
        QXTestNode* n = makeNode(tag, x, y, click, move);
        scene->addChild(n);
        return n;
    }

    // The first point is the press and the others are moves. The release repeats the last point,
    // so it adds no movement of its own. The path must hold at least one point, because front and
    // back of an empty vector are undefined.
    void pressMoveRelease(std::vector<eng::Vec2> path, int id = 0) {
        touch(TouchPhase::Began, id, path.front().x, path.front().y);
        for (std::size_t i = 1; i < path.size(); ++i) touch(TouchPhase::Moved, id, path[i].x, path[i].y);
        touch(TouchPhase::Ended, id, path.back().x, path.back().y);
    }

    Recorder* recorder = nullptr;
    using Log = std::vector<std::string>;
};

TEST_F(QXBaseTest, PlainTapGivesTouchAbleClickTouchEndedInOrder) {
    addNode(1, 100, 100);
    tap(150, 150);
    EXPECT_EQ(recorder->log, (Log{"touchable:1", "click:1", "ended:1"}));
    // -1 means that no finger is claimed, so the release has to have given the claim back.
    EXPECT_EQ(QXBase::getGlobalMovingTouchId(), -1);
}

TEST_F(QXBaseTest, TapOutsideOrOnDisabledOrHiddenNodeIsNotClaimed) {
    QXTestNode* n = addNode(1, 100, 100);
    tap(250, 150);
    n->setEnabled(false, false);
    tap(150, 150);
    n->setEnabled(true, false);
    n->setVisible(false);
    tap(150, 150);
    EXPECT_TRUE(recorder->log.empty());
    // The node is still hidden at this point; this setting alone lets the tap through.
    n->setInvisibleTouchAble(true);
    tap(150, 150);
    EXPECT_EQ(recorder->log, (Log{"touchable:1", "click:1", "ended:1"}));
}

TEST_F(QXBaseTest, ClickNeedsTheFingerStrictlyWithinFifteenPoints) {
    struct Case { std::vector<eng::Vec2> path; bool click; };
    // Only the release point decides, and each axis is compared by itself. (164, 140) is 14 and 10
    // points from the press, more than 15 in a straight line, and still clicks; (165, 150) is
    // exactly 15 away on one axis and does not.
    const std::vector<Case> cases = {
        {{{150, 150}, {164, 150}}, true},
        {{{150, 150}, {165, 150}}, false},
        {{{150, 150}, {150, 136}}, true},
        {{{150, 150}, {150, 135}}, false},
        {{{150, 150}, {180, 150}, {164, 140}}, true},   // wanders out and comes back
        {{{150, 150}, {180, 150}, {165, 150}}, false},
    };
    addNode(1, 100, 100);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        recorder->log.clear();
        // Puts each press well beyond the double-click interval of the one before, so the cases
        // stay independent.
        clock.advanceMillis(1000);
        pressMoveRelease(cases[i].path);
        const bool clicked = std::find(recorder->log.begin(), recorder->log.end(), "click:1") != recorder->log.end();
        EXPECT_EQ(clicked, cases[i].click) << "case " << i;
    }
}

TEST_F(QXBaseTest, ClickOnlyNodeLosesItsPressedLookOutsideTheRadiusForGood) {
    QXTestNode* n = addNode(1, 100, 100);
    touch(TouchPhase::Began, 0, 150, 150);
    EXPECT_EQ(n->getOpacity(), 200);
    EXPECT_EQ(n->getColor(), eng::Color3B(166, 166, 166));
    touch(TouchPhase::Moved, 0, 170, 150);
    EXPECT_EQ(n->getOpacity(), 255);
    EXPECT_EQ(n->getColor(), eng::Color3B::white());
    // Back inside the radius the look stays off, although a release here would still count as a
    // click.
    touch(TouchPhase::Moved, 0, 152, 150);
    EXPECT_EQ(n->getOpacity(), 255);
    touch(TouchPhase::Ended, 0, 152, 150);
    EXPECT_EQ(n->getOpacity(), 255);
}

TEST_F(QXBaseTest, SuffixLookIsAddedOnPressAndRemovedOnRelease) {
    static const char* kSuffix = "_s";
    QXTestNode* n = addNode(1, 100, 100);
    n->setSelectedSpriteSuffix(kSuffix, "", false);
    tap(150, 150);
    EXPECT_EQ(n->looks, (std::vector<std::string>{"add:_s", "remove:_s"}));
}

TEST_F(QXBaseTest, DoubleClickWithinTheIntervalAndThirdTapIsDoubleAgain) {
    struct Case { std::vector<int64_t> gaps; bool dblHandler; Log expected; };
    // The interval includes its end: 250 ms gives a double click, 251 does not. A double click
    // replaces the second click, and without a listener for it both taps are plain clicks. In the
    // last case the third tap comes 400 ms after the first but 200 after the second, so the time
    // counts from the latest tap.
    const std::vector<Case> cases = {
        {{250}, true, {"click:1", "dblclick:1"}},
        {{251}, true, {"click:1", "click:1"}},
        {{100}, false, {"click:1", "click:1"}},
        {{200, 200}, true, {"click:1", "dblclick:1", "dblclick:1"}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        QXTestNode* n = makeNode(1, 100, 100);
        // Cleared so that the log holds only click and double-click lines to compare.
        n->setOnTouchAble(nullptr, nullptr);
        n->setOnTouchEnded(nullptr, nullptr);
        if (cases[i].dblHandler) n->setOnDblClick(recorder, qxevent_selector(Recorder::onDblClick));
        scene->addChild(n);
        recorder->log.clear();
        tap(150, 150);
        for (int64_t gap : cases[i].gaps) {
            clock.advanceMillis(gap);
            tap(150, 150);
        }
        EXPECT_EQ(recorder->log, cases[i].expected) << "case " << i;
        n->removeFromParent();
        clock.advanceMillis(5000);
    }
}

TEST_F(QXBaseTest, SecondFingerIsRefusedByOtherNodesUnlessSingleMovingTouchIsOff) {
    addNode(1, 0, 0);
    QXTestNode* b = addNode(2, 300, 0);
    touch(TouchPhase::Began, 0, 50, 50);
    // Node 2 is free, but finger 0 still holds node 1, so finger 1 is refused and leaves no line
    // in the log.
    tap(350, 50, 1);
    EXPECT_EQ(recorder->log, (Log{"touchable:1"}));

    // Only the node that the second finger lands on needs this setting; node 1 keeps its default
    // and its claim.
    b->setSingleMovingTouch(false);
    tap(350, 50, 1);
    EXPECT_EQ(recorder->log, (Log{"touchable:1", "touchable:2", "click:2", "ended:2"}));
    touch(TouchPhase::Ended, 0, 50, 50);
    EXPECT_EQ(QXBase::getGlobalMovingTouchId(), -1);
}

TEST_F(QXBaseTest, DragFollowsAxisLocksAndBounds) {
    struct Case {
        bool lockY;
        // An empty rectangle sets no limit. Otherwise it limits the node's position and not its
        // outline, so a node 100 wide may stand at x = 100 in bounds that are 100 wide.
        eng::Rect bounds;
        bool relative;
        eng::Vec2 start;
        eng::Vec2 finger;  // offset of the finger from where it went down
        eng::Vec2 expected;
    };
    const std::vector<Case> cases = {
        {false, {}, false, {100, 100}, {30, 40}, {130, 140}},
        {true, {}, false, {100, 100}, {30, 40}, {130, 100}},
        {false, {0, 0, 100, 50}, false, {50, 20}, {100, -30}, {100, 0}},   // target (150, -10)
        {false, {0, 0, 100, 50}, false, {50, 20}, {-80, 60}, {0, 50}},
        {false, {}, true, {100, 100}, {30, 40}, {130, 140}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        QXTestNode* n = makeNode(1, c.start.x, c.start.y, false, true);
        n->setMoveAbleY(!c.lockY);
        n->setCustomizeMoveAbleRect(c.bounds);
        n->setRelativeMove(c.relative);
        scene->addChild(n);
        // Pressed 10 points in from the corner; the node keeps that distance to the finger instead
        // of jumping to it.
        const eng::Vec2 down = c.start + eng::Vec2{10, 10};
        // Two moves, so that the end position also shows that steps add up, with relative moves as
        // well as without. In the fourth case the full offset asks for (-30, 80), which the bounds
        // turn into (0, 50).
        pressMoveRelease({down, down + c.finger * 0.5f, down + c.finger});
        EXPECT_EQ(n->getPosition(), c.expected) << "case " << i;
        n->removeFromParent();
    }
}

TEST_F(QXBaseTest, WillMoveToCanRewriteOrVetoAStep) {
    QXTestNode* n = makeNode(1, 100, 100, false, true);
    n->setOnWillMoveTo(recorder, qxevent_bool_selector(Recorder::onWillMoveTo));
    scene->addChild(n);

    recorder->rewrite = true;
    recorder->rewriteTo = {7, 9};
    pressMoveRelease({{110, 110}, {140, 110}});
    EXPECT_EQ(n->getPosition(), (eng::Vec2{7, 9}));
    // One move of the finger gives one moving event, and it carries the rewritten position instead
    // of the (130, 100) the finger asked for.
    ASSERT_EQ(recorder->movingAt.size(), 1u);
    EXPECT_EQ(recorder->movingAt[0], (eng::Vec2{7, 9}));

    recorder->rewrite = false;
    recorder->vetoMove = true;
    recorder->movingAt.clear();
    // The node now stands at (7, 9), so the press has to be near there to hit it.
    pressMoveRelease({{20, 20}, {60, 60}});
    EXPECT_EQ(n->getPosition(), (eng::Vec2{7, 9}));
    // A vetoed step is not reported as moving either, so a listener never sees a position that was
    // not applied.
    EXPECT_TRUE(recorder->movingAt.empty());
}

TEST_F(QXBaseTest, DraggedNodeEndsWithMoveEndedAndNoClickReleasedInsideGetsClickOnly) {
    addNode(1, 100, 100, true, true);
    pressMoveRelease({{150, 150}, {180, 150}, {200, 150}});
    EXPECT_EQ(recorder->log, (Log{"touchable:1", "moving:1", "moving:1", "moveended:1", "ended:1"}));
    EXPECT_FLOAT_EQ(recorder->lastEvent.maxDeltaX, 50.0f);

    recorder->log.clear();
    clock.advanceMillis(1000);
    // The first drag left the node at x 150, so (200, 150) hits it. This release is 5 and 2 points
    // from the press, within the click radius: the step is still reported as moving, but a click
    // takes the place of the move-ended event.
    pressMoveRelease({{200, 150}, {205, 152}});
    EXPECT_EQ(recorder->log, (Log{"touchable:1", "moving:1", "click:1", "ended:1"}));
}

TEST_F(QXBaseTest, EventRecordsTrackOffsetsStepsAndDirectionChanges) {
    // The node sits in the scene at the origin, so parent points are world points.
    addNode(1, 100, 100, false, true);
    struct Sample {
        float x;
        int64_t afterMs;
        // For the third sample, x = 90: deltaX is 90 - 110 = -20 from the press, and lastDeltaX is
        // 90 - 120 = -30 from the sample before. On the step that flips the direction,
        // directionDeltaX still reads 90 - 110 = -20; the fourth sample is the first measured from
        // the new start, 80 - 120 = -40. The 30 reached by the first sample remains the maximum
        // throughout.
        float deltaX, lastDeltaX, maxDeltaX, directionDeltaX;
        // Counted from the press, so it adds up over the samples instead of giving the time of one
        // step.
        int64_t duration;
    };
    // Fast moves are steps beyond 20 points; -20 is not one. The direction
    // flips at the third step, so from then on it counts from (120, 110).
    const std::vector<Sample> samples = {
        {140, 100, 30, 30, 30, 30, 100},
        {120, 100, 10, -20, 30, 10, 200},
        {90, 100, -20, -30, 30, -20, 300},
        {80, 100, -30, -10, 30, -40, 400},
    };
    touch(TouchPhase::Began, 0, 110, 110);
    for (const Sample& s : samples) {
        // Time moves on before the touch is sent, because the event takes its duration from the
        // clock at that moment.
        clock.advanceMillis(s.afterMs);
        touch(TouchPhase::Moved, 0, s.x, 110);
    }
    clock.advanceMillis(50);
    touch(TouchPhase::Ended, 0, 80, 110);

    // Has to stop the test on a mismatch, since the loop below indexes both lists together.
    ASSERT_EQ(recorder->movingEvents.size(), samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const QXTouchEvent& e = recorder->movingEvents[i];
        const Sample& s = samples[i];
        EXPECT_FLOAT_EQ(e.deltaX, s.deltaX) << i;
        EXPECT_FLOAT_EQ(e.locationDeltaX, s.deltaX) << i;
        EXPECT_FLOAT_EQ(e.lastDeltaX, s.lastDeltaX) << i;
        EXPECT_FLOAT_EQ(e.maxDeltaX, s.maxDeltaX) << i;
        EXPECT_FLOAT_EQ(e.directionDeltaX, s.directionDeltaX) << i;
        EXPECT_FLOAT_EQ(e.deltaY, 0.0f) << i;
        EXPECT_EQ(e.duration, s.duration) << i;
        // The moving event carries the applied node position.
        EXPECT_FLOAT_EQ(e.x, 100.0f + s.deltaX) << i;
        EXPECT_FLOAT_EQ(e.y, 100.0f) << i;
    }
    const QXTouchEvent& end = recorder->lastEvent;
    EXPECT_FLOAT_EQ(end.x, 80.0f);  // the touch point, not the node position
    // The release repeats the last point, so its own step is 0, while the direction and maximum
    // offsets keep the values of the last move.
    EXPECT_FLOAT_EQ(end.lastDeltaX, 0.0f);
    EXPECT_FLOAT_EQ(end.directionDeltaX, -40.0f);
    EXPECT_FLOAT_EQ(end.maxDeltaX, 30.0f);
    // Four moves 100 ms apart, then 50 ms until the release.
    EXPECT_EQ(end.duration, 450);
}

TEST_F(QXBaseTest, ExclusiveToggleGroupDeselectsThePreviousMemberFirst) {
    QXTestNode* a = addNode(1, 0, 0);
    QXTestNode* b = addNode(2, 200, 0);
    a->setToggleSelect(true);
    b->setToggleSelect(true);
    tap(50, 50);
    ASSERT_TRUE(a->getIsSelected());
    EXPECT_EQ(QXBase::getToggleSelectedObj(), a);
    // Drops the line that the first selection wrote, so that only the changes made by the second
    // tap are compared.
    recorder->log.clear();
    clock.advanceMillis(1000);
    tap(250, 50);
    // Searching backwards from position 0 can match only at the start of a line, which makes it a
    // prefix test. It leaves out the touchable, click and ended lines of the same tap.
    const Log selections = [&] {
        Log out;
        for (auto& l : recorder->log)
            if (l.rfind("selected:", 0) == 0) out.push_back(l);
        return out;
    }();
    // The old member has to be told first, so that a listener never sees two members of the group
    // selected at once.
    EXPECT_EQ(selections, (Log{"selected:1=false", "selected:2=true"}));
    EXPECT_FALSE(a->getIsSelected());
    EXPECT_EQ(QXBase::getToggleSelectedObj(), b);
    // Selected state keeps the pressed look after release.
    EXPECT_EQ(b->getOpacity(), 200);
    EXPECT_EQ(a->getOpacity(), 255);
}

// Each click of a toggle flips its selection, whether the click comes after
// the double-click interval or inside it as a double click.
TEST_F(QXBaseTest, TappingASelectedToggleAgainDeselectsIt) {
    struct Case {
        int64_t gap;
        bool exclusive;
        bool dblHandler;
        Log clicks;
    };
    // 251 ms is just past the double-click interval and 100 ms is inside it. The last row thus
    // turns the second and third taps into double clicks, and each of them still has to flip the
    // selection.
    const Case cases[] = {
        {251, true, true, {"click:1", "click:1", "click:1"}},
        {1000, false, false, {"click:1", "click:1", "click:1"}},
        {100, true, true, {"click:1", "dblclick:1", "dblclick:1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("gap " + std::to_string(c.gap) + (c.exclusive ? ", exclusive" : ""));
        QXTestNode* n = addNode(1, 100, 100);
        n->setToggleSelect(true);
        n->setToggleSelectExclusive(c.exclusive);
        if (c.dblHandler) n->setOnDblClick(recorder, qxevent_selector(Recorder::onDblClick));
        recorder->log.clear();
        tap(150, 150);
        EXPECT_TRUE(n->getIsSelected());
        EXPECT_EQ(n->getOpacity(), 200);
        clock.advanceMillis(c.gap);
        tap(150, 150);
        EXPECT_FALSE(n->getIsSelected());
        EXPECT_EQ(n->getOpacity(), 255) << "the pressed look goes with the selection";
        clock.advanceMillis(c.gap);
        tap(150, 150);
        EXPECT_TRUE(n->getIsSelected());
        Log selections, clicks;
        for (const auto& line : recorder->log) {
            if (line.rfind("selected:", 0) == 0) selections.push_back(line);
            // The pattern also occurs in the double-click lines, so both kinds are collected in
            // the order in which they came.
            if (line.find("click:") != std::string::npos) clicks.push_back(line);
        }
        EXPECT_EQ(selections, (Log{"selected:1=true", "selected:1=false", "selected:1=true"}));
        EXPECT_EQ(clicks, c.clicks);
        n->removeFromParent();
        frames(1);  // gone, and no longer the group's selected member
        clock.advanceMillis(5000);
    }
}

class QXTwoFingerTest : public QXBaseTest {
protected:
    QXTestNode* addScalable(float sx, float sy) {
        QXTestNode* n = makeNode(1, 0, 0);
        // Large enough for both fingers to go down on the node; later moves may run past its edge.
        n->setContentSize({400, 400});
        n->setMultiTouchScaleAble(true);
        n->setScaleX(sx);
        n->setScaleY(sy);
        scene->addChild(n);
        return n;
    }
    // Claims with finger 0 at (10, 10), then moves finger 1 to each x on y = 10.
    void pinch(const std::vector<float>& xs) {
        touch(TouchPhase::Began, 0, 10, 10);
        // The first x is used twice, as the press and as the first move. That move does not scale
        // the node but records the distance that later moves are compared with, so the list must
        // not be empty.
        touch(TouchPhase::Began, 1, xs.front(), 10);
        for (float x : xs) touch(TouchPhase::Moved, 1, x, 10);
    }
};

TEST_F(QXTwoFingerTest, ScaleStaysWithinLimitsAndKeepsAMirroredScaleNegative) {
    QXTestNode* n = addScalable(1.0f, 1.0f);
    // First sample records 100; +512 points doubles the factor to 2.
    pinch({110, 622});
    EXPECT_FLOAT_EQ(n->getScaleX(), 2.0f);
    // A distance of 990 asks for more than the 2 already reached, so this shows the upper limit
    // holding.
    touch(TouchPhase::Moved, 1, 1000, 10);
    EXPECT_FLOAT_EQ(n->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(n->getScaleY(), 2.0f);
    touch(TouchPhase::Ended, 1, 1000, 10);
    touch(TouchPhase::Ended, 0, 10, 10);

    n->removeFromParent();
    QXTestNode* m = addScalable(-1.0f, 1.0f);
    m->setPosition(400, 0);  // mirrored: covers x 0..400
    // The distance to the first finger goes from 10 to 590 and then to 890, enough to hit the
    // upper limit. The limit applies to the size of the scale, and the mirrored axis keeps its
    // minus sign.
    pinch({20, 600, 900});
    EXPECT_FLOAT_EQ(m->getScaleX(), -2.0f);
    EXPECT_FLOAT_EQ(m->getScaleY(), 2.0f);
    // Steps small enough that the factor stays positive.
    touch(TouchPhase::Moved, 1, 500, 10);
    // Distances fall from 890 to 490 and then to 1, so the steps are 400 and 489 points, both
    // under 512. One step of 889 would take the factor below zero.
    touch(TouchPhase::Moved, 1, 11, 10);
    // The lower limit is 0.5 in size, again with the sign kept on the mirrored axis.
    EXPECT_FLOAT_EQ(m->getScaleX(), -0.5f);
    EXPECT_FLOAT_EQ(m->getScaleY(), 0.5f);
}

TEST_F(QXTwoFingerTest, AfterASecondFingerTheClaimedFingerCannotClickOrBeClaimedAgain) {
    QXTestNode* n = addScalable(1.0f, 1.0f);
    touch(TouchPhase::Began, 0, 10, 10);
    touch(TouchPhase::Began, 1, 100, 10);
    touch(TouchPhase::Ended, 1, 100, 10);
    EXPECT_FALSE(n->isMultiTouchingNow());
    // Second finger gone: a new touch is still refused while the first holds.
    n->setSingleMovingTouch(false);
    // With the single-touch rule switched off, only the claim that finger 0 has on this node is
    // left to refuse the touch.
    touch(TouchPhase::Began, 2, 20, 20);
    touch(TouchPhase::Ended, 2, 20, 20);
    touch(TouchPhase::Ended, 0, 10, 10);
    // Finger 0 went up exactly where it came down, which would otherwise be a click; having shared
    // the touch with a second finger rules that out. Finger 2 left no line at all.
    EXPECT_EQ(recorder->log, (Log{"touchable:1", "ended:1"}));
    // The next touch starts afresh.
    clock.advanceMillis(1000);
    tap(10, 10);
    EXPECT_EQ(recorder->log.back(), "ended:1");
    EXPECT_EQ(recorder->log[recorder->log.size() - 2], "click:1");
}

TEST_F(QXTwoFingerTest, RotationStartsWithTheThirdSample) {
    QXTestNode* n = makeNode(1, 0, 0);
    n->setContentSize({400, 400});
    n->setMultiTouchRotateAble(true);
    scene->addChild(n);
    touch(TouchPhase::Began, 0, 10, 10);
    touch(TouchPhase::Began, 1, 110, 10);
    touch(TouchPhase::Moved, 1, 110, 10);    // records the distance
    touch(TouchPhase::Moved, 1, 110, 110);   // records 45 degrees
    EXPECT_FLOAT_EQ(n->getRotation(), 0.0f);
    touch(TouchPhase::Moved, 1, 10, 110);    // 90 degrees: counter-clockwise on screen
    // The line between the fingers turned from 45 to 90 degrees. That turn is taken off the node's
    // rotation, and 0 - 45 wraps round to 315.
    EXPECT_NEAR(n->getRotation(), 315.0f, 1e-3);
    touch(TouchPhase::Moved, 1, 10, 110);    // same point: unchanged
    touch(TouchPhase::Moved, 1, 10, 10);     // fingers together: no direction, no NaN
    EXPECT_NEAR(n->getRotation(), 315.0f, 1e-3);
}

TEST_F(QXTwoFingerTest, RotationPassesTheAxesWithoutTurningHalfARound) {
    // The claimed finger rests at (200, 200); the second finger crosses the
    // axis straight left or straight down of it, one point at a time. Each
    // step turns the segment by about 0.573 degrees counter-clockwise, so the
    // node turns clockwise by that much per sample: never by half a turn.
    struct Case { const char* name; std::vector<eng::Vec2> path; };
    // The first point appears twice because two samples turn nothing: one records the distance,
    // the next the angle. Only the last two points turn the node, which is why two steps are
    // expected. The middle one of the three distinct points lies exactly on the axis.
    const std::vector<Case> cases = {
        {"left", {{100, 201}, {100, 201}, {100, 200}, {100, 199}}},
        {"down", {{199, 100}, {199, 100}, {200, 100}, {201, 100}}},
        {"right", {{300, 199}, {300, 199}, {300, 200}, {300, 201}}},
        {"up", {{201, 300}, {201, 300}, {200, 300}, {199, 300}}},
    };
    // One point sideways at a distance of 100 points is atan(1 / 100) radians, and 57.29578
    // converts radians to degrees.
    const float step = static_cast<float>(std::atan(1.0 / 100.0) * 57.29578);
    for (const Case& c : cases) {
        QXTestNode* n = makeNode(1, 0, 0);
        n->setContentSize({400, 400});
        n->setMultiTouchRotateAble(true);
        scene->addChild(n);
        touch(TouchPhase::Began, 0, 200, 200);
        touch(TouchPhase::Began, 1, c.path[0].x, c.path[0].y);
        for (const eng::Vec2& p : c.path) touch(TouchPhase::Moved, 1, p.x, p.y);
        touch(TouchPhase::Ended, 1, c.path.back().x, c.path.back().y);
        touch(TouchPhase::Ended, 0, 200, 200);
        // The rotation wraps below 0, so the amount turned is what is missing to a full round. A
        // jump by half a turn would show here as roughly 180.
        float turned = 360.0f - n->getRotation();
        // Straight right reads as angle 0, which also means "no angle yet":
        // that crossing loses one sample's turn, nothing more.
        if (std::string(c.name) == "right") EXPECT_NEAR(turned, step, 1e-3) << c.name;
        else EXPECT_NEAR(turned, 2.0f * step, 1e-3) << c.name;
        n->removeFromParent();
        clock.advanceMillis(1000);
    }
}

TEST_F(QXBaseTest, LookSettersKeepOrReplaceTheFileName) {
    // Static, so that the lambdas can use them without a capture, as the function pointer type
    // demands, and so that the pointers stay valid for as long as a node holds them.
    static const char* kSuffix = "_s";
    static const char* kOther = "_t";
    struct Case {
        const char* name;
        void (*configure)(QXBase*);
        std::vector<std::string> looks;
        bool async;
    };
    // The added look joins suffix and text, while the removed one names the suffix alone. An
    // explicit file is stored under the suffix "|", which tells it apart from text to be appended
    // to a name.
    const std::vector<Case> cases = {
        {"suffix with text",
         [](QXBase* b) { b->setSelectedSpriteSuffix(kSuffix, "x", true); },
         {"add:_sx", "remove:_s"}, true},
        {"explicit file",
         [](QXBase* b) { b->setSelectedFileName("sel.png"); },
         {"add:|sel.png", "remove:|"}, false},
        {"null text keeps the file name",
         [](QXBase* b) {
             b->setSelectedSpriteSuffix(kSuffix, "x", true);
             b->setSelectedSpriteSuffix(kOther, nullptr, false);
         },
         {"add:_tx", "remove:_t"}, false},
        {"null suffix turns the texture look off",
         [](QXBase* b) {
             b->setSelectedSpriteSuffix(kSuffix, "x", false);
             b->setSelectedSpriteSuffix(nullptr, nullptr, false);
         },
         {}, false},
    };
    for (const Case& c : cases) {
        QXTestNode* n = addNode(1, 100, 100);
        // Applied before the tap, because the looks are added on press and removed on release.
        c.configure(n);
        EXPECT_EQ(n->isSelectedSuffixAsync(), c.async) << c.name;
        tap(150, 150);
        EXPECT_EQ(n->looks, c.looks) << c.name;
        // A copy shows the same look, loaded synchronously.
        auto* copy = static_cast<QXTestNode*>(n->clone(false, false));
        EXPECT_EQ(copy->getSelectedSuffix(), n->getSelectedSuffix()) << c.name;
        EXPECT_EQ(copy->getSelectedFileName(), n->getSelectedFileName()) << c.name;
        EXPECT_FALSE(copy->isSelectedSuffixAsync()) << c.name;
        n->removeFromParent();
        clock.advanceMillis(1000);
    }

    QXTestNode* d = QXTestNode::create();
    d->setDisabledFileName("off.png");
    EXPECT_STREQ(d->getDisabledSuffix(), "|");
    EXPECT_EQ(d->getDisabledFileName(), "off.png");
    d->setDisabledSpriteSuffix(kSuffix, nullptr);
    // Compares pointers and not text: the getter has to return the very pointer that was set, so
    // the string must outlive the node.
    EXPECT_EQ(d->getDisabledSuffix(), kSuffix);
    // Null text replaces the suffix only and leaves the file name from the earlier call in place.
    EXPECT_EQ(d->getDisabledFileName(), "off.png");
}

TEST_F(QXBaseTest, CancelledTapGivesCancelledClickEndedInOrder) {
    addNode(1, 100, 100);
    // Created before the touch, so that the message logged on cancelling is caught.
    eng::LogCapture capture;
    touch(TouchPhase::Began, 0, 150, 150);
    touch(TouchPhase::Cancelled, 0, 150, 150);
    // After the cancelled event the touch is finished like a release. The finger has not moved, so
    // a click follows as well, and a listener cannot take a click as proof that the touch was not
    // cancelled.
    EXPECT_EQ(recorder->log, (Log{"touchable:1", "cancelled:1", "click:1", "ended:1"}));
    EXPECT_TRUE(capture.contains("touchCancelled: touch cancelled"));
    EXPECT_EQ(QXBase::getGlobalMovingTouchId(), -1);
}

TEST_F(QXBaseTest, PriorityAndSwallowingBetweenOverlappingNodes) {
    struct Case { bool frontSwallows; Log expected; };
    const std::vector<Case> cases = {
        {false, {"click:2", "click:1"}},  // the same touch is claimed by both
        {true, {"click:2"}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        QXTestNode* back = makeNode(1, 100, 100);
        QXTestNode* front = makeNode(2, 100, 100);
        for (QXTestNode* n : {back, front}) {
            n->setOnTouchAble(nullptr, nullptr);
            n->setOnTouchEnded(nullptr, nullptr);
        }
        // Lower numbers are asked first, so -1 puts this node ahead of the other one.
        front->setTouchDelegatePriority(-1);
        // Set before the node is added, because swallowing is read when it registers for touches.
        front->setTouchDelegateSwallows(cases[i].frontSwallows);
        scene->addChild(front);
        scene->addChild(back);  // registered last: would come first at equal priority
        recorder->log.clear();
        tap(150, 150);
        EXPECT_EQ(recorder->log, cases[i].expected) << "case " << i;
        back->removeFromParent();
        front->removeFromParent();
    }
}

TEST_F(QXBaseTest, NewTouchPriorityTakesEffectAtOnce) {
    QXTestNode* a = addNode(1, 100, 100);
    QXTestNode* b = addNode(2, 100, 100);
    // When both swallow, only the node asked first gets the tap, so the log shows the order. At
    // equal priority that is b, which registered last.
    a->setTouchDelegateSwallows(true);
    b->setTouchDelegateSwallows(true);
    a->setOnTouchAble(nullptr, nullptr);
    b->setOnTouchAble(nullptr, nullptr);
    a->setOnTouchEnded(nullptr, nullptr);
    b->setOnTouchEnded(nullptr, nullptr);
    // Swallowing is read at registration: register again.
    a->addTouchDelegate();
    b->addTouchDelegate();
    tap(150, 150);
    // Needs no new registration by the caller, unlike the swallowing flag above.
    a->setNewTouchPriority(-5);
    clock.advanceMillis(1000);
    tap(150, 150);
    EXPECT_EQ(recorder->log, (Log{"click:2", "click:1"}));
}

TEST_F(QXBaseTest, LeavingWhileHeldReleasesTheTouchAndDestroyedSelectionIsForgotten) {
    QXTestNode* holder = addNode(1, 0, 0);
    QXTestNode* other = addNode(2, 300, 0);
    holder->setToggleSelect(true);
    other->setToggleSelect(true);
    tap(50, 50);
    ASSERT_EQ(QXBase::getToggleSelectedObj(), holder);

    clock.advanceMillis(1000);
    touch(TouchPhase::Began, 0, 50, 50);
    ASSERT_EQ(QXBase::getGlobalMovingTouchId(), 0);
    holder->removeFromParent();
    // The claim has to go as soon as the node leaves, without waiting for the finger to lift. A
    // claim left behind would refuse other fingers, such as finger 1 below.
    EXPECT_EQ(QXBase::getGlobalMovingTouchId(), -1);
    frames(2);  // drains the pool: the holder is destroyed
    // The selected member is remembered across nodes. If its pointer outlived the node, the next
    // selection would try to deselect a destroyed object.
    EXPECT_EQ(QXBase::getToggleSelectedObj(), nullptr);
    touch(TouchPhase::Ended, 0, 50, 50);

    // Another finger is claimed, and selecting touches no dead object.
    tap(350, 50, 1);
    EXPECT_TRUE(other->getIsSelected());
    EXPECT_EQ(QXBase::getToggleSelectedObj(), other);
}

TEST_F(QXBaseTest, ListenerSettersSetTheAbilitiesOnlyWithAListener) {
    QXTestNode* n = QXTestNode::create();
    // A selector without an object to call has no effect: neither ability is switched on and no
    // event target is stored.
    n->setOnClick(nullptr, qxevent_selector(Recorder::onClick));
    n->setOnMoving(nullptr, qxevent_selector(Recorder::onMoving));
    EXPECT_FALSE(n->isClickAble());
    EXPECT_FALSE(n->isMoveAble());
    EXPECT_EQ(n->getEventTarget(), nullptr);
    // A move-ended listener is enough to make the node movable, while clicking stays off until its
    // own setter is called.
    n->setOnMoveEnded(recorder, qxevent_selector(Recorder::onMoveEnded));
    EXPECT_TRUE(n->isMoveAble());
    EXPECT_FALSE(n->isClickAble());
    EXPECT_EQ(n->getEventTarget(), recorder);
}

TEST_F(QXBaseTest, CustomTouchRectReplacesTheContentRect) {
    QXTestNode* n = addNode(1, 100, 100);
    n->setCustomizeTouchRect({0, 0, 50, 50}, false);  // world space
    tap(150, 150);
    EXPECT_TRUE(recorder->log.empty());
    tap(40, 40);
    // Three lines make one complete tap: touchable, click and ended. The point lies outside the
    // node itself, which begins at 100.
    EXPECT_EQ(recorder->log.size(), 3u);
    recorder->log.clear();
    clock.advanceMillis(1000);
    n->setCustomizeTouchRect({0, 0, 50, 50}, true);  // node space: world (100..150)
    // Inside the node this is (49, 49), just within the 50 x 50 rectangle.
    tap(149, 149);
    EXPECT_EQ(recorder->log.size(), 3u);
    n->cancelCustomizeTouchRect();
    recorder->log.clear();
    clock.advanceMillis(1000);
    // Inside the node this is (90, 90), outside the cancelled rectangle but within the content, so
    // the normal area applies again.
    tap(190, 190);
    EXPECT_EQ(recorder->log.size(), 3u);
}

TEST_F(QXBaseTest, SaveAndRestoreAndCannedActions) {
    QXTestNode* n = addNode(1, 10, 20);
    eng::RefPtr<QXTestNode> keep(n);  // outlives its removal below
    n->saveCurrentPosition();
    n->setScale(3.0f);
    n->saveCurrentScale();
    n->setPosition(500, 500);
    n->setScale(1.0f);
    // A duration of 0 restores the position at once, which is why it is checked without running a
    // frame.
    n->restoreSavedPosition(0.0f);
    EXPECT_EQ(n->getPosition(), (eng::Vec2{10, 20}));
    n->restoreSavedScale(0.5f);
    // Half a second is 30 frames; the extra one makes sure that the action has ended.
    frames(31);
    EXPECT_FLOAT_EQ(n->getScaleX(), 3.0f);

    n->runActionMoveOut(0.5f, {100, 0}, 0.0f);
    frames(31);
    // Once it has moved out the node is hidden and stands at its starting point again, so the move
    // back in has a place to return to.
    EXPECT_EQ(n->getPosition(), (eng::Vec2{10, 20}));
    EXPECT_FALSE(n->isVisible());

    n->runActionMoveIn(0.5f, {0, 100}, 0.0f);
    // The node jumps to its starting offset within the call, (10, 20) plus (0, 100), and then
    // travels back over the following frames.
    EXPECT_EQ(n->getPosition(), (eng::Vec2{10, 120}));
    frames(31);
    EXPECT_TRUE(n->isVisible());
    EXPECT_EQ(n->getPosition(), (eng::Vec2{10, 20}));

    n->setEnabled(false, false);
    n->saveCurrentEnabled(false);
    n->setEnabled(true, false);
    n->restoreSavedEnabled(false);
    EXPECT_FALSE(n->isEnabled());

    n->runActionDelayRemove(0.2f);
    // 0.2 s is 12 frames, and one more goes past the end.
    frames(13);
    EXPECT_EQ(n->getParent(), nullptr);
}

TEST_F(QXBaseTest, RecursiveSaveRestoreWalksFrameworkChildren) {
    QXTestNode* parent = addNode(1, 0, 0);
    QXTestNode* child = QXTestNode::create();
    parent->addChild(eng::Node::create());  // plain children are skipped
    parent->addChild(child);
    child->setEnabled(false, false);
    // Each framework node keeps its own state: the child is saved as disabled and the parent as
    // enabled, and the restore gives each its own value back.
    parent->saveCurrentEnabled(true);
    child->setEnabled(true, false);
    parent->restoreSavedEnabled(true);
    EXPECT_FALSE(child->isEnabled());
    EXPECT_TRUE(parent->isEnabled());
    // The second argument carries the setting down to the children.
    parent->setAutoRegisterTouchDelegate(false, true);
    EXPECT_FALSE(child->isAutoRegisterTouchDelegate());
}

TEST_F(QXBaseTest, CloneCopiesBehaviourOnlyWhenAsked) {
    QXTestNode* n = makeNode(1, 10, 20, true, true);
    n->setRotation(30);
    n->setUserTag(4.5f);
    n->setMultiTouchScaleAble(true);
    n->setEffectOpacity(90);
    // Position, rotation and user tag are copied either way; the first argument decides about
    // abilities and listener.
    auto* plain = static_cast<QXTestNode*>(n->clone(false, false));
    auto* full = static_cast<QXTestNode*>(n->clone(true, false));
    EXPECT_EQ(plain->getPosition(), (eng::Vec2{10, 20}));
    EXPECT_FLOAT_EQ(plain->getRotation(), 30.0f);
    EXPECT_FLOAT_EQ(plain->getUserTag(), 4.5f);
    EXPECT_FALSE(plain->isClickAble());
    EXPECT_EQ(plain->getEventTarget(), nullptr);
    EXPECT_TRUE(full->isClickAble());
    EXPECT_TRUE(full->isMoveAble());
    EXPECT_TRUE(full->isMultiTouchScaleAble());
    EXPECT_EQ(full->getEffectOpacity(), 90);
    // The full copy shares the original's listener object, so events from both nodes reach the
    // same recorder.
    EXPECT_EQ(full->getEventTarget(), recorder);
}

TEST_F(QXBaseTest, ConversionAnswersNullForPlainNodes) {
    EXPECT_EQ(QXBase::convertToQXBase(nullptr), nullptr);
    EXPECT_EQ(QXBase::convertToQXBase(eng::Node::create()), nullptr);
    EXPECT_EQ(QXBase::nodeQXInstanceType(eng::Node::create()), kQXInstanceNone);
    QXTestNode* n = QXTestNode::create();
    // Cast so that both sides are compared as pointers to the framework part, whose address may
    // differ from that of the whole object.
    EXPECT_EQ(QXBase::convertToQXBase(n), static_cast<QXBase*>(n));
}

// The selection frame needs its corner image: the framework fixture's assets.
class QXSelectionFrameTest : public tp::testing::FrameworkFixture {};

TEST_F(QXSelectionFrameTest, FrameIsMadeOnFirstUseEvenWhenThatUseHidesIt) {
    QXTestNode* n = QXTestNode::create();
    scene->addChild(n);
    n->setSelectedFrameEffect(true);
    n->setIsSelected(false);
    // The first call makes all four corner images although it deselects, and hides them because
    // nothing is selected.
    ASSERT_EQ(n->getChildrenCount(), 4u);
    for (eng::Node* corner : n->getChildren()) EXPECT_FALSE(corner->isVisible());

    // Made before this child, the corners stay below it in drawing order.
    eng::Node* later = eng::Node::create();
    n->addChild(later);
    n->setIsSelected(true);
    // Four corners and the new child: selecting again reuses the corners instead of making more.
    ASSERT_EQ(n->getChildrenCount(), 5u);
    EXPECT_EQ(n->getChildren().back(), later);
    // With y pointing up, the corners come in the order top left, top right, bottom right, bottom
    // left of the 100 x 100 node.
    const std::vector<eng::Vec2> expected = {{0, 100}, {100, 100}, {100, 0}, {0, 0}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(n->getChildren()[i]->isVisible()) << i;
        EXPECT_EQ(n->getChildren()[i]->getPosition(), expected[i]) << i;
    }
}

}  // namespace
