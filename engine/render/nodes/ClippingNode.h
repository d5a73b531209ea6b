// Scissor clipping of a subtree: drawing of the node and its children is
// limited to its clipping rectangle (local space, default: the content box).
//
// The rectangle is turned into pixels of the current target through the
// renderer's projection and viewport, so the same node clips correctly on
// the screen and inside a render-texture pass. Scissor boxes do not nest: an
// inner clipping node replaces the outer box and its end turns scissoring
// off. Rotated nodes clip to the axis-aligned box of their rectangle.
#pragma once

#include "engine/core/Node.h"

namespace eng {

class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(const Rect& clip);
    ClippingNode() = default;
    bool init() override { return Node::init(); }

    void setClippingRect(const Rect& rect) { _clip = rect; _hasClip = true; }
    Rect getClippingRect() const { return _hasClip ? _clip : Rect({0, 0}, _contentSize); }
    void setClippingEnabled(bool enabled) { _enabled = enabled; }
    bool isClippingEnabled() const { return _enabled; }

    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

private:
    Rect _clip;
    bool _hasClip = false;
    bool _enabled = true;
};

}  // namespace eng
