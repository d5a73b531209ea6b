/*
 * Scales a picture of fixed size evenly into a window, and uses the resulting scale and offset to
 * map points back and to place the GL viewport.
 */
#include "platform/desktop/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace platform {

Letterbox Letterbox::fit(eng::Size frame, eng::Size window) {
    Letterbox box;
    box.frame = frame;
    box.window = window;
    if (frame.width <= 0 || frame.height <= 0 || window.width <= 0 || window.height <= 0) return box;
    // The smaller ratio keeps both sides inside: 1024x768 in 1920x1080 gives min(1.875, 1.40625) =
    // 1.40625, so a 1440x1080 picture with offset (240, 0).
    box.scale = std::min(window.width / frame.width, window.height / frame.height);
    // Whole pixels, so an unchanged window gives exactly the identity.
    box.offset = {std::floor((window.width - frame.width * box.scale) / 2.0f),
                  std::floor((window.height - frame.height * box.scale) / 2.0f)};
    return box;
}

eng::Vec2 Letterbox::windowToFrame(eng::Vec2 p) const {
    return {(p.x - offset.x) / scale, (p.y - offset.y) / scale};
}

eng::Rect Letterbox::viewportInWindow() const {
    float w = frame.width * scale, h = frame.height * scale;
    // GL counts y upwards, so the origin is the gap left below the picture.
    return {offset.x, window.height - offset.y - h, w, h};
}

}  // namespace platform
