// Desktop input all the way to the touch handlers: window pixels through the
// letterbox and the pointer mapper, then the director's view conversion, to
// touches in design points.
#include "platform/desktop/Letterbox.h"
#include "platform/desktop/PointerMapper.h"
#include "platform/desktop/TouchFeed.h"

#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace platform;

// Writes down what the dispatcher delivers, with positions from getLocation(), which are design
// points and not pixels. The text grows over a whole test, so one string checks the order of all
// its events.
class Recorder final : public eng::MultiTouchHandler {
public:
    void onTouchesBegan(const std::vector<eng::Touch*>& t) override { add("began", t); }
    void onTouchesMoved(const std::vector<eng::Touch*>& t) override { add("moved", t); }
    void onTouchesEnded(const std::vector<eng::Touch*>& t) override { add("ended", t); }
    void onTouchesCancelled(const std::vector<eng::Touch*>& t) override { add("cancelled", t); }
    std::string text;

private:
    void add(const char* phase, const std::vector<eng::Touch*>& touches) {
        text += text.empty() ? "" : " | ";
        text += phase;
        for (eng::Touch* t : touches) {
            char b[64];
            std::snprintf(b, sizeof b, " %d@%g,%g", t->getId(), t->getLocation().x, t->getLocation().y);
            text += b;
        }
    }
};

class TouchFeedTest : public tp::testing::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        // Launched at 1280 x 720: s = 1.25, visible 1024 x 576 from (0, 96).
        eng::View& view = eng::Director::instance().getView();
        // The larger ratio wins: 1280 / 1024 is 1.25 against 720 / 768. The height shows 720 /
        // 1.25 = 576 design points, leaving (768 - 576) / 2 = 96 hidden below.
        view.setFrameSize({1280, 720});
        view.setDesignResolutionSize({1024, 768});
        eng::Director::instance().getTouchDispatcher().addMultiTouchHandler(&recorder, 0);
        mapper.setArea({1280, 720});
    }
    void TearDown() override {
        // The dispatcher was given the address of a fixture member, so it has to be taken out
        // before the recorder is destroyed.
        eng::Director::instance().getTouchDispatcher().removeMultiTouchHandler(&recorder);
        RuntimeFixture::TearDown();
    }

    Recorder recorder;
    PointerMapper mapper;
};

TEST_F(TouchFeedTest, MouseAndMirrorArriveInDesignPoints) {
    // Pixels count y downwards and design points upwards: y 720 becomes 0 / 1.25 + 96 = 96. The
    // mirror at pixel (1280, 0) becomes (1024, 672).
    feedTouches(mapper.buttonDown(MouseButton::Left, {0, 720}, true));  // bottom-left corner, Ctrl held
    // The centre is its own mirror, so both fingers land on the same point.
    feedTouches(mapper.motion({640, 360}));                              // window centre
    feedTouches(mapper.buttonUp(MouseButton::Left, {640, 360}));
    EXPECT_EQ(recorder.text,
              "began 0@0,96 1@1024,672 | moved 0@512,384 1@512,384 | ended 0@512,384 1@512,384");
}

TEST_F(TouchFeedTest, AResizedWindowStillHitsTheSamePoints) {
    // The window was doubled after launch: the picture doubles, the metrics stay.
    Letterbox box = Letterbox::fit({1280, 720}, {2560, 1440});
    // The box has scale 2 and no bars, so window pixel (1280, 720) becomes frame pixel (640, 360),
    // the design centre.
    feedTouches(mapper.buttonDown(MouseButton::Left, box.windowToFrame({1280, 720}), false));
    feedTouches(mapper.cancelAll());
    EXPECT_EQ(recorder.text, "began 0@512,384 | cancelled 0@512,384");
    EXPECT_EQ(eng::Director::instance().getVisibleSize(), (eng::Size{1024, 576}));
}

TEST_F(TouchFeedTest, WheelPinchIsTwoFingersAboutThePointer) {
    // Finger pixels 540 and 740 divide by 1.25 to 432 and 592; after the step, 530 and 750 give
    // 424 and 600.
    feedTouches(mapper.wheel(1, {640, 360}, 1.0));
    feedTouches(mapper.tick(2.0));
    EXPECT_EQ(recorder.text,
              "began 0@432,384 1@592,384 | moved 0@424,384 1@600,384 | ended 0@424,384 1@600,384");
}

}  // namespace
