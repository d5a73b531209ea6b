// Mouse and keyboard to touches and keys, for the desktop window.
//
// The left mouse button is touch 0 (down, move, up). A second finger for
// pinching and rotating: holding Ctrl, or using the right button, adds touch
// 1 at the point mirrored about the window centre, so moving the mouse moves
// both fingers symmetrically. The mouse wheel pinches about the pointer:
// the first notch puts touches 0 and 1 on either side of it, each notch
// spreads (wheel up) or closes (wheel down) them, and the pinch lifts after a
// short quiet spell, when the pointer moves or when a button is pressed.
// Escape and Backspace are the back key, F1 and M the menu key, F11 toggles
// full screen.
//
// Pure code: it takes neutral input (positions in window pixels, y from the
// top, as SDL reports them) and answers the touch events the engine should
// receive, in order. No SDL, no engine state.
#pragma once

#include "engine/core/TouchDispatcher.h"
#include "engine/math/Geometry.h"

#include <optional>
#include <vector>

namespace platform {

enum class MouseButton { Left, Right, Other };

struct PixelTouch {
    int id = 0;
    eng::Vec2 pixel;  // window pixels, origin top-left
};

struct PointerEvent {
    eng::TouchPhase phase = eng::TouchPhase::Began;
    std::vector<PixelTouch> touches;
};

enum class ShellKey { Escape, Backspace, F1, M, F11, Other };
enum class KeyAction { Back, Menu, ToggleFullscreen };

struct PointerMapperOptions {
    float pinchStartDistance = 200.0f;  // pixels between the two wheel fingers
    float wheelStepScale = 1.1f;        // distance factor per wheel notch
    double pinchIdleSeconds = 0.3;      // quiet time that lifts a wheel pinch
};

class PointerMapper {
public:
    explicit PointerMapper(PointerMapperOptions options = {});

    // The area the mirror is taken in (pixels of the picture the touches hit).
    void setArea(eng::Size pixels) { _area = pixels; }

    std::vector<PointerEvent> buttonDown(MouseButton button, eng::Vec2 pixel, bool ctrl);
    std::vector<PointerEvent> buttonUp(MouseButton button, eng::Vec2 pixel);
    std::vector<PointerEvent> motion(eng::Vec2 pixel);
    std::vector<PointerEvent> ctrlChanged(bool down);
    // `steps` > 0 spreads the fingers (zoom in), < 0 closes them.
    std::vector<PointerEvent> wheel(float steps, eng::Vec2 pixel, double nowSeconds);
    // Lifts a wheel pinch that has been quiet long enough.
    std::vector<PointerEvent> tick(double nowSeconds);
    // Focus lost: every active touch is cancelled.
    std::vector<PointerEvent> cancelAll();

    static std::optional<KeyAction> mapKey(ShellKey key);

    bool hasActiveTouches() const { return _primary || _wheelPinch; }

private:
    eng::Vec2 mirror(eng::Vec2 p) const { return {_area.width - p.x, _area.height - p.y}; }
    std::vector<PixelTouch> mouseTouches() const;
    std::vector<PixelTouch> wheelTouches() const;
    void endWheelPinch(std::vector<PointerEvent>& out);

    PointerMapperOptions _options;
    eng::Size _area{1024, 768};
    eng::Vec2 _pointer;
    bool _left = false;
    bool _right = false;
    bool _ctrl = false;
    bool _primary = false;  // touch 0 down from a button
    bool _mirrored = false; // touch 1 down as the mirror finger
    bool _wheelPinch = false;
    eng::Vec2 _wheelCentre;
    float _wheelDistance = 0.0f;
    double _lastWheel = 0.0;
};

}  // namespace platform
