/*
 * Builds small node trees and checks child order, transforms, lifecycle hooks, scene changes,
 * window scaling and notifications. Many tests act on nodes and compare at once; those about
 * scenes and transitions queue a change with director().replaceScene() and then step time with
 * frames(), because the switch is applied during a frame. Callbacks append to a local log or bump
 * a counter, so order can be compared as one list. The nodes and scenes made here go to the
 * autorelease pool, which lets go of them as frames run, so one that must live longer needs a
 * parent, a retain or the director.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/Layer.h"
#include "engine/core/Node.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/Touch.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/core/Transition.h"
#include "engine/render/nodes/TransitionFade.h"
#include "engine/core/View.h"
#include "tests/support/SceneFixture.h"

namespace {

using namespace eng;

class NodeTest : public tp::testing::SceneFixture {};

TEST_F(NodeTest, ChildrenAreOrderedByZThenArrivalAndReorderFilesLast) {
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    scene->addChild(a, 1);
    scene->addChild(b, 0);
    scene->addChild(c, 1);
    // b has the lowest z. a and c share z 1 and stay in the order they were added.
    EXPECT_EQ(scene->getChildren(), (std::vector<Node*>{b, a, c}));
    a->setZOrder(1);  // same value: nothing changes
    EXPECT_EQ(scene->getChildren(), (std::vector<Node*>{b, a, c}));
    // A real change of z files the node behind its new equals. b was added before c, yet it ends
    // up last once all three have z 1.
    b->setZOrder(1);
    EXPECT_EQ(scene->getChildren(), (std::vector<Node*>{a, c, b}));
    Node* tagged = Node::create();
    tagged->setTag(7);
    tagged->setZOrder(-2);
    // The one-argument form has to take z and tag from the node itself. With z -2 the node sorts
    // in front of the others, which all have z 1.
    scene->addChild(tagged);  // tag and z set before adding are kept
    EXPECT_EQ(scene->getChildByTag(7), tagged);
    EXPECT_EQ(scene->getChildren().front(), tagged);
}

// A null child (an asset that failed to load) is logged and ignored by
// every form of addChild; the game goes on.
TEST_F(NodeTest, AddingANullChildLogsOneWarningAndChangesNothing) {
    Node* parent = Node::create();
    scene->addChild(parent);
    Node* kept = Node::create();
    parent->addChild(kept);
    // One captureless lambda for each form of addChild, so they convert to plain function
    // pointers. All of them run on the same parent, whose only child must still be kept after each
    // call.
    struct Case {
        const char* what;
        void (*add)(Node*);
    } cases[] = {
        {"addChild(child)", [](Node* p) { p->addChild(nullptr); }},
        {"addChild(child, z)", [](Node* p) { p->addChild(nullptr, 3); }},
        {"addChild(child, z, tag)", [](Node* p) { p->addChild(nullptr, 3, 7); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture for each case, so the counts do not add up over the loop. Checking lines()
        // as well as the warnings catches an extra message at another level.
        LogCapture log;
        c.add(parent);
        EXPECT_EQ(log.count(LogLevel::Warning), 1) << log.text();
        EXPECT_EQ(log.lines(), 1) << log.text();
        EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{kept}));
    }
}

// The child has a mirrored x scale and its own turn, inside a parent that is turned and scaled
// unequally. The inverse transform must therefore undo a real composition and not just a shift.
TEST_F(NodeTest, TransformRoundTripsAndAnchorRules) {
    Node* parent = Node::create();
    parent->setPosition(100, 50);
    parent->setRotation(30);
    parent->setScale(2.0f, 0.5f);
    scene->addChild(parent);
    Node* child = Node::create();
    child->setContentSize({40, 20});
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(10, -5);
    child->setRotation(-75);
    child->setScaleX(-1.5f);
    parent->addChild(child);

    // Two opposite corners of the content and one point outside it. Conversion is not limited to
    // the content rectangle.
    for (Vec2 p : {Vec2{0, 0}, Vec2{40, 20}, Vec2{-13.5f, 7.25f}}) {
        Vec2 world = child->convertToWorldSpace(p);
        EXPECT_TRUE(child->convertToNodeSpace(world).fuzzyEquals(p, 1e-3f));
    }
    // The anchor lands on the position.
    Vec2 anchorInParent = child->getNodeToParentTransform().apply(child->getAnchorPointInPoints());
    EXPECT_TRUE(anchorInParent.fuzzyEquals({10, -5}));

    // With the flag set the position places the origin corner; scale still pivots about the anchor.
    Node* n = Node::create();
    n->setContentSize({100, 50});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setIgnoreAnchorPointForPosition(true);
    n->setPosition(10, 20);
    // The anchor is at (50, 25) in the content, so it sits at (60, 45) in the parent. Doubling the
    // size about that point moves the corner to (60 - 100, 45 - 50) = (-40, -5), as the next check
    // expects.
    EXPECT_EQ(n->getBoundingBox(), Rect(10, 20, 100, 50));
    n->setScale(2.0f);
    EXPECT_EQ(n->getBoundingBox(), Rect(-40, -5, 200, 100));
}

// parent point = position + R(rotation) (S (q - anchor in points)), with R
// clockwise. Unequal scales under a rotation show whether each scale stays
// on its own axis of the node before the turn.
TEST_F(NodeTest, TransformScalesEachAxisThenTurnsAboutTheAnchor) {
    // For 90 degrees and local (40, 20): less the anchor (10, 10) this is (30, 10), scaled by (2,
    // 3) it is (60, 30), turned clockwise it is (30, -60), and moved by (100, 50) it is (130,
    // -10). Turning before scaling would give (120, -40) instead, so the row tells the two orders
    // apart.
    struct Case {
        float rotation;
        Vec2 local;
        Vec2 parent;
    };
    const Case cases[] = {
        {90, {0, 0}, {70, 70}},
        {90, {40, 20}, {130, -10}},
        {90, {10, 10}, {100, 50}},  // the anchor stays on the position
        {30, {0, 0}, {67.6795f, 34.0192f}},
        {30, {40, 20}, {166.9615f, 45.9808f}},
        {-45, {0, 0}, {107.0711f, 14.6447f}},
        {-45, {40, 20}, {121.2132f, 113.6396f}},
    };
    for (const auto& c : cases) {
        Node* n = Node::create();
        n->setContentSize({40, 20});
        // Of a 40 by 20 content this is the point (10, 10), equal on both axes in points though
        // the fractions differ.
        n->setAnchorPoint({0.25f, 0.5f});
        n->setPosition(100, 50);
        n->setScaleX(2.0f);
        n->setScaleY(3.0f);
        n->setRotation(c.rotation);
        const Vec2 p = n->getNodeToParentTransform().apply(c.local);
        EXPECT_NEAR(p.x, c.parent.x, 1e-3) << c.rotation << " degrees, (" << c.local.x << ", " << c.local.y << ")";
        EXPECT_NEAR(p.y, c.parent.y, 1e-3) << c.rotation << " degrees, (" << c.local.x << ", " << c.local.y << ")";
    }

    // The bounding box of the turned content and the composition up to the world.
    Node* parent = Node::create();
    parent->setPosition(200, 100);
    parent->setRotation(90);
    parent->setScaleX(1.0f);
    parent->setScaleY(2.0f);
    scene->addChild(parent);
    Node* child = Node::create();
    child->setContentSize({40, 20});
    child->setAnchorPoint({0.25f, 0.5f});
    child->setPosition(100, 50);
    child->setScaleX(2.0f);
    child->setScaleY(3.0f);
    child->setRotation(90);
    parent->addChild(child);
    // Scaling makes the content 80 by 60 and the quarter turn swaps the sides to 60 by 80. The
    // opposite corners land on (70, 70) and (130, -10), which gives the minimum (70, -10).
    const Rect box = child->getBoundingBox();
    EXPECT_NEAR(box.getMinX(), 70, 1e-3);
    EXPECT_NEAR(box.getMinY(), -10, 1e-3);
    EXPECT_NEAR(box.size.width, 60, 1e-3);
    EXPECT_NEAR(box.size.height, 80, 1e-3);
    // (40, 20) lands on (130, -10) in the parent, which the parent scales to
    // (130, -20) and turns to (-20, -130) before moving it by (200, 100).
    EXPECT_TRUE(child->convertToWorldSpace({40, 20}).fuzzyEquals({180, -30}, 1e-3f));
    EXPECT_TRUE(child->convertToNodeSpace({180, -30}).fuzzyEquals({40, 20}, 1e-3f));
}

TEST_F(NodeTest, PositiveRotationTurnsClockwise) {
    Node* n = Node::create();
    n->setRotation(90);
    // With y pointing up, a clockwise quarter turn takes the x axis to negative y. A
    // counterclockwise one would give (0, 1).
    Vec2 p = n->getNodeToParentTransform().apply(Vec2{1, 0});
    EXPECT_TRUE(p.fuzzyEquals({0, -1}));
}

TEST_F(NodeTest, EnterOrderTransitionHookAndNeverTwice) {
    std::vector<std::string> log;
    // Each hook logs first and then calls the base, which passes the hook on to the children. That
    // is why the parent's line comes before the child's, for exit as well.
    struct Logged : Node {
        std::vector<std::string>* log = nullptr;
        std::string name;
        void onEnter() override {
            log->push_back(name + ":enter");
            Node::onEnter();
        }
        void onEnterTransitionDidFinish() override {
            log->push_back(name + ":finished");
            Node::onEnterTransitionDidFinish();
        }
        void onExit() override {
            log->push_back(name + ":exit");
            Node::onExit();
        }
    };
    // The log pointer and the name must be set before the node joins a running scene, because
    // addChild calls the hooks at once and they write through that pointer.
    auto make = [&](const char* name) {
        auto* n = new Logged();
        n->autorelease();
        n->log = &log;
        n->name = name;
        return n;
    };
    Logged* parent = make("parent");
    parent->addChild(make("child"));
    scene->addChild(parent);
    // No frame has run yet. Both enter hooks come before the first finished hook, so the whole
    // subtree has entered when a node hears that the transition is over.
    EXPECT_EQ(log, (std::vector<std::string>{"parent:enter", "child:enter", "parent:finished", "child:finished"}));
    log.clear();
    // The scene passes the hook down again, but nodes that have already had it must be skipped.
    scene->onEnterTransitionDidFinish();
    EXPECT_TRUE(log.empty()) << "never twice";
    parent->removeFromParent();
    EXPECT_EQ(log, (std::vector<std::string>{"parent:exit", "child:exit"})) << "own work first, then the base exits the children";
}

TEST_F(NodeTest, ReplaceSceneReleasesTheOldSceneBeforeTheNewOnesFinishedHook) {
    // The destructor writes to a flag of the test, which marks the moment of destruction. The flag
    // pointer has to be set before the object can die.
    struct Probe : Scene {
        bool* freed = nullptr;
        ~Probe() override { *freed = true; }
    };
    bool freed = false;
    auto* old = new Probe();
    old->freed = &freed;
    old->init();
    old->autorelease();
    director().replaceScene(old);
    // Applies the switch and lets the pool drop its reference, so that replacing this scene later
    // can really destroy it.
    frames(1);
    ASSERT_EQ(director().getRunningScene(), old);

    struct Next : Scene {
        bool* oldFreed = nullptr;
        bool sawFreed = false;
        // The flag is read inside the hook. Reading it after the frame would not show which of the
        // two came first.
        void onEnterTransitionDidFinish() override {
            sawFreed = *oldFreed;
            Scene::onEnterTransitionDidFinish();
        }
    };
    auto* next = new Next();
    next->init();
    next->autorelease();
    next->oldFreed = &freed;
    director().replaceScene(next);
    EXPECT_EQ(director().getRunningScene(), old) << "applied at the switch point";
    frames(1);
    EXPECT_EQ(director().getRunningScene(), next);
    EXPECT_TRUE(next->sawFreed);
}

// The director's side of a transition, without a cover to draw.
class CutTransition : public Transition {
public:
    static CutTransition* create(float duration, Scene* incoming) {
        auto* t = new CutTransition();
        // When init fails the object is not in the pool yet, so it is deleted here and the caller
        // gets null. On success the pool owns it until someone retains it.
        if (!t->initWithScene(duration, incoming)) {
            delete t;
            return nullptr;
        }
        t->autorelease();
        return t;
    }
};

TEST_F(NodeTest, TransitionRunsBothScenesThenFinishes) {
    Scene* next = Scene::create();
    int ticksOld = 0, ticksNew = 0;
    Node* a = Node::create();
    scene->addChild(a);
    // One counter in each scene shows that both are ticking while the transition runs. The timers
    // have no interval, so they fire once per tick.
    a->schedule([&](float) { ++ticksOld; }, "t");
    Node* b = Node::create();
    next->addChild(b);
    b->schedule([&](float) { ++ticksNew; }, "t");
    director().replaceScene(CutTransition::create(0.5f, next));
    frames(1);
    EXPECT_TRUE(director().isInTransition());
    touch(TouchPhase::Began, 3, 10, 10);  // dropped
    // Thirty frames of 1/60 s make up the 0.5 s. The frame before them only applied the switch and
    // added no time to the transition.
    frames(30);  // the transition counts from the tick after it began
    EXPECT_FALSE(director().isInTransition());
    EXPECT_EQ(director().getRunningScene(), next);
    // A lower bound and not an exact count, so the test does not depend on which tick at either
    // end still reaches a scene.
    EXPECT_GT(ticksOld, 20);
    EXPECT_GT(ticksNew, 20);
    EXPECT_TRUE(b->didFinishEntryTransition());
    // The old node's timer must be gone once the transition is over. Five more frames would
    // otherwise raise the counter by five.
    int before = ticksOld;
    frames(5);
    EXPECT_EQ(ticksOld, before) << "the old scene was cleaned up";
}

// Nothing a finger does during a fade reaches a handler, not even the rest of
// a touch that began during it; the first touch after it is delivered.
TEST_F(NodeTest, TouchBeganDuringAFadeReachesNoHandler) {
    // One object is both kinds of handler, so a single log shows whether either path let a touch
    // through.
    struct Handlers : Node, TouchHandler, MultiTouchHandler {
        std::vector<std::string> log;
        bool onTouchBegan(Touch* t) override {
            log.push_back("began" + std::to_string(t->getId()));
            return true;
        }
        void onTouchMoved(Touch*) override { log.push_back("moved"); }
        void onTouchEnded(Touch*) override { log.push_back("ended"); }
        void onTouchesBegan(const std::vector<Touch*>&) override { log.push_back("all:began"); }
        void onTouchesMoved(const std::vector<Touch*>&) override { log.push_back("all:moved"); }
        void onTouchesEnded(const std::vector<Touch*>&) override { log.push_back("all:ended"); }
    };
    auto* handlers = new Handlers();
    handlers->autorelease();
    scene->addChild(handlers);
    // Registered without swallowing. A claimed touch then still goes on to the all-touches
    // handler, which the last check of this test relies on.
    director().getTouchDispatcher().addTouchHandler(handlers, 0, false);
    director().getTouchDispatcher().addMultiTouchHandler(handlers, 0);

    director().replaceScene(TransitionFade::create(0.5f, Scene::create()));
    frames(1);
    ASSERT_TRUE(director().isInTransition());
    // The fade takes 30 frames. Finger 1 goes down after frame 1 and finger 2 after frame 17, and
    // each is lifted one frame later, still within the fade.
    for (int id : {1, 2}) {  // at the very start and in the second half
        touch(TouchPhase::Began, id, 10, 10);
        frames(1);
        touch(TouchPhase::Moved, id, 20, 10);
        touch(TouchPhase::Ended, id, 20, 10);
        frames(15);
    }
    EXPECT_EQ(handlers->log, std::vector<std::string>{});
    frames(2);
    ASSERT_FALSE(director().isInTransition());
    // A new finger after the fade. For each phase the one-touch handler is called before the
    // all-touches handler.
    tap(10, 10, 3);
    EXPECT_EQ(handlers->log, (std::vector<std::string>{"began3", "all:began", "ended", "all:ended"}));
}

// The frame and viewport are in window pixels, the visible size and origin in design points. A
// negative viewport origin means that the design reaches past the window's edge.
struct ViewCase {
    Size frame;
    float scale;
    Rect viewport;
    Size visible;
    Vec2 origin;
};

TEST(View, NoBorderPolicyForSeveralWindowShapes) {
    // The larger of the two axis ratios wins, so the design covers the window and the rest is cut
    // off evenly. For 1280 by 720 the ratios are 1.25 and 0.9375. At 1.25 the design is 960 pixels
    // high, 240 too many, so the viewport starts at -120. The window shows 720 / 1.25 = 576 of 768
    // points, starting at 96.
    const ViewCase cases[] = {
        {{1024, 768}, 1.0f, {0, 0, 1024, 768}, {1024, 768}, {0, 0}},
        {{1280, 720}, 1.25f, {0, -120, 1280, 960}, {1024, 576}, {0, 96}},
        {{768, 1024}, 4.0f / 3.0f, {-298.6667f, 0, 1365.3334f, 1024}, {576, 768}, {224, 0}},
        {{2048, 1536}, 2.0f, {0, 0, 2048, 1536}, {1024, 768}, {0, 0}},
        {{2560, 1080}, 2.5f, {0, -420, 2560, 1920}, {1024, 432}, {0, 168}},
    };
    for (const auto& c : cases) {
        View v;
        v.setDesignResolutionSize({1024, 768});
        v.setFrameSize(c.frame);
        EXPECT_NEAR(v.getScaleX(), c.scale, 1e-5);
        EXPECT_NEAR(v.getViewport().origin.x, c.viewport.origin.x, 1e-2);
        EXPECT_NEAR(v.getViewport().origin.y, c.viewport.origin.y, 1e-2);
        EXPECT_NEAR(v.getViewport().size.width, c.viewport.size.width, 1e-2);
        EXPECT_NEAR(v.getViewport().size.height, c.viewport.size.height, 1e-2);
        EXPECT_NEAR(v.getVisibleSize().width, c.visible.width, 1e-2);
        EXPECT_NEAR(v.getVisibleSize().height, c.visible.height, 1e-2);
        EXPECT_NEAR(v.getVisibleOrigin().x, c.origin.x, 1e-2);
        EXPECT_NEAR(v.getVisibleOrigin().y, c.origin.y, 1e-2);
        // Pixel <-> design round trip, and the visible corner is the window's corner.
        EXPECT_TRUE(v.viewToDesign(v.designToView({100, 200})).fuzzyEquals({100, 200}, 1e-3f));
        // View y grows downwards and design y upwards, so the window's bottom left pixel corner is
        // the origin of the visible area.
        EXPECT_TRUE(v.viewToDesign({0, c.frame.height}).fuzzyEquals(c.origin, 1e-2f));
    }
}

TEST_F(NodeTest, NotificationsInOrderWithSafeRemovalAndDeadObservers) {
    auto& center = NotificationCenter::instance();
    std::vector<std::string> log;
    Node* a = Node::create();
    Node* b = Node::create();
    // Keeps b alive independently of the pool until the release below, so in the first post it is
    // skipped because it was removed and not because it died.
    b->retain();
    // Changes the observers in the middle of a post. b comes after a in the order and must lose
    // its call in this same post, while the new observer for another name must not be called by
    // it.
    center.addObserverFunction(a, [&](Ref*) {
        log.push_back("a");
        center.removeObserver(b, "ping");
        center.addObserverFunction(a, [&](Ref*) { log.push_back("late"); }, "other");
    }, "ping");
    center.addObserverFunction(a, [&](Ref*) { log.push_back("dup"); }, "ping");  // same target and name: one kept
    center.addObserverFunction(b, [&](Ref*) { log.push_back("b"); }, "ping");
    center.postNotification("ping");
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    // Posting a name without observers does nothing, and the log stays as it was.
    center.postNotification("nobody");
    b->release();
    // Observing does not keep the target alive. This node has only the pool's reference, so the
    // next frame destroys it.
    center.addObserverFunction(b = Node::create(), [&](Ref*) { log.push_back("c"); }, "x");
    frames(1);  // drains the pool: b dies and stops observing
    center.postNotification("x");
    // Still only the "a" from the first post.
    EXPECT_EQ(log.size(), 1u);
    center.removeAllObservers(a);
}

TEST_F(NodeTest, AnObserverThatLetsGoOfItsTargetFinishesItsCallFirst) {
    struct Watcher : Ref {
        std::vector<int> seen;
    };
    auto& center = NotificationCenter::instance();
    auto* watcher = new Watcher();
    // A weak reference can be asked about the object after its end, which the raw pointer cannot.
    WeakRef<Watcher> watch(watcher);
    // The callback uses the watcher after giving up its reference, so the center has to hold the
    // target until the call returns. The object dies after that and its registration goes with it.
    center.addObserverFunction(watcher, [watcher](Ref*) {
        watcher->release();  // its only reference
        watcher->seen.push_back(1);
    }, "drop");
    center.postNotification("drop");
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(center.observerCount("drop"), 0u);
}

}  // namespace
