/*
 * Turns mouse buttons, motion, Ctrl and the wheel into phase events for touches 0 and 1. Two
 * gestures share those ids and exclude each other: a button drag with an optional mirrored finger,
 * and a wheel pinch. A left or right press, or any motion, ends a running pinch first, while the
 * wheel is ignored during a drag. The caller has to keep calling tick on the same clock it passes
 * to wheel, or an idle pinch stays down.
 */
#include "platform/desktop/PointerMapper.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// Floor for the finger spacing. Repeated closing notches would otherwise shrink it towards zero,
// where multiplying by the step factor hardly spreads it again.
constexpr float kMinWheelDistance = 20.0f;
}

PointerMapper::PointerMapper(PointerMapperOptions options) : _options(options) {}

std::vector<PixelTouch> PointerMapper::mouseTouches() const {
    std::vector<PixelTouch> touches{{0, _pointer}};
    if (_mirrored) touches.push_back({1, mirror(_pointer)});
    return touches;
}

std::vector<PixelTouch> PointerMapper::wheelTouches() const {
    eng::Vec2 half{_wheelDistance / 2.0f, 0.0f};
    return {{0, _wheelCentre - half}, {1, _wheelCentre + half}};
}

void PointerMapper::endWheelPinch(std::vector<PointerEvent>& out) {
    if (!_wheelPinch) return;
    out.push_back({eng::TouchPhase::Ended, wheelTouches()});
    _wheelPinch = false;
}

std::vector<PointerEvent> PointerMapper::buttonDown(MouseButton button, eng::Vec2 pixel, bool ctrl) {
    std::vector<PointerEvent> out;
    if (button == MouseButton::Other) return out;
    endWheelPinch(out);
    _pointer = pixel;
    _ctrl = ctrl;
    (button == MouseButton::Left ? _left : _right) = true;
    bool wantMirror = _right || _ctrl;
    // A second button during a drag does not begin touch 0 again; at most it adds finger 1, and
    // then the event lists that finger alone.
    if (!_primary) {
        _primary = true;
        _mirrored = wantMirror;
        out.push_back({eng::TouchPhase::Began, mouseTouches()});
    } else if (wantMirror && !_mirrored) {
        _mirrored = true;
        out.push_back({eng::TouchPhase::Began, {{1, mirror(_pointer)}}});
    }
    return out;
}

std::vector<PointerEvent> PointerMapper::buttonUp(MouseButton button, eng::Vec2 pixel) {
    std::vector<PointerEvent> out;
    if (button == MouseButton::Other) return out;
    bool& held = button == MouseButton::Left ? _left : _right;
    // A release with no recorded press, for instance after cancelAll has cleared both flags,
    // yields nothing.
    if (!held) return out;
    held = false;
    if (!_primary) return out;
    // The release may come at a new position, so the fingers move there before any of them lifts.
    if (pixel != _pointer) {
        _pointer = pixel;
        out.push_back({eng::TouchPhase::Moved, mouseTouches()});
    }
    // Touch 0 lifts only when both buttons are up: letting go of the left while the right still
    // holds keeps the drag going.
    if (!_left && !_right) {
        out.push_back({eng::TouchPhase::Ended, mouseTouches()});
        _primary = false;
        _mirrored = false;
    } else if (_mirrored && !_right && !_ctrl) {
        // The right button let go while the left still holds: finger 1 lifts.
        out.push_back({eng::TouchPhase::Ended, {{1, mirror(_pointer)}}});
        _mirrored = false;
    }
    return out;
}

std::vector<PointerEvent> PointerMapper::motion(eng::Vec2 pixel) {
    std::vector<PointerEvent> out;
    endWheelPinch(out);
    _pointer = pixel;
    if (_primary) out.push_back({eng::TouchPhase::Moved, mouseTouches()});
    return out;
}

std::vector<PointerEvent> PointerMapper::ctrlChanged(bool down) {
    std::vector<PointerEvent> out;
    _ctrl = down;
    if (!_primary) return out;
    if (down && !_mirrored) {
        _mirrored = true;
        out.push_back({eng::TouchPhase::Began, {{1, mirror(_pointer)}}});
    } else if (!down && _mirrored && !_right) {
        out.push_back({eng::TouchPhase::Ended, {{1, mirror(_pointer)}}});
        _mirrored = false;
    }
    return out;
}

std::vector<PointerEvent> PointerMapper::wheel(float steps, eng::Vec2 pixel, double nowSeconds) {
    std::vector<PointerEvent> out;
    // A NaN step would pass through std::clamp and stay in the distance for the rest of the pinch.
    if (_primary || steps == 0.0f || !std::isfinite(steps)) return out;  // a drag owns the fingers
    if (!_wheelPinch) {
        _wheelPinch = true;
        _wheelCentre = pixel;
        _wheelDistance = _options.pinchStartDistance;
        // The fingers land at the unscaled start distance and the Moved below applies the notch,
        // so with the default options one step up gives Began at 200 pixels and Moved at 220.
        out.push_back({eng::TouchPhase::Began, wheelTouches()});
    }
    float maxDistance = 4.0f * std::max({_area.width, _area.height, _options.pinchStartDistance});
    // The factor is raised to the step count: two steps at 1.1 multiply by 1.21, and negative
    // steps divide.
    _wheelDistance = std::clamp(_wheelDistance * std::pow(_options.wheelStepScale, steps), kMinWheelDistance,
                                maxDistance);
    _lastWheel = nowSeconds;
    out.push_back({eng::TouchPhase::Moved, wheelTouches()});
    return out;
}

std::vector<PointerEvent> PointerMapper::tick(double nowSeconds) {
    std::vector<PointerEvent> out;
    if (_wheelPinch && nowSeconds - _lastWheel >= _options.pinchIdleSeconds) endWheelPinch(out);
    return out;
}

std::vector<PointerEvent> PointerMapper::cancelAll() {
    std::vector<PointerEvent> out;
    // At most one of these two fires, because the gestures exclude each other.
    if (_primary) out.push_back({eng::TouchPhase::Cancelled, mouseTouches()});
    if (_wheelPinch) out.push_back({eng::TouchPhase::Cancelled, wheelTouches()});
    _primary = _mirrored = _wheelPinch = false;
    // Forgetting the held buttons makes their later release a no-op; _ctrl keeps its value.
    _left = _right = false;
    return out;
}

std::optional<KeyAction> PointerMapper::mapKey(ShellKey key) {
    switch (key) {
        case ShellKey::Escape:
        case ShellKey::Backspace: return KeyAction::Back;
        case ShellKey::F1:
        case ShellKey::M: return KeyAction::Menu;
        case ShellKey::F11: return KeyAction::ToggleFullscreen;
        case ShellKey::Other: break;
    }
    return std::nullopt;
}

}  // namespace platform
