// Design/screen conversions, geometry helpers and scene changes.
#include <cmath>
#include <cstdarg>

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/render/nodes/TransitionFade.h"
#include "engine/core/View.h"
#include "host/QXEngineLink.h"
#include "host/QXUtils.h"

namespace {

// Converts between design units and screen pixels, and helps with angles, rectangles, node
// placement, heap-held point and colour arrays, and scene changes. The conversions read the scale
// and viewport origin afresh on each call, so a changed view takes effect at once; while there is
// no view they use factors that change nothing. World boxes start from a node's box in its parent
// and can be merged one after another.
struct ViewFactors {
    float sx = 1.0f, sy = 1.0f, vx = 0.0f, vy = 0.0f;
};

ViewFactors viewFactors() {
    ViewFactors f;
    if (const eng::View* view = qxlink::view()) {
        f.sx = view->getScaleX();
        f.sy = view->getScaleY();
        f.vx = view->getViewport().origin.x;
        f.vy = view->getViewport().origin.y;
    }
    return f;
}

float edgeOffset(float viewportOrigin, QXAlignment alignment) {
    // The callers have already added the viewport origin once, so this adds it again or cancels
    // it. With x 100, scale 2 and origin 30, design2RuntimeX gives 260 for right/top, 200 for
    // left/bottom and 230 otherwise.
    if (alignment == QXAlignmentRightTop) return viewportOrigin;
    if (alignment == QXAlignmentLeftBottom) return -viewportOrigin;
    return 0.0f;
}

}  // namespace

// ---- design and screen -------------------------------------------------------

int QXUtils::design2RuntimeX(float x, QXAlignment alignment) {
    ViewFactors f = viewFactors();
    return static_cast<int>(x * f.sx + f.vx + edgeOffset(f.vx, alignment));
}

int QXUtils::design2RuntimeY(float y, QXAlignment alignment) {
    ViewFactors f = viewFactors();
    return static_cast<int>(y * f.sy + f.vy + edgeOffset(f.vy, alignment));
}

int QXUtils::design2RuntimeW(float w) { return static_cast<int>(w * viewFactors().sx); }

int QXUtils::design2RuntimeH(float h) { return static_cast<int>(h * viewFactors().sy); }

float QXUtils::runtime2DesignW(float pixels) { return pixels / viewFactors().sx; }

float QXUtils::runtime2DesignH(float pixels) { return pixels / viewFactors().sy; }

// ---- geometry -------------------------------------------------------------------

float QXUtils::twoPointRadian(eng::Vec2 p, eng::Vec2 q) {
    float dx = p.x - q.x;
    float dy = p.y - q.y;
    // Tested first, so two equal points give 0; the next test keeps a zero dx out of the division.
    if (dy == 0.0f) return 0.0f;
    if (dx == 0.0f) return 1.5707964f;
    return std::atan(dy / dx);
}

float QXUtils::twoPointRadianNormal(eng::Vec2 p, eng::Vec2 q) {
    const float pi = 3.1415927f;
    const float twoPi = 6.2831855f;
    float a = twoPointRadian(p, q);
    bool above = p.y > q.y;
    // atan covers only half a turn, so the quadrant is restored from the positions. With p to the
    // right of and below q, -0.785 becomes 5.498; with p to the left and below, 0.785 becomes
    // 3.927.
    if (p.x > q.x) return (!above && a < 0.0f) ? a + twoPi : a;
    return (!above || a < 0.0f) ? a + pi : a;
}

float QXUtils::subDegree(float a, float b) {
    float c = a - b;
    // Gives the smaller turn between two directions, provided they differ by at most 360: 10 and
    // 350 give -340 and then 20, 350 and 10 give 340 and then 20.
    if (c < -180.0f) return c + 360.0f;
    if (c < 0.0f) return -c;
    if (c > 180.0f) return 360.0f - c;
    return c;
}

