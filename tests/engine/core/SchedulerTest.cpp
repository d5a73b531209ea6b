/*
 * Steps the director frame by frame and checks when timers, updates and actions run, and how
 * pausing and removal affect them. Timers are set either on the scheduler directly, with a plain
 * Ref target and a member function, or through a node with a lambda and a key. The frame is 1/60
 * s, so the expected call counts follow from the number of frames. Plain targets are retained for
 * the test, then unscheduled and released at its end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/core/Node.h"
#include "tests/support/SceneFixture.h"

namespace {

using namespace eng;

class SchedulerTest : public tp::testing::SceneFixture {};

// A target that is not a node, with no scene and no parent. Each call stores its dt, so the size
// of the list is the number of calls and the values show the time passed.
struct Target : Ref {
    std::vector<float> calls;
    void tick(float dt) { calls.push_back(dt); }
    bool init() { return true; }
};

TEST_F(SchedulerTest, IntervalDelayAndRepeatRules) {
    struct Case {
        float interval;
        unsigned repeat;
        float delay;
        int frames;
        int expectedCalls;
    };
    // The delay replaces the first interval and does not add to it. In the last row the calls come
    // at 0.5 s and 1.5 s, which makes two within the 90 frames (1.5 s).
    const Case cases[] = {
        {0.0f, 0, 2.0f, 119, 0},                       // one call after 2 s: not yet
        {0.0f, 0, 2.0f, 120, 1},                       // ... exactly at 2 s
        {0.0f, 0, 2.0f, 600, 1},                       // and only once
        {0.1f, Scheduler::kRepeatForever, 0, 60, 10},  // six frames reach 0.1 s
        {0.1f, 2, 0, 600, 3},                          // repeat n: n + 1 calls
        {0.0f, Scheduler::kRepeatForever, 0, 7, 7},    // every tick
        {0.001f, Scheduler::kRepeatForever, 0, 5, 5},  // shorter than a frame: once per frame
        {1.0f, Scheduler::kRepeatForever, 0.5f, 90, 2},
    };
    for (const auto& c : cases) {
        restartRuntime();  // a fresh scheduler for each case
        auto* t = createAutoreleased<Target>();
        // The pool drops its reference while frames run, but the test still reads calls
        // afterwards.
        t->retain();
        director().getScheduler().schedule(t, &Target::tick, c.interval, c.repeat, c.delay);
        frames(c.frames);
        EXPECT_EQ(static_cast<int>(t->calls.size()), c.expectedCalls)
            << "interval " << c.interval << " repeat " << c.repeat << " delay " << c.delay << " frames " << c.frames;
        // The timer goes before the test gives up its reference to the target.
        director().getScheduler().unscheduleAllForTarget(t);
        t->release();
    }
}

TEST_F(SchedulerTest, TimerReceivesAccumulatedTime) {
    auto* t = createAutoreleased<Target>();
    t->retain();
    director().getScheduler().schedule(t, &Target::tick, 0.1f);
    frames(6);
    ASSERT_EQ(t->calls.size(), 1u);
    // The timer gets the sum of the six frames since it started, about 0.1 s, and not the 1/60 s
    // of the last frame.
    EXPECT_NEAR(t->calls[0], 0.1f, 1e-5);
    director().getScheduler().unscheduleAllForTarget(t);
    t->release();
}

// The timers are set first and the action and the update after them, so the expected order can
// only come from the kind of callback and not from the order of registration.
TEST_F(SchedulerTest, OrderIsActionsThenUpdatesThenTimersAndNewOnesWaitATick) {
    std::vector<std::string> order;
    Node* n = Node::create();
    scene->addChild(n);
    n->schedule([&](float) { order.push_back("timer1"); }, "t1");
    n->schedule([&](float) {
        order.push_back("timer2");
        // Set from inside a timer callback, so it must wait for the next tick. Every later call of
        // timer2 sets the same key again, which keeps the existing timer and its place.
        n->schedule([&](float) { order.push_back("late"); }, "t3");
    }, "t2");
    n->runAction(CallFunc::create([&] { order.push_back("action"); }));
    struct Updating : Node {
        std::vector<std::string>* log = nullptr;
        void update(float) override { log->push_back("update"); }
    };
    auto* u = new Updating();
    u->autorelease();
    u->log = &order;
    scene->addChild(u);
    u->scheduleUpdate();
    frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"action", "update", "timer1", "timer2"}));
    order.clear();
    frames(1);
    // The action ran once and is finished, so it is missing here. The timer made in the last tick
    // now runs after the older ones.
    EXPECT_EQ(order, (std::vector<std::string>{"update", "timer1", "timer2", "late"}));
}

TEST_F(SchedulerTest, UnschedulingInsideACallbackStopsItAndLaterOnesAtOnce) {
    Node* n = Node::create();
    scene->addChild(n);
    int first = 0, second = 0;
    n->schedule([&](float) {
        ++first;
        // The timer removes itself while its lambda is running. The lambda uses its captures again
        // on the next line, so the scheduler may not destroy it before it returns.
        n->unschedule("first");
        // "second" is due later in this same tick and must still be dropped.
        n->unschedule("second");
    }, "first");
    n->schedule([&](float) { ++second; }, "second");
    frames(5);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

TEST_F(SchedulerTest, SchedulingAgainKeepsOneTimerWithTheNewInterval) {
    auto* t = createAutoreleased<Target>();
    t->retain();
    auto& s = director().getScheduler();
    s.schedule(t, &Target::tick, 1.0f);
    // The same target and method count as the same timer, so this replaces the interval. With the
    // old 1 s interval the three frames would bring no call.
    s.schedule(t, &Target::tick, 0.0f);
    EXPECT_EQ(s.timerCount(), 1u);
    frames(3);
    EXPECT_EQ(t->calls.size(), 3u);
    s.unscheduleAllForTarget(t);
    t->release();
}

TEST_F(SchedulerTest, TimersOfARemovedNodeStopAfterCleanupAndPauseFreezesTime) {
    Node* n = Node::create();
    scene->addChild(n);
    int calls = 0;
    n->schedule([&](float) { ++calls; }, "tick");
    frames(2);
    // The five paused frames are lost and not caught up: after the resume one frame brings exactly
    // one call.
    n->pause();
    frames(5);
    EXPECT_EQ(calls, 2);
    n->resume();
    frames(1);
    EXPECT_EQ(calls, 3);
    // True asks for cleanup, which drops the timers for good. Without it the node would only be
    // paused, as the next test shows.
    n->removeFromParent(true);
    frames(3);
    EXPECT_EQ(calls, 3);
}

TEST_F(SchedulerTest, APausedNodeHoldsWhatItStartsWhilePausedAndLeavesNoPauseBehind) {
    // Paused with nothing running: an action and a timer started afterwards
    // both wait for the resume.
    Node* n = Node::create();
    scene->addChild(n);
    n->pause();
    int calls = 0;
    n->runAction(MoveBy::create(0.1f, {10, 0}));
    n->schedule([&](float) { ++calls; }, "tick");
    frames(5);
    EXPECT_EQ(n->getPositionX(), 0.0f);
    EXPECT_EQ(calls, 0);
    n->resume();
    // The move lasts 0.1 s, which is six frames. It ends exactly on its target only if no time was
    // counted during the pause.
    frames(6);
    EXPECT_EQ(n->getPositionX(), 10.0f);
    EXPECT_EQ(calls, 6);
    n->unschedule("tick");

    // A node that leaves the scene without cleanup is paused; once it is
    // destroyed, nothing at its address may count as paused any more (a
    // plain object allocated there would never get its timers).
    Node* leaving = Node::create();
    scene->addChild(leaving);
    leaving->removeFromParent(false);
    // Kept as a number to ask about and not read through, since the node is gone by the time of
    // the last check.
    const Ref* address = leaving;
    EXPECT_TRUE(director().getScheduler().isTargetPaused(leaving));
    frames(1);  // the pool drops the last reference
    EXPECT_FALSE(director().getScheduler().isTargetPaused(const_cast<Ref*>(address)));
}

TEST_F(SchedulerTest, DirectorPauseFreezesTicksAndResumeStartsWithZeroDt) {
    auto* t = createAutoreleased<Target>();
    t->retain();
    director().getScheduler().schedule(t, &Target::tick, 0.0f);
    director().pause();
    frames(3);
    EXPECT_TRUE(t->calls.empty());
    director().resume();
    frames(2);
    ASSERT_EQ(t->calls.size(), 2u);
    // The first tick after the resume passes no time, so the length of the pause does not reach
    // the timers as one large dt. The second tick is a normal frame.
    EXPECT_EQ(t->calls[0], 0.0f);
    EXPECT_NEAR(t->calls[1], kFrame, 1e-6);
    director().getScheduler().unscheduleAllForTarget(t);
    t->release();
}

}  // namespace
