// Mouse, wheel and keys as the engine receives them: touch phases, ids and
// window-pixel positions, in order.
#include "platform/desktop/Letterbox.h"
#include "platform/desktop/PointerMapper.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace platform;
using eng::TouchPhase;

// Turns events into one comparable line: " | " parts events, and the touches of one event follow
// its phase. Two fingers in one event therefore read differently from two events. %g keeps six
// significant digits, so 409.0909 prints as 409.091.
std::string describe(const std::vector<PointerEvent>& events) {
    std::string text;
    for (const PointerEvent& e : events) {
        const char* phase = e.phase == TouchPhase::Began   ? "began"
                            : e.phase == TouchPhase::Moved ? "moved"
                            : e.phase == TouchPhase::Ended ? "ended"
                                                           : "cancelled";
        text += text.empty() ? "" : " | ";
        text += phase;
        for (const PixelTouch& t : e.touches) {
            char b[64];
            std::snprintf(b, sizeof b, " %d@%g,%g", t.id, t.pixel.x, t.pixel.y);
            text += b;
        }
    }
    return text;
}

class PointerMapperTest : public ::testing::Test {
protected:
    // The second finger mirrors the pointer through the centre of this area: (x, y) gives (1000 -
    // x, 800 - y), so (100, 200) pairs with (900, 600).
    PointerMapperTest() { mapper.setArea({1000, 800}); }
    PointerMapper mapper;
};

TEST_F(PointerMapperTest, LeftButtonIsTouchZero) {
    // Without a button down, motion yields no event.
    EXPECT_EQ(describe(mapper.motion({5, 5})), "") << "hovering is no touch";
    EXPECT_EQ(describe(mapper.buttonDown(MouseButton::Left, {100, 200}, false)), "began 0@100,200");
    EXPECT_EQ(describe(mapper.motion({110, 220})), "moved 0@110,220");
    EXPECT_EQ(describe(mapper.buttonUp(MouseButton::Left, {110, 220})), "ended 0@110,220");
    EXPECT_EQ(describe(mapper.buttonUp(MouseButton::Left, {110, 220})), "") << "no second up";
    EXPECT_EQ(describe(mapper.buttonUp(MouseButton::Left, {1, 1})), "");
    // Pressed at (1, 1) and released at (3, 4) with no motion between, so the release has to
    // report the move itself.
    mapper.buttonDown(MouseButton::Left, {1, 1}, false);
    EXPECT_EQ(describe(mapper.buttonUp(MouseButton::Left, {3, 4})), "moved 0@3,4 | ended 0@3,4")
        << "a release away from the last motion moves there first";
    EXPECT_EQ(describe(mapper.buttonDown(MouseButton::Other, {1, 1}, false)), "");
}

TEST_F(PointerMapperTest, CtrlOrRightButtonAddsTheMirroredFinger) {
    struct Case {
        const char* name;
        std::function<std::vector<PointerEvent>(PointerMapper&)> act;
        const char* events;
    };
    // Each act drops the events of its setup calls and returns those of the last call, so the
    // expected text covers that final step alone.
    std::vector<Case> cases = {
        {"ctrl held at press", [](PointerMapper& m) { return m.buttonDown(MouseButton::Left, {100, 200}, true); },
         "began 0@100,200 1@900,600"},
        {"right button", [](PointerMapper& m) { return m.buttonDown(MouseButton::Right, {100, 200}, false); },
         "began 0@100,200 1@900,600"},
        {"ctrl pressed during a drag",
         [](PointerMapper& m) {
             m.buttonDown(MouseButton::Left, {100, 200}, false);
             // Finger 0 is already down, so only finger 1 begins, at the mirror of the last
             // pointer position.
             return m.ctrlChanged(true);
         },
         "began 1@900,600"},
        {"moving moves both, mirrored",
         [](PointerMapper& m) {
             m.buttonDown(MouseButton::Left, {100, 200}, true);
             return m.motion({300, 100});
         },
         "moved 0@300,100 1@700,700"},
        {"ctrl released lifts only finger 1",
         [](PointerMapper& m) {
             m.buttonDown(MouseButton::Left, {100, 200}, true);
             return m.ctrlChanged(false);
         },
         "ended 1@900,600"},
        {"ctrl released with the right button held keeps finger 1",
         [](PointerMapper& m) {
             m.buttonDown(MouseButton::Right, {100, 200}, true);
             // Ctrl and the right button each hold finger 1 down; it lifts when neither does.
             return m.ctrlChanged(false);
         },
         ""},
        {"right released while left holds",
         [](PointerMapper& m) {
             m.buttonDown(MouseButton::Left, {100, 200}, false);
             m.buttonDown(MouseButton::Right, {100, 200}, false);
             return m.buttonUp(MouseButton::Right, {100, 200});
         },
         "ended 1@900,600"},
        {"last button up ends both",
         [](PointerMapper& m) {
             m.buttonDown(MouseButton::Right, {100, 200}, false);
             // The right button alone put both fingers down, so its release ends both in a single
             // event.
             return m.buttonUp(MouseButton::Right, {100, 200});
         },
         "ended 0@100,200 1@900,600"},
        {"ctrl alone is nothing", [](PointerMapper& m) { return m.ctrlChanged(true); }, ""},
        {"focus lost cancels",
         [](PointerMapper& m) {
             m.buttonDown(MouseButton::Left, {100, 200}, true);
             return m.cancelAll();
         },
         "cancelled 0@100,200 1@900,600"},
    };
    for (const Case& c : cases) {
        // A fresh mapper per case keeps buttons and Ctrl from leaking into the next one.
        PointerMapper m;
        m.setArea({1000, 800});
        EXPECT_EQ(describe(c.act(m)), c.events) << c.name;
    }
}