eng::Rect QXUtils::zoomRect(const eng::Rect& rect, float factor) {
    float w = rect.size.width * factor;
    float h = rect.size.height * factor;
    // The centre stays fixed: a 100 x 50 box at (10, 10) zoomed by 2 becomes 200 x 100 at (-40,
    // -15).
    return {rect.getMidX() - w / 2.0f, rect.getMidY() - h / 2.0f, w, h};
}

eng::Rect QXUtils::calculateAABBInWorld(eng::Node* node) {
    if (!node) return {};
    eng::Rect box = node->getBoundingBox();
    // The bounding box is already in the parent's space, so the parent's transform is applied and
    // not the node's own.
    if (eng::Node* parent = node->getParent()) return parent->getNodeToWorldTransform().apply(box);
    return box;
}

eng::Rect QXUtils::combineAABBInWorld(const eng::Rect& rect, eng::Node* node) {
    return rect.unionWithRect(calculateAABBInWorld(node));
}

eng::Rect QXUtils::combineAABBInWorld(eng::Node* node, ...) {
    if (!node) return {};
    eng::Rect result = calculateAABBInWorld(node);
    va_list nodes;
    // The argument list must end with a null eng::Node*, because that is the only thing that stops
    // the loop.
    va_start(nodes, node);
    while (eng::Node* next = va_arg(nodes, eng::Node*)) result = combineAABBInWorld(result, next);
    va_end(nodes);
    return result;
}

void QXUtils::setNodeAnchorPoint(eng::Node* node, eng::Vec2 anchor) {
    if (!node) return;
    eng::Vec2 old = node->getAnchorPoint();
    const eng::Size& size = node->getContentSize();
    eng::Vec2 position = node->getPosition();
    // Moves the position by as much as the anchor moves inside the scaled node. For width 100 and
    // scale 2, going from anchor 0.5 to 0 lowers x by 100.
    position.x -= (old.x - anchor.x) * size.width * node->getScaleX();
    position.y -= (old.y - anchor.y) * size.height * node->getScaleY();
    node->setPosition(position);
    node->setAnchorPoint(anchor);
}

bool QXUtils::isVisibleInParent(eng::Node* node) {
    for (eng::Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return node != nullptr;
}

std::vector<eng::Vec2*>* QXUtils::cloneCcpArray(const std::vector<eng::Vec2*>* list) {
    auto* copy = new std::vector<eng::Vec2*>();
    if (!list) return copy;
    copy->reserve(list->size());
    // Each point is a new object owned by the copy, and a null entry becomes a default point.
    // releaseCcpArray frees both points and vector, clearCcpArray only the points.
    for (const eng::Vec2* p : *list) copy->push_back(new eng::Vec2(p ? *p : eng::Vec2{}));
    return copy;
}

void QXUtils::clearCcpArray(std::vector<eng::Vec2*>* list) {
    if (!list) return;
    for (eng::Vec2* p : *list) delete p;
    list->clear();
}

void QXUtils::releaseCcpArray(std::vector<eng::Vec2*>* list) {
    clearCcpArray(list);
    delete list;
}

eng::Color3B* QXUtils::cloneColorArray(const eng::Color3B* colours, int count) {
    if (!colours || count <= 0) return nullptr;
    // Allocated with new[], so it has to be given back through deleteColorArray.
    auto* copy = new eng::Color3B[static_cast<std::size_t>(count)];
    for (int i = 0; i < count; ++i) copy[i] = colours[i];
    return copy;
}

void QXUtils::deleteColorArray(eng::Color3B* array, int) { delete[] array; }

// ---- scenes ------------------------------------------------------------------------

void QXUtils::showScene(eng::Scene* scene, float fadeSeconds) {
    if (!scene) return;
    if (fadeSeconds != 0.0f) {
        // If no fade can be created, control falls through to the plain scene change below.
        if (eng::TransitionFade* fade = eng::TransitionFade::create(fadeSeconds, scene)) {
            eng::Director::instance().replaceScene(fade);
            return;
        }
    }
    eng::Director::instance().replaceScene(scene);
}

void QXUtils::showScene(eng::Scene* transition) {
    if (transition) eng::Director::instance().replaceScene(transition);
}
