/*
 * Keeps scale and viewport in step with the frame and design sizes, and converts points between
 * the two spaces, flipping y.
 */
#include "engine/core/View.h"

#include <algorithm>

namespace eng {

void View::setFrameSize(Size pixels) {
    // Sizes that are not positive are ignored, which keeps _scale above zero for the divisions by
    // it.
    if (pixels.width <= 0 || pixels.height <= 0) return;
    _frame = pixels;
    recompute();
}

void View::setDesignResolutionSize(Size design, ResolutionPolicy) {
    if (design.width <= 0 || design.height <= 0) return;
    _design = design;
    recompute();
}

void View::recompute() {
    // A 1920 x 1080 frame over 1024 x 768 gives max(1.875, 1.40625) = 1.875, so the viewport is
    // 1920 x 1440 with y at -180.
    _scale = std::max(_frame.width / _design.width, _frame.height / _design.height);
    float w = _design.width * _scale;
    float h = _design.height * _scale;
    _viewport = Rect((_frame.width - w) / 2.0f, (_frame.height - h) / 2.0f, w, h);
}

Vec2 View::getVisibleOrigin() const {
    Size visible = getVisibleSize();
    return {(_design.width - visible.width) / 2.0f, (_design.height - visible.height) / 2.0f};
}

Vec2 View::viewToDesign(Vec2 p) const {
    return {(p.x - _viewport.origin.x) / _scale, (_frame.height - p.y - _viewport.origin.y) / _scale};
}

Vec2 View::designToView(Vec2 d) const {
    return {d.x * _scale + _viewport.origin.x, _frame.height - (d.y * _scale + _viewport.origin.y)};
}

}  // namespace eng
