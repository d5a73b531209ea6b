// How the picture of launch size sits in a window of another size.
//
// The game computes its scale factors once, at launch, from the frame size
// it was started with; resizing the window or going full screen afterwards
// only scales the finished picture, keeping its aspect, centred with black
// bars. Window pixels map back to frame pixels through the same numbers, so
// the mouse keeps hitting what it points at.
#pragma once

#include "engine/math/Geometry.h"

namespace platform {

struct Letterbox {
    eng::Size frame;   // the picture, at launch size
    eng::Size window;  // the window's drawable pixels now
    float scale = 1.0f;
    eng::Vec2 offset;  // top-left of the picture in the window, pixels

    static Letterbox fit(eng::Size frame, eng::Size window);

    // Window pixel (origin top-left) -> frame pixel (origin top-left).
    eng::Vec2 windowToFrame(eng::Vec2 windowPixel) const;
    // The picture's rectangle for glViewport: origin bottom-left, pixels.
    eng::Rect viewportInWindow() const;
    bool isIdentity() const { return scale == 1.0f && offset == eng::Vec2{}; }
};

}  // namespace platform
