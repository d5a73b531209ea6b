/*
 * Limits a subtree's drawing by setting the renderer's scissor box before the ordinary node visit
 * and turning it off afterwards.
 */
#include "engine/render/nodes/ClippingNode.h"

#include "engine/render/Renderer.h"

namespace eng {

ClippingNode* ClippingNode::create() { return createAutoreleased<ClippingNode>(); }

ClippingNode* ClippingNode::create(const Rect& clip) {
    ClippingNode* node = create();
    node->setClippingRect(clip);
    return node;
}

void ClippingNode::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!_visible) return;
    if (!_enabled) {
        Node::visit(renderer, parentToWorld);
        return;
    }
    // Only the scissor box needs this product; the base visit still takes the parent's transform.
    const AffineTransform world = parentToWorld * getNodeToParentTransform();
    renderer.setScissor(renderer.worldToPixels(world.apply(getClippingRect())));
    Node::visit(renderer, parentToWorld);
    renderer.disableScissor();
}

}  // namespace eng
