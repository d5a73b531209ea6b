// Ending the main loop from an event still finishes that frame.
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/core/Touch.h"
#include "tests/support/HeadlessSessionFixture.h"

namespace {

// A layer that ends the loop when touched and counts its frames.
struct QuitLayer : eng::Layer, eng::TouchHandler {
    // Static, because QuitApp creates the layer out of the test's reach; the test has to zero the
    // count itself before it plays.
    static int ticks;
    bool onTouchBegan(eng::Touch*) override {
        eng::Director::instance().end();
        return true;
    }
    void onEnter() override {
        // The dispatcher is given this layer's own pointer, so onExit has to take it back before
        // the layer can go away.
        eng::Director::instance().getTouchDispatcher().addTouchHandler(this, 0, true);
        Layer::onEnter();
    }
    void onExit() override {
        eng::Director::instance().getTouchDispatcher().removeTouchHandler(this);
        Layer::onExit();
    }
    void update(float) override { ++ticks; }
};
int QuitLayer::ticks = 0;

struct QuitApp : eng::Application {
    bool applicationDidFinishLaunching() override {
        eng::Scene* scene = eng::Scene::create();
        auto* layer = new QuitLayer();
        layer->init();
        layer->autorelease();
        scene->addChild(layer);
        // Without this the layer's update would not be called and ticks would stay 0.
        layer->scheduleUpdate();
        eng::Director::instance().runWithScene(scene);
        return true;
    }
};

class EndingFrameTest : public tp::testing::HeadlessSessionFixture {
protected:
    std::unique_ptr<eng::Application> makeApplication() override { return std::make_unique<QuitApp>(); }
};

TEST_F(EndingFrameTest, ATouchThatEndsTheLoopStillGetsItsFrameAndNothingAfter) {
    QuitLayer::ticks = 0;
    ASSERT_EQ(play("frames 3"), 0);
    EXPECT_EQ(QuitLayer::ticks, 3);
    const long long before = target->framesRun();
    // The touch calls end() in the dispatcher's callback, and five frames are then asked for. Only
    // the first may run, so ticks goes from 3 to 4 and framesRun rises by one. The result of this
    // play is not checked, as the target's own state tells the outcome.
    play("touch-down 1 100 100\nframes 5\nlog never");
    EXPECT_TRUE(target->hasEnded());
    EXPECT_EQ(target->framesRun(), before + 1) << "the frame of the ending touch runs, no later one";
    EXPECT_EQ(QuitLayer::ticks, 4);
}

}  // namespace
