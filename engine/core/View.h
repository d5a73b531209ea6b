// The view: the window's pixel size mapped onto the 1024 x 768 design space
// with the no-border policy.
//
// With the frame (W, H) and the design size (DW, DH): s = max(W / DW, H / DH)
// on both axes; viewport = ((W - DW s) / 2, (H - DH s) / 2, DW s, DH s) in
// pixels; visible size = (W / s, H / s); visible origin = ((DW - visible
// width) / 2, (DH - visible height) / 2). A pixel (px, py), py from the top,
// maps to the design point ((px - vx) / s, (H - py - vy) / s).
#pragma once

#include "engine/math/Geometry.h"

namespace eng {

enum class ResolutionPolicy { NoBorder = 1 };

class View {
public:
    void setFrameSize(Size pixels);
    Size getFrameSize() const { return _frame; }
    void setDesignResolutionSize(Size design, ResolutionPolicy policy = ResolutionPolicy::NoBorder);
    Size getDesignResolutionSize() const { return _design; }

    float getScaleX() const { return _scale; }
    float getScaleY() const { return _scale; }
    // In pixels; one origin component is <= 0.
    Rect getViewport() const { return _viewport; }
    Size getVisibleSize() const { return {_frame.width / _scale, _frame.height / _scale}; }
    Vec2 getVisibleOrigin() const;
    Rect getVisibleRect() const { return {getVisibleOrigin(), getVisibleSize()}; }

    Vec2 viewToDesign(Vec2 pixel) const;
    Vec2 designToView(Vec2 design) const;

private:
    void recompute();
    Size _frame{1024, 768};
    Size _design{1024, 768};
    float _scale = 1.0f;
    Rect _viewport{0, 0, 1024, 768};
};

}  // namespace eng