TEST_F(PointerMapperTest, WheelPinchesAboutThePointer) {
    // The fingers start 200 pixels apart, centred on the pointer, and each wheel step scales the
    // gap by 1.1: 200 becomes 220, so they move to 390 and 610.
    EXPECT_EQ(describe(mapper.wheel(1, {500, 400}, 10.0)), "began 0@400,400 1@600,400 | moved 0@390,400 1@610,400");
    // Two steps back divide by 1.1 twice: 220 / 1.21 is 181.818, or 90.909 either side of 500. The
    // pinch is still down, so no new "began" appears.
    EXPECT_EQ(describe(mapper.wheel(-2, {500, 400}, 10.1)), "moved 0@409.091,400 1@590.909,400");
    // The last wheel call was at 10.1. A tick 0.1 later keeps the pinch and one 0.35 later ends
    // it.
    EXPECT_EQ(describe(mapper.tick(10.2)), "") << "still inside the quiet spell";
    EXPECT_EQ(describe(mapper.tick(10.45)), "ended 0@409.091,400 1@590.909,400");
    EXPECT_FALSE(mapper.hasActiveTouches());

    mapper.wheel(1, {500, 400}, 20.0);
    EXPECT_EQ(describe(mapper.motion({10, 10})), "ended 0@390,400 1@610,400") << "moving the pointer lifts it";
    mapper.wheel(1, {500, 400}, 30.0);
    EXPECT_EQ(describe(mapper.buttonDown(MouseButton::Left, {7, 7}, false)), "ended 0@390,400 1@610,400 | began 0@7,7")
        << "a press lifts the pinch before touch 0 comes down";
    EXPECT_EQ(describe(mapper.wheel(1, {7, 7}, 31.0)), "") << "a drag owns the fingers";
    // Clears the drag, since the wheel calls below would otherwise be ignored like the one above.
    mapper.cancelAll();

    // The time stays at 40.0, so the pinch doesn't lapse. Dividing 200 by 1.1 would pass below 20
    // at the 25th step, so by the end the gap sits at its lower limit.
    for (int i = 0; i < 100; ++i) mapper.wheel(-1, {500, 400}, 40.0);
    // Even at the limit the wheel has to return an event, because back() is read from the result.
    std::vector<PointerEvent> last = mapper.wheel(-1, {500, 400}, 40.0);
    EXPECT_FLOAT_EQ(last.back().touches[1].pixel.x - last.back().touches[0].pixel.x, 20.0f)
        << "the fingers never meet";
}

TEST(KeyMapping, BackMenuAndFullscreen) {
    struct Case { ShellKey key; std::optional<KeyAction> action; };
    // A key without a shell action maps to an empty optional.
    for (Case c : {Case{ShellKey::Escape, KeyAction::Back}, Case{ShellKey::Backspace, KeyAction::Back},
                   Case{ShellKey::F1, KeyAction::Menu}, Case{ShellKey::M, KeyAction::Menu},
                   Case{ShellKey::F11, KeyAction::ToggleFullscreen}, Case{ShellKey::Other, std::nullopt}}) {
        EXPECT_EQ(PointerMapper::mapKey(c.key), c.action) << int(c.key);
    }
}

TEST(Letterbox, ScalesThePictureAndMapsTheMouseBack) {
    // The scale is the smaller of the two window-to-frame ratios, and the offset is half of what
    // remains. A 1600 x 768 window gives scale 1 and (1600 - 1024) / 2 = 288. A click maps back by
    // subtracting the offset and dividing by the scale.
    struct Case { eng::Size window; float scale; eng::Vec2 offset; eng::Vec2 click; eng::Vec2 frame; };
    for (Case c : {Case{{1024, 768}, 1.0f, {0, 0}, {10, 20}, {10, 20}},
                   Case{{2048, 1536}, 2.0f, {0, 0}, {100, 100}, {50, 50}},
                   Case{{1600, 768}, 1.0f, {288, 0}, {288, 0}, {0, 0}},      // bars left and right
                   Case{{1024, 1000}, 1.0f, {0, 116}, {512, 500}, {512, 384}},  // bars above and below
                   Case{{512, 384}, 0.5f, {0, 0}, {256, 192}, {512, 384}}}) {
        Letterbox box = Letterbox::fit({1024, 768}, c.window);
        EXPECT_FLOAT_EQ(box.scale, c.scale);
        EXPECT_EQ(box.offset, c.offset) << c.window.width << "x" << c.window.height;
        EXPECT_TRUE(box.windowToFrame(c.click).fuzzyEquals(c.frame)) << c.window.width << "x" << c.window.height;
    }
    eng::Rect vp = Letterbox::fit({1024, 768}, {1024, 1000}).viewportInWindow();
    // The bars are equal, 1000 - 768 - 116 = 116, so the origin is the same counted from the top
    // or the bottom.
    EXPECT_EQ(vp.origin, (eng::Vec2{0, 116}));  // GL's origin is bottom-left
    EXPECT_EQ(vp.size, (eng::Size{1024, 768}));
    EXPECT_TRUE(Letterbox::fit({1024, 768}, {1024, 768}).isIdentity());
    // A window of size zero would give scale 0, by which no click could be divided back, so the
    // scale falls back to 1.
    EXPECT_FLOAT_EQ(Letterbox::fit({1024, 768}, {0, 0}).scale, 1.0f) << "a minimised window maps safely";
}

}  // namespace
