/*
 * Sends touches and keys through the director and checks who receives them and in what order.
 * Handlers append a line to a shared log, so one comparison covers order, claims and missing
 * calls. A touch is offered to one-touch handlers by priority. Those that claim it get the rest of
 * it, and the all-touches handlers come last unless a claimer swallowed it. A handler removed
 * during a dispatch is skipped at once and one added waits for the next; a key press instead works
 * through the layers that were enabled when it began.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/KeyDispatcher.h"
#include "engine/core/Layer.h"
#include "engine/core/Node.h"
#include "engine/core/Touch.h"
#include "engine/core/TouchDispatcher.h"
#include "tests/support/SceneFixture.h"

namespace {

using namespace eng;

class TouchTest : public tp::testing::SceneFixture {};

// A one-touch handler whose answer and side effect can be set. onBegan runs before the answer is
// returned, so a test can change the dispatcher in the middle of a dispatch. Only a handler that
// claims the touch gets its later phases.
struct Recorder : Node, TouchHandler {
    std::string name;
    std::vector<std::string>* log = nullptr;
    bool claim = true;
    std::function<void()> onBegan;
    bool onTouchBegan(Touch* t) override {
        log->push_back(name + ":began" + std::to_string(t->getId()));
        if (onBegan) onBegan();
        return claim;
    }
    void onTouchMoved(Touch*) override { log->push_back(name + ":moved"); }
    void onTouchEnded(Touch*) override { log->push_back(name + ":ended"); }
    void onTouchCancelled(Touch*) override { log->push_back(name + ":cancelled"); }
};

// The logged number is the count of touches in the batch, not a touch id as in Recorder.
struct AllTouches : Node, MultiTouchHandler {
    std::vector<std::string>* log = nullptr;
    void onTouchesBegan(const std::vector<Touch*>& ts) override { log->push_back("all:began" + std::to_string(ts.size())); }
    void onTouchesEnded(const std::vector<Touch*>& ts) override { log->push_back("all:ended" + std::to_string(ts.size())); }
};

// The recorder is in the pool and not in the scene. The log is held by pointer and has to outlive
// the recorder's registration.
Recorder* recorder(const std::string& name, std::vector<std::string>* log, bool claim = true) {
    auto* r = new Recorder();
    r->autorelease();
    r->name = name;
    r->log = log;
    r->claim = claim;
    return r;
}

TEST_F(TouchTest, PriorityOrderSwallowAndClaims) {
    std::vector<std::string> log;
    auto& d = director().getTouchDispatcher();
    Recorder* low = recorder("low", &log);
    Recorder* high = recorder("high", &log);
    Recorder* refuses = recorder("refuses", &log, false);
    // Lower numbers are asked first, and the last argument says whether a claimed touch is
    // swallowed. The order here becomes refuses, high, low.
    d.addTouchHandler(low, 10, true);
    d.addTouchHandler(high, -5, false);
    d.addTouchHandler(refuses, -5, true);  // same priority, registered later: asked first
    auto* all = new AllTouches();
    all->autorelease();
    all->log = &log;
    // Its -100 is lower than the others, but it is not compared with the one-touch priorities.
    d.addMultiTouchHandler(all, -100);  // always after the one-touch handlers
    tap(10, 10);
    EXPECT_EQ(log, (std::vector<std::string>{"refuses:began0", "high:began0", "low:began0", "high:ended", "low:ended"}))
        << "a refused touch is not swallowed; the swallowing claimer keeps it from the all-touches handler";

    log.clear();
    // low was the only handler that both claimed and swallowed. Without it the same tap reaches
    // the all-touches handler in both phases.
    d.removeTouchHandler(low);
    tap(10, 10);
    EXPECT_EQ(log, (std::vector<std::string>{"refuses:began0", "high:began0", "all:began1", "high:ended", "all:ended1"}));
    // The handlers write to a local log, so they leave the dispatcher before the test returns.
    d.removeAllHandlers();
}

TEST_F(TouchTest, RemovalAndAdditionDuringDispatch) {
    std::vector<std::string> log;
    auto& d = director().getTouchDispatcher();
    // Refuses the touch, so it logs only began and no ended in the whole test.
    Recorder* first = recorder("first", &log, false);
    Recorder* second = recorder("second", &log);
    Recorder* added = recorder("added", &log);
    d.addTouchHandler(first, 0, false);
    d.addTouchHandler(second, 1, false);
    // Runs while the began phase is being dispatched. second comes later in that round and must be
    // skipped. added would come earlier by priority but has to wait, and it gets no ended from
    // this tap since it claimed nothing.
    first->onBegan = [&] {
        d.removeTouchHandler(second);
        d.addTouchHandler(added, -1, false);
    };
    tap(5, 5);
    EXPECT_EQ(log, (std::vector<std::string>{"first:began0"})) << "removed: no callback; added: next dispatch";
    log.clear();
    first->onBegan = nullptr;
    tap(5, 5);
    EXPECT_EQ(log, (std::vector<std::string>{"added:began0", "first:began0", "added:ended"}));

    // A handler removing itself inside began survives until the dispatch ends.
    log.clear();
    // Its claim is returned after it has removed itself, so it must not count: the log shows no
    // ended for it.
    added->onBegan = [&] { d.removeTouchHandler(added); };
    scene->addChild(Node::create());
    touch(TouchPhase::Began, 1, 5, 5);
    touch(TouchPhase::Ended, 1, 5, 5);
    EXPECT_EQ(log, (std::vector<std::string>{"added:began1", "first:began1"}));
    d.removeAllHandlers();
}

TEST_F(TouchTest, CancelGoesToClaimersAndLocationsAreInDesignPoints) {
    // The window cuts off part of the design's height, so a plain division by the scale would give
    // the wrong y.
    director().getView().setFrameSize({1280, 720});
    std::vector<std::string> log;
    auto& d = director().getTouchDispatcher();
    Vec2 seen;
    struct Where : Node, TouchHandler {
        Vec2* seen = nullptr;
        bool onTouchBegan(Touch* t) override {
            *seen = t->getLocation();
            return true;
        }
    };
    // Registered ahead of the recorder without swallowing, so both of them claim the same touch.
    auto* w = new Where();
    w->autorelease();
    w->seen = &seen;
    d.addTouchHandler(w, 0, false);
    Recorder* r = recorder("r", &log);
    d.addTouchHandler(r, 1, false);
    int id = 4;
    float x = 640, y = 360;  // window centre
    // The ids and coordinates are arrays with a count, so the address of a single variable is
    // enough for one touch.
    director().handleTouches(TouchPhase::Began, &id, &x, &y, 1);
    // The scale is 1.25: x is 640 / 1.25 = 512. From the bottom, y is (720 - 360) / 1.25 = 288,
    // plus the 96 points cut off below, which makes 384.
    EXPECT_TRUE(seen.fuzzyEquals({512, 384}));
    // A cancelled touch ends with this call alone; the claimer gets no ended.
    director().cancelAllTouches();
    EXPECT_EQ(log, (std::vector<std::string>{"r:began4", "r:cancelled"}));
    d.removeAllHandlers();
}

TEST_F(TouchTest, LayerAllTouchesRegisteredOnlyWhileRunning) {
    std::vector<std::string> log;
    struct TouchLayer : Layer {
        std::vector<std::string>* log = nullptr;
        void onTouchesBegan(const std::vector<Touch*>& ts) override { log->push_back("layer"); }
    };
    auto* layer = new TouchLayer();
    layer->init();
    layer->autorelease();
    layer->log = &log;
    // Set outside the running scene this is only remembered. The layer registers itself when it
    // enters and leaves the dispatcher when it exits.
    layer->setTouchEnabled(true);
    // The cast picks the all-touches side of the layer, the one under which it would be
    // registered.
    EXPECT_FALSE(director().getTouchDispatcher().isRegistered(static_cast<MultiTouchHandler*>(layer)));
    scene->addChild(layer);
    tap(1, 1);
    // A tap has two phases but the layer overrides only began, so it logs one line.
    EXPECT_EQ(log.size(), 1u);
    layer->removeFromParent();
    tap(1, 1);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(TouchTest, KeysReachEveryEnabledLayerInOrderAndChangesCountFromTheNextPress) {
    std::vector<std::string> log;
    struct KeyLayer : Layer {
        std::string name;
        std::vector<std::string>* log = nullptr;
        std::function<void()> onBack;
        void onBackKey() override {
            log->push_back(name + ":back");
            if (onBack) onBack();
        }
        void onMenuKey() override { log->push_back(name + ":menu"); }
    };
    auto make = [&](const std::string& name) {
        auto* l = new KeyLayer();
        l->init();
        l->autorelease();
        l->name = name;
        l->log = &log;
        return l;
    };
    KeyLayer* first = make("first");
    KeyLayer* second = make("second");
    KeyLayer* late = make("late");
    KeyLayer* outside = make("outside");
    outside->setKeypadEnabled(true);  // not in the running scene: receives nothing
    // Enabled after being added, in the opposite order of adding: enabling counts.
    scene->addChild(second);
    scene->addChild(first);
    first->setKeypadEnabled(true);
    second->setKeypadEnabled(true);
    scene->addChild(late);
    // During the first back press the first layer takes the second one away
    // and enables the late one: the second still gets this press, the late one
    // not yet.
    bool changed = false;
    first->onBack = [&] {
        // onBack runs again on the second press. The flag limits the changes to the first one.
        if (changed) return;
        changed = true;
        second->removeFromParent();
        late->setKeypadEnabled(true);
    };
    director().handleKey(Key::Back);
    EXPECT_EQ(log, (std::vector<std::string>{"first:back", "second:back"}));
    log.clear();
    director().handleKey(Key::Back);
    director().handleKey(Key::Menu);
    // The menu key follows the same list as the back key: the removed layer is gone and the late
    // one stands last, where its enabling put it.
    EXPECT_EQ(log, (std::vector<std::string>{"first:back", "late:back", "first:menu", "late:menu"}));
}

}  // namespace
