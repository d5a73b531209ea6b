/*
 * Gives a node its touch behaviour: clicks, double clicks, dragging, two-finger scaling and
 * rotating, selection looks, and helpers that save, restore, animate and copy its state.
 * touchBegan claims a touch and records where it started, touchMoved turns movement into a
 * position, and touchEnded decides between click and move and releases the claim. The touches
 * methods add a second finger to that first touch and rely on the last location touchMoved stored.
 * Two statics are shared by all instances: the id of the claiming touch and the exclusively
 * selected node. Events go to one weakly held listener per node.
 */
#include "framework/QXBase.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/base/Runtime.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Touch.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/render/nodes/Sprite.h"
#include "framework/QXActionRemove.h"
#include "host/QXUtils.h"

// -1 means free; otherwise this is the id of the touch that touchBegan claimed last.
int32_t QXBase::globalMovingTouchId = -1;
QXBase* QXBase::toggleSelectedObj = nullptr;

namespace {

// No touch holds a node and no toggle is selected when a run starts or ends
// (a derived class may reach the protected statics).
struct TouchStatics : QXBase {
    static void reset() {
        globalMovingTouchId = -1;
        toggleSelectedObj = nullptr;
    }
};
eng::RuntimeStatics g_touchState("QXBase statics", eng::RuntimeRank::kFramework + 20, &TouchStatics::reset);

constexpr const char* kLogTag = "QXUtils";

// Clamps |s| into [min, max] keeping the sign (a mirrored node stays mirrored).
float clampScaleKeepingSign(float s, float minScale, float maxScale) {
    // Zero counts as positive, so 0 becomes +min. With min 0.5, -0.2 becomes -0.5.
    if (std::fabs(s) < minScale) s = s < 0.0f ? -minScale : minScale;
    if (std::fabs(s) > maxScale) s = s < 0.0f ? -maxScale : maxScale;
    return s;
}

eng::TouchDispatcher& dispatcher() { return eng::Director::instance().getTouchDispatcher(); }

}  // namespace

// ---- events -------------------------------------------------------------------
// The listener is held weakly and called through lock(): a destroyed listener
// gets nothing, and a live one cannot be freed by the call it is in.

void QXBase::doEventTouchAble(eng::Node* node, void* data) {
    if (auto target = eventTarget.lock(); target && onTouchAbleHandler) (target.get()->*onTouchAbleHandler)(node, data);
}
void QXBase::doEventClick(eng::Node* node, void* data) {
    if (auto target = eventTarget.lock(); target && onClickHandler) (target.get()->*onClickHandler)(node, data);
}
void QXBase::doEventDblClick(eng::Node* node, void* data) {
    if (auto target = eventTarget.lock(); target && onDblClickHandler) (target.get()->*onDblClickHandler)(node, data);
}
// Without a listener or handler the answer is true, so moving is allowed unless a handler refuses
// it.
bool QXBase::doEventBeforeMoving(eng::Node* node, void* data) {
    if (auto target = eventTarget.lock(); target && onBeforeMovingHandler)
        return (target.get()->*onBeforeMovingHandler)(node, data);
    return true;
}
// touchMoved passes its event here and reads x and y back afterwards, so a handler can change the
// target as well as refuse it.
bool QXBase::doEventWillMoveTo(eng::Node* node, void* data) {
    if (auto target = eventTarget.lock(); target && onWillMoveToHandler)
        return (target.get()->*onWillMoveToHandler)(node, data);
    return true;
}
void QXBase::doEventMoving(eng::Node* node, void* data) {
    if (auto target = eventTarget.lock(); target && onMovingHandler) (target.get()->*onMovingHandler)(node, data);
}
void QXBase::doEventMoveEnded(eng::Node* node, void* data) {
    if (auto target = eventTarget.lock(); target && onMoveEndedHandler) (target.get()->*onMoveEndedHandler)(node, data);
}
void QXBase::doEventSelected(eng::Node* node) {
    if (auto target = eventTarget.lock(); target && onSelectedHandler) (target.get()->*onSelectedHandler)(node);
}
void QXBase::doEventTouchEnded(eng::Node* node, void* data) {
    if (auto target = eventTarget.lock(); target && onTouchEndedHandler)
        (target.get()->*onTouchEndedHandler)(node, data);
}
void QXBase::doEventTouchCancelled(eng::Node* node, void* data) {
    if (auto target = eventTarget.lock(); target && onTouchCancelledHandler)
        (target.get()->*onTouchCancelledHandler)(node, data);
}

// ---- life cycle ---------------------------------------------------------------

void QXBase::doOnExit() {
    // With automatic registration off, the touch state survives leaving the scene, and the
    // destructor is what gives back a claim still held then.
    if (autoRegisterTouchDelegate) resetVariable();
}

QXBase::QXBase() = default;

QXBase::~QXBase() {
    // The static is a raw pointer; left in place, the next exclusive selection would call through
    // a destroyed object.
    if (toggleSelectedObj == this) toggleSelectedObj = nullptr;
    // A holder that dies (for instance one that was never unregistered
    // because autoRegisterTouchDelegate is off) must not block every other
    // framework node for the rest of the run.
    if (isTouching && globalMovingTouchId == touchId) globalMovingTouchId = -1;
}

// ---- listeners ------------------------------------------------------------------

void QXBase::setOnClick(eng::Ref* target, SEL_QXEventHandler handler) {
    // A null target keeps the current listener and clickAble, so null for both arguments removes
    // just this handler. All events share one eventTarget: naming a new target redirects the
    // handlers set earlier too, so every handler of a node has to be valid on the target given
    // last.
    if (target) { eventTarget = target; clickAble = true; }
    onClickHandler = handler;
}
void QXBase::setOnDblClick(eng::Ref* target, SEL_QXEventHandler handler) {
    if (target) { eventTarget = target; clickAble = true; }
    onDblClickHandler = handler;
}
void QXBase::setOnMoving(eng::Ref* target, SEL_QXEventHandler handler) {
    // Turns on moveAble but not moveAbleX or moveAbleY. With both axes off, touchMoved reports the
    // finger's point and leaves the node where it is.
    if (target) { eventTarget = target; moveAble = true; }
    onMovingHandler = handler;
}
void QXBase::setOnMoveEnded(eng::Ref* target, SEL_QXEventHandler handler) {
    if (target) { eventTarget = target; moveAble = true; }
    onMoveEndedHandler = handler;
}
void QXBase::setOnTouchAble(eng::Ref* target, SEL_QXEventHandler handler) {
    // Unlike the click and move setters, this leaves clickAble and moveAble alone. If both are
    // off, touchBegan refuses the touch before it reaches this event.
    if (target) eventTarget = target;
    onTouchAbleHandler = handler;
}
void QXBase::setOnTouchEnded(eng::Ref* target, SEL_QXEventHandler handler) {
    if (target) eventTarget = target;
    onTouchEndedHandler = handler;
}
void QXBase::setOnTouchCancelled(eng::Ref* target, SEL_QXEventHandler handler) {
    if (target) eventTarget = target;
    onTouchCancelledHandler = handler;
}
void QXBase::setOnSelected(eng::Ref* target, SEL_QXEventNodeHandler handler) {
    if (target) eventTarget = target;
    onSelectedHandler = handler;
}
void QXBase::setOnBeforeMoving(eng::Ref* target, SEL_QXEventBoolHandler handler) {
    if (target) eventTarget = target;
    onBeforeMovingHandler = handler;
}
void QXBase::setOnWillMoveTo(eng::Ref* target, SEL_QXEventBoolHandler handler) {
    if (target) eventTarget = target;
    onWillMoveToHandler = handler;
}

// ---- conversion -------------------------------------------------------------------

QXBase* QXBase::convertToQXBase(eng::Node* node) {
    // The cast checks the run-time type, so a plain node gives null and callers can skip it.
    return node ? dynamic_cast<QXBase*>(node) : nullptr;
}

int QXBase::nodeQXInstanceType(eng::Node* node) {
    QXBase* base = convertToQXBase(node);
    return base ? base->qxInstanceKind() : kQXInstanceNone;
}

// ---- geometry helpers ---------------------------------------------------------------

eng::Vec2 QXBase::parentPointOf(eng::Touch* touch) {
    // Node positions are relative to the parent, so dragging is computed in the parent's space.
    // Without a parent the world point is used as it is.
    eng::Node* node = nodeInstance();
    eng::Vec2 world = touch->getLocation();
    eng::Node* parent = node ? node->getParent() : nullptr;
    return parent ? parent->convertToNodeSpace(world) : world;
}

bool QXBase::hasEffectOnTouch() const {
    // Each effect flag counts only together with its own ability, while a selected suffix counts
    // with either.
    return (clickAble && (clickEffect || selectedSuffix)) || (moveAble && (moveEffect || selectedSuffix));
}

bool QXBase::containsTouchLocation(eng::Touch* touch) {
    eng::Node* node = nodeInstance();
    if (!node || !touch) return false;
    if (hasCustomizeTouchRect) {
        // The custom rectangle is compared either in node space, where it follows the node's moves
        // and scaling, or in world space, where it stays put.
        eng::Vec2 p = customizeTouchRectInNode ? node->convertTouchToNodeSpace(touch) : touch->getLocation();
        return customizeTouchRect.containsPoint(p);
    }
    return getContentRectNotTransform().containsPoint(node->convertTouchToNodeSpace(touch));
}

// ---- one touch -------------------------------------------------------------------------

bool QXBase::touchBegan(eng::Touch* touch, void*) {
    // All the checks come before the first write, so a refused touch leaves this node's touch
    // state as it was.
    if (!touch) return false;
    if (!(moveAble || clickAble) || !enabled) return false;
    eng::Node* node = nodeInstance();
    if (!invisibleTouchAble && !QXUtils::isVisibleInParent(node)) return false;
    // A node with singleMovingTouch set refuses a touch while another one holds the claim. The
    // same id passes, so several nodes may take the same touch.
    if (globalMovingTouchId != -1 && globalMovingTouchId != touch->getId() && singleMovingTouch) return false;
    // multiTouchBegan stays set after the second finger lifts, so it is tested besides isTouching.
    if (isTouching || multiTouchBegan) return false;
    if (!containsTouchLocation(touch)) return false;

    // touchEnded, resetVariable and the destructor release the claim, and each first compares ids
    // so that it does not free a claim made by another touch.
    touchId = primaryTouchId = globalMovingTouchId = touch->getId();
    isTouching = true;

    eng::Vec2 world = touch->getLocation();
    touchBeganNodePosition = node->getPosition();
    maxMoveDistance = {};
    // Two kinds of coordinates are kept: points in the parent's space place the node, while world
    // locations serve the click radius and the direction tracking.
    touchBeganPoint = lastTouchPoint = parentPointOf(touch);
    touchBeganLocation = lastTouchLocation = directionChangeLocation = world;
    lastMultiTouchDistance = lastMultiTouchAngle = 0.0;
    touchBeganTime = QXUtils::millisecond();
    firstMove = true;

    if (hasEffectOnTouch()) setEffect(true);
    maybeClick = true;
    // Sent last, when the touch state is complete, so the handler sees the node as touched.
    doEventTouchAble(node, touch);
    return true;
}

void QXBase::touchMoved(eng::Touch* touch, void*) {
    if (!touch) return;
    eng::Node* node = nodeInstance();
    const eng::Vec2 world = touch->getLocation();
    const eng::Vec2 point = parentPointOf(touch);

    // During a two-finger gesture only the last positions below are updated; touchesMoved does the
    // rest and measures from them.
    if (!isMultiTouching) {
        // Worked out afresh from the starting location on each move: a finger that leaves the
        // square around it and comes back counts as a click again. Once a second finger has
        // joined, the touch can no longer be a click.
        maybeClick = !multiTouchBegan && std::fabs(world.x - touchBeganLocation.x) < kClickRadius &&
                     std::fabs(world.y - touchBeganLocation.y) < kClickRadius;

        if (doEventBeforeMoving(node, touch)) {
            bool skipRest = false;
            if (moveAble) {
                // Built before lastTouchLocation and directionChangeLocation change, so its last
                // delta is this step and its direction delta is measured from the previous turning
                // point. Building it also updates maxMoveDistance.
                QXTouchEvent e = newTouchEndedEvent(touch);

                float dx = world.x - lastTouchLocation.x;
                float dy = world.y - lastTouchLocation.y;
                // A step within the threshold keeps the previous direction, so a trembling finger
                // does not register as a turn.
                bool right = dx > kDirectionThreshold ? true : (dx < -kDirectionThreshold ? false : lastMoveRight);
                bool up = dy > kDirectionThreshold ? true : (dy < -kDirectionThreshold ? false : lastMoveUp);
                // The turn is placed where the finger was before this step. The first move only
                // sets the directions, since there is nothing earlier to compare with.
                if (!firstMove && (right != lastMoveRight || up != lastMoveUp))
                    directionChangeLocation = lastTouchLocation;
                lastMoveRight = right;
                lastMoveUp = up;
                firstMove = false;

                // With neither axis free, the listener gets the finger's point in the parent's
                // space and may place things itself.
                if (!moveAbleX && !moveAbleY) {
                    e.x = point.x;
                    e.y = point.y;
                    doEventMoving(node, &e);
                } else {
                    eng::Vec2 target;
                    // Relative mode adds the last step to the current position; absolute mode adds
                    // the whole slide to the starting position. Say x began at 100 with the finger
                    // at 10, then 25, now 40: both give 130. If other code had shifted the node
                    // from 115 to 120 in between, relative mode gives 135 and absolute mode still
                    // 130.
                    if (relativeMove) {
                        target = node->getPosition();
                        if (moveAbleX) target.x += point.x - lastTouchPoint.x;
                        if (moveAbleY) target.y += point.y - lastTouchPoint.y;
                    } else {
                        target = touchBeganNodePosition;
                        if (moveAbleX) target.x += point.x - touchBeganPoint.x;
                        if (moveAbleY) target.y += point.y - touchBeganPoint.y;
                    }
                    const eng::Rect& b = customizeMoveAbleRect;
                    // A rectangle of size zero means no limits. One non-zero side is enough to
                    // limit both axes, so width 200 with height 0 allows sideways movement and
                    // pins y to a single value.
                    if (b.size.width != 0.0f || b.size.height != 0.0f) {
                        if (target.x < b.getMinX()) target.x = b.getMinX();
                        else if (target.x > b.getMaxX()) target.x = b.getMaxX();
                        if (target.y < b.getMinY()) target.y = b.getMinY();
                        else if (target.y > b.getMaxY()) target.y = b.getMaxY();
                    }
                    e.x = target.x;
                    e.y = target.y;
                    // moveAble is tested again because the handler may have switched it off.
                    // Values the handler writes into e are used without clamping them again.
                    if (!doEventWillMoveTo(node, &e) || !moveAble) {
                        skipRest = true;
                    } else {
                        node->setPosition(e.x, e.y);
                        doEventMoving(node, &e);
                    }
                }
            }
            // On a node that can be clicked but not moved, leaving the click radius takes the
            // pressed look back to the selection's look.
            if (!skipRest && clickAble && !maybeClick && !moveAble && (clickEffect || selectedSuffix))
                setEffect(isSelected);
        }
    }
    // Stored even when a handler refused the move, so in relative mode the refused distance is not
    // made up by the next step.
    lastTouchPoint = point;
    lastTouchLocation = world;
}

void QXBase::touchEnded(eng::Touch* touch, void*) {
    eng::Node* node = nodeInstance();
    // Falls back to the look of the current selection, so a toggled node stays highlighted after
    // the finger lifts.
    if (hasEffectOnTouch()) setEffect(isSelected);

    // enabled is tested again, as a handler may have disabled the node since the touch began.
    if (clickAble && maybeClick && !multiTouchBegan && enabled) {
        // Flipped before the click event, so the click handler already sees the new selection.
        if (toggleSelect) setIsSelected(!isSelected);
        const int64_t now = QXUtils::millisecond();
        const int64_t gap = now - lastClickTime;
        // With doubleClickInterval at 300 and clicks at 1000, 1200 and 1400 ms, the second and
        // third both have a gap of 200 and go to the double-click handler in place of the click
        // event, because lastClickTime is renewed by each click. Without that handler they are
        // plain clicks.
        if (gap <= doubleClickInterval && onDblClickHandler) doEventDblClick(node, touch);
        else doEventClick(node, touch);
        lastClickTime = now;
    }

    // The move-ended and touch-ended handlers get a pointer to this event, whereas the click
    // handlers above get the touch itself. A handler must cast its data accordingly.
    QXTouchEvent e = newTouchEndedEvent(touch);
    // A node that is also clickable reports the end of a move only if the touch was not a click. A
    // node that is only movable reports it even for a tap.
    if (moveAble && (!maybeClick || !clickAble)) {
        // A drag selects the node, where a click flips the selection.
        if (toggleSelect) setIsSelected(true);
        doEventMoveEnded(node, &e);
    }

    // Released before the final event, so the touch-ended handler already finds the node free for
    // a new touch.
    if (globalMovingTouchId == touchId) globalMovingTouchId = -1;
    touchId = -1;
    isTouching = false;
    multiTouchBegan = false;

    doEventTouchEnded(node, &e);
}

void QXBase::touchCancelled(eng::Touch* touch, void* event) {
    ENG_LOGD(kLogTag, "%s: %s", "touchCancelled", "touch cancelled");
    QXTouchEvent e = newTouchEndedEvent(touch);
    // Sent while the touch state is still intact. touchEnded then releases the claim and sends its
    // own events, so the listener hears of both the cancel and the end.
    doEventTouchCancelled(nodeInstance(), &e);
    touchEnded(touch, event);
}

QXTouchEvent QXBase::newTouchEndedEvent(eng::Touch* touch) {
    QXTouchEvent e;
    e.touch = touch;
    // A null touch leaves the remaining fields at their initial values.
    if (!touch) return e;
    eng::Node* node = nodeInstance();
    const eng::Vec2 world = touch->getLocation();
    const eng::Vec2 point = parentPointOf(touch);
    // A click handler may have removed the node from its parent by now; the last known point in
    // the parent's space is reported then.
    if (node && node->getParent()) {
        e.x = point.x;
        e.y = point.y;
    } else {
        e.x = lastTouchPoint.x;
        e.y = lastTouchPoint.y;
    }
    // These are in the parent's space and the location deltas in world space: under a parent
    // scaled by 2, a slide of 20 gives 10 here and 20 there.
    e.deltaX = point.x - touchBeganPoint.x;
    e.deltaY = point.y - touchBeganPoint.y;
    e.locationDeltaX = world.x - touchBeganLocation.x;
    e.locationDeltaY = world.y - touchBeganLocation.y;
    // Keeps the largest distance from the start on each axis. Sliding 30 to the right and back to
    // 5 leaves 30, which tells such a touch from one that hardly moved.
    maxMoveDistance.x = std::max(maxMoveDistance.x, std::fabs(e.locationDeltaX));
    maxMoveDistance.y = std::max(maxMoveDistance.y, std::fabs(e.locationDeltaY));
    e.maxDeltaX = maxMoveDistance.x;
    e.maxDeltaY = maxMoveDistance.y;
    e.lastDeltaX = world.x - lastTouchLocation.x;
    e.lastDeltaY = world.y - lastTouchLocation.y;
    e.directionDeltaX = world.x - directionChangeLocation.x;
    e.directionDeltaY = world.y - directionChangeLocation.y;
    e.duration = QXUtils::millisecond() - touchBeganTime;
    return e;
}

// ---- all touches ---------------------------------------------------------------------------

void QXBase::touchesBegan(const std::vector<eng::Touch*>& touches, void*) {
    // A second finger matters only while this node holds a first touch and allows scaling or
    // rotating.
    if (!isTouching || !(multiTouchScaleAble || multiTouchRotateAble)) return;
    for (eng::Touch* t : touches) {
        if (t && t->getId() != primaryTouchId) {
            // The two flags end at different times: isMultiTouching when any finger of the group
            // lifts, multiTouchBegan when the first touch ends. Dragging can therefore resume
            // after a pinch, but the touch does not become a click.
            isMultiTouching = multiTouchBegan = true;
            maybeClick = false;
            return;
        }
    }
}

void QXBase::touchesMoved(const std::vector<eng::Touch*>& touches, void*) {
    if (!isTouching || !isMultiTouching) return;
    // The first touch with another id is taken as the second finger. The first finger's place
    // comes from lastTouchLocation, so its own touch need not be in the list.
    eng::Touch* second = nullptr;
    for (eng::Touch* t : touches) {
        if (t && t->getId() != primaryTouchId) { second = t; break; }
    }
    if (!second) return;
    eng::Node* node = nodeInstance();
    const eng::Vec2 q = second->getLocation();
    const double dx = static_cast<double>(q.x) - lastTouchLocation.x;
    const double dy = static_cast<double>(q.y) - lastTouchLocation.y;
    const double d = std::sqrt(dx * dx + dy * dy);

    // Zero means there is no earlier sample, so the first one only stores its distance and the
    // scale does not jump.
    if (lastMultiTouchDistance != 0.0) {
        if (multiTouchScaleAble) {
            const double width = eng::Director::instance().getWinSize().width;
            // The change in distance is measured against the window width: at width 800, going
            // from 200 to 240 gives 1 + 2 * 40 / 800 = 1.1. Spreading by half the width doubles
            // the scale.
            const double factor = 1.0 + 2.0 * (d - lastMultiTouchDistance) / width;
            const float sx = clampScaleKeepingSign(static_cast<float>(node->getScaleX() * factor),
                                                   minMultiTouchScale, maxMultiTouchScale);
            // Equal scales are set together and stay equal. Unequal ones are clamped separately,
            // so their ratio changes once one of them reaches a limit.
            if (node->getScaleX() == node->getScaleY()) {
                node->setScale(sx);
            } else {
                const float sy = clampScaleKeepingSign(static_cast<float>(node->getScaleY() * factor),
                                                       minMultiTouchScale, maxMultiTouchScale);
                node->setScaleX(sx);
                node->setScaleY(sy);
            }
        }
        // Two fingers on the same point have no direction; atan(0/0) would
        // write NaN into the rotation, so such a sample is skipped.
        if (multiTouchRotateAble && (dx != 0.0 || dy != 0.0)) {
            // The absolute values give an angle from 0 to 90 degrees, and the tests below move it
            // into its quadrant. For dx -10 and dy 10, a is 45 and the angle becomes 135.
            const double a = std::atan(std::fabs(dy) / std::fabs(dx)) * 57.29578;
            double angle = a;
            if (dy > 0 && dx < 0) angle = 180.0 - a;
            else if (dy < 0 && dx < 0) angle = 180.0 + a;
            else if (dy < 0 && dx > 0) angle = 360.0 - a;
            // The axes themselves: straight left is 180 and straight down is
            // 270. Answering 0 or 90 there (what the quadrant tests above
            // leave) would turn the node by half a turn for one sample, and
            // for good when 0 then reads as "no angle yet".
            else if (dy == 0.0 && dx < 0) angle = 180.0;
            else if (dx == 0.0 && dy < 0) angle = 270.0;
            if (lastMultiTouchAngle != 0.0) {
                // The rotation falls as the angle grows. From rotation 10, turning from 30 to 50
                // gives -10, wrapped to 350. Crossing zero from 350 to 10 is the same 20 degrees
                // and also gives 350: 10 + 340.
                double r = node->getRotation() - (angle - lastMultiTouchAngle);
                if (r > 360.0) r -= 360.0;
                else if (r < 0.0) r += 360.0;
                node->setRotation(static_cast<float>(r));
            }
            lastMultiTouchAngle = angle;
        }
    }
    // Replaced by each sample, so the factor covers one step and is applied to the scale already
    // reached.
    lastMultiTouchDistance = d;
}

void QXBase::touchesEnded(const std::vector<eng::Touch*>&, void*) {
    // Any lifted finger ends the gesture, whichever it was. Clearing the samples keeps a later
    // pinch from being measured against this one.
    isMultiTouching = false;
    lastMultiTouchDistance = lastMultiTouchAngle = 0.0;
}

void QXBase::touchesCancelled(const std::vector<eng::Touch*>&, void*) {
    ENG_LOGD(kLogTag, "%s: %s", "touchesCancelled", "touches cancelled");
    // Drops the claim and the touch flags directly, without sending click, move-ended or
    // touch-ended events.
    resetVariable();
}

// ---- enabled, selection, looks ----------------------------------------------------------------

void QXBase::setEnabled(bool value, bool) { enabled = value; }

void QXBase::setIsSelected(bool selected) {
    isSelected = selected;
    setEffect(selected);
    if (selected && toggleSelect && toggleSelectExclusive) {
        // Selecting B while A is the selected member deselects A first, so A's event arrives
        // before B's.
        if (toggleSelectedObj && toggleSelectedObj != this) {
            QXBase* previous = toggleSelectedObj;
            // Cleared first so that the previous member's own selection
            // handling cannot name itself again.
            toggleSelectedObj = nullptr;
            previous->setIsSelected(false);
        }
        toggleSelectedObj = this;
    }
    // Sent for selecting and deselecting alike, even if the value did not change. It comes last,
    // so the handler sees the finished state.
    doEventSelected(nodeInstance());
}

void QXBase::setCustomizeTouchRect(const eng::Rect& rect, bool inNodeSpace) {
    customizeTouchRect = rect;
    // From here on the touch test uses this rectangle in place of the content rectangle, even if
    // it is empty.
    hasCustomizeTouchRect = true;
    customizeTouchRectInNode = inNodeSpace;
}

void QXBase::setSelectedSpriteSuffix(const char* suffix, const char* text, bool async) {
    // Only the pointer is kept, so the suffix string must stay alive as long as the node uses it;
    // the file name is copied. A null suffix turns the image change off, and a null text keeps the
    // earlier file name.
    selectedSuffix = suffix;
    if (text) selectedFileName = text;
    selectedSuffixAsync = async;
}

void QXBase::setSelectedFileName(const std::string& file) {
    // A whole file name takes the same path as a suffix, with a fixed marker in the suffix's
    // place, so setEffect needs no separate case for it.
    setSelectedSpriteSuffix(kExplicitFileSuffix, file.c_str(), false);
}

void QXBase::setDisabledSpriteSuffix(const char* suffix, const char* text) {
    disabledSuffix = suffix;
    if (text) disabledFileName = text;
}

void QXBase::setDisabledFileName(const std::string& file) { setDisabledSpriteSuffix(kExplicitFileSuffix, file.c_str()); }

void QXBase::setEffect(bool on) {
    if (selectedSuffix) {
        if (on) loadSpriteTextureAddSuffix(selectedSuffix, selectedFileName.c_str(), selectedSuffixAsync);
        else loadSpriteTextureRemoveSuffix(selectedSuffix, selectedSuffixAsync);
    }
    if (selectedFrameEffect) showSelectedFrame(on);
    // Switching off sets plain white, and below it full opacity, rather than the values from
    // before. A tint or opacity given by other code is lost when the effect ends.
    if (colorEffect) setColor2(on ? effectColor : eng::Color3B::white());
    if (opacityEffect) setOpacity2(on ? effectOpacity : 255);
}

bool QXBase::isSelectedFrameSprite(const eng::Node* node) const {
    // The null test keeps a null node from matching the slots that are empty before the frame
    // exists.
    for (const auto& s : selectedFrameSprites)
        if (node && s.get() == node) return true;
    return false;
}

void QXBase::showSelectedFrame(bool show) {
    eng::Node* node = nodeInstance();
    if (!node) return;
    // The first slot speaks for all four, since creation either fills every slot or empties them
    // all again.
    if (!selectedFrameSprites[0]) {
        // Created on first use, also when that use hides it, so the corners
        // take their place among the children (and in drawing order) then.
        for (int i = 0; i < 4; ++i) {
            eng::Sprite* corner = eng::Sprite::create(kSelectedFrameImage);
            if (!corner) {
                ENG_LOGW(kLogTag, "%s: %s", "showSelectedFrame", "frame image missing, no selection frame");
                // Emptied so that no partial frame remains and the next call tries again.
                for (auto& s : selectedFrameSprites) s.reset();
                return;
            }
            selectedFrameSprites[i] = corner;
        }
        // One image serves all corners: unflipped at the left and largest y, mirrored sideways for
        // the right, upside down for the smallest y, and both ways for the corner opposite the
        // first.
        selectedFrameSprites[1]->setFlipX(true);
        selectedFrameSprites[2]->setFlipX(true);
        selectedFrameSprites[2]->setFlipY(true);
        selectedFrameSprites[3]->setFlipY(true);
        for (auto& s : selectedFrameSprites) node->addChild(s.get());
    }
    for (auto& s : selectedFrameSprites) s->setVisible(show);
    // Has to follow setVisible, because a hidden frame is not positioned.
    resetSelectedFramePos();
}

void QXBase::resetSelectedFramePos() {
    if (!selectedFrameSprites[0] || !selectedFrameSprites[0]->isVisible()) return;
    // The corners are children of the node, so the rectangle in node space gives their positions
    // directly.
    const eng::Rect r = getContentRectNotTransform();
    selectedFrameSprites[0]->setPosition(r.getMinX(), r.getMaxY());
    selectedFrameSprites[1]->setPosition(r.getMaxX(), r.getMaxY());
    selectedFrameSprites[2]->setPosition(r.getMaxX(), r.getMinY());
    selectedFrameSprites[3]->setPosition(r.getMinX(), r.getMinY());
}

void QXBase::noClickMoveEffect() {
    // Changes settings and not the current look. setEffect skips colour and opacity from now on,
    // so a tint showing at this moment is not taken back by it.
    moveEffect = clickEffect = false;
    effectColor = eng::Color3B::white();
    effectOpacity = 255;
    opacityEffect = colorEffect = false;
}

void QXBase::defaultClickMoveEffect() {
    // touchBegan then shows a grey tint and reduced opacity on a node that is clickable or
    // movable.
    moveEffect = clickEffect = true;
    effectColor = {166, 166, 166};
    effectOpacity = 180;
    opacityEffect = colorEffect = true;
}

void QXBase::setNewTouchPriority(int priority) {
    touchDelegatePriority = priority;
    // The priority is always stored, but the dispatcher is told only about a registered handler.
    // For others, registerTouchHandlers passes the stored value along later.
    auto* handler = dynamic_cast<eng::TouchHandler*>(nodeInstance());
    if (handler && dispatcher().isRegistered(handler)) dispatcher().setPriority(handler, priority);
}

// ---- registration helpers ----------------------------------------------------------------------

bool QXBase::registerTouchHandlers(eng::TouchHandler* one, eng::MultiTouchHandler* multi, int multiPriority) {
    bool added = false;
    // The abilities are read at this moment: switching on clickAble or scaling afterwards has no
    // effect on registration until this is called again.
    if ((clickAble || moveAble) && one) {
        dispatcher().addTouchHandler(one, touchDelegatePriority, touchDelegateSwallows);
        added = true;
    }
    if ((multiTouchScaleAble || multiTouchRotateAble) && multi) {
        dispatcher().addMultiTouchHandler(multi, multiPriority);
        added = true;
    }
    return added;
}

void QXBase::unregisterTouchHandlers(eng::TouchHandler* one, eng::MultiTouchHandler* multi) {
    // Removal does not look at the abilities, which may have changed since registration.
    if (one) dispatcher().removeTouchHandler(one);
    if (multi) dispatcher().removeMultiTouchHandler(multi);
}

// ---- save and restore ----------------------------------------------------------------------------

namespace {

// Applies fn to every direct child that is a framework node, in child order.
template <class Fn>
void forEachQXChild(eng::Node* node, Fn fn) {
    if (!node) return;
    // A copy: fn may change the child list.
    const std::vector<eng::Node*> children = node->getChildren();
    for (eng::Node* child : children) {
        if (!child) break;
        if (QXBase* base = QXBase::convertToQXBase(child)) fn(base);
    }
}

}  // namespace

void QXBase::saveCurrentPosition() {
    // There is one saved value per property, so a second save replaces the first.
    if (eng::Node* n = nodeInstance()) savedPosition = n->getPosition();
}

void QXBase::restoreSavedPosition(float duration) {
    eng::Node* n = nodeInstance();
    if (!n) return;
    // With a duration the node arrives through an action over time; with zero or less it is there
    // when the call returns.
    if (duration > 0.0f) n->runAction(eng::MoveTo::create(duration, savedPosition));
    else n->setPosition(savedPosition);
}

void QXBase::saveCurrentScale() {
    if (eng::Node* n = nodeInstance()) {
        savedScaleX = n->getScaleX();
        savedScaleY = n->getScaleY();
    }
}

void QXBase::restoreSavedScale(float duration) {
    eng::Node* n = nodeInstance();
    if (!n) return;
    if (duration > 0.0f) {
        n->runAction(eng::ScaleTo::create(duration, savedScaleX, savedScaleY));
    } else {
        n->setScaleX(savedScaleX);
        n->setScaleY(savedScaleY);
    }
}

void QXBase::saveCurrentZOrder() {
    if (eng::Node* n = nodeInstance()) savedZOrder = n->getZOrder();
}

void QXBase::restoreSavedZOrder() {
    if (eng::Node* n = nodeInstance()) n->setZOrder(savedZOrder);
}

void QXBase::saveCurrentRotate() {
    if (eng::Node* n = nodeInstance()) savedRotate = n->getRotation();
}

void QXBase::restoreSavedRotate(float duration) {
    eng::Node* n = nodeInstance();
    if (!n) return;
    if (duration > 0.0f) n->runAction(eng::RotateTo::create(duration, savedRotate));
    else n->setRotation(savedRotate);
}

void QXBase::saveCurrentEnabled(bool recursive) {
    // Each node keeps its own saved flag, so a group with mixed states can be disabled and later
    // restored as it was. The recursion passes through framework nodes only: anything below a
    // plain node is not reached.
    savedEnabled = enabled;
    if (recursive) forEachQXChild(nodeInstance(), [](QXBase* c) { c->saveCurrentEnabled(true); });
}

void QXBase::restoreSavedEnabled(bool recursive) {
    // A child added since the save is restored too, from whatever its own saved flag holds.
    enabled = savedEnabled;
    if (recursive) forEachQXChild(nodeInstance(), [](QXBase* c) { c->restoreSavedEnabled(true); });
}

void QXBase::setAutoRegisterTouchDelegate(bool flag, bool recursive) {
    autoRegisterTouchDelegate = flag;
    if (recursive)
        forEachQXChild(nodeInstance(), [flag](QXBase* c) { c->setAutoRegisterTouchDelegate(flag, true); });
}

void QXBase::resetVariable() {
    // The comparison keeps a node from freeing another touch's claim. An idle node has touchId -1,
    // which matches only a claim that is already free.
    if (globalMovingTouchId == touchId) globalMovingTouchId = -1;
    touchId = -1;
    isTouching = isMultiTouching = multiTouchBegan = false;
    lastMultiTouchDistance = lastMultiTouchAngle = 0.0;
}

// ---- canned actions ---------------------------------------------------------------------------------

void QXBase::runActionRotateForever(float duration) {
    // The duration is the time for one full turn.
    if (eng::Node* n = nodeInstance()) n->runAction(eng::RepeatForever::create(eng::RotateBy::create(duration, 360.0f)));
}

void QXBase::runActionScaleTo(float duration, float scale) {
    if (eng::Node* n = nodeInstance()) n->runAction(eng::ScaleTo::create(duration, scale));
}

void QXBase::runActionScaleTo(float duration, float scaleX, float scaleY) {
    if (eng::Node* n = nodeInstance()) n->runAction(eng::ScaleTo::create(duration, scaleX, scaleY));
}

void QXBase::runActionMoveTo(float duration, const eng::Vec2& point, float delay) {
    eng::Node* n = nodeInstance();
    if (!n) return;
    if (delay > 0.0f)
        n->runAction(eng::Sequence::create({eng::DelayTime::create(delay), eng::MoveTo::create(duration, point)}));
    else
        n->runAction(eng::MoveTo::create(duration, point));
}

void QXBase::runActionMoveTo(float duration, float x, float y, float delay) {
    runActionMoveTo(duration, eng::Vec2{x, y}, delay);
}

void QXBase::runActionMoveIn(float duration, const eng::Vec2& offset, float delay) {
    eng::Node* n = nodeInstance();
    if (!n) return;
    // The current position is the destination. A node at (100, 50) with offset (-200, 0) waits
    // hidden at (-100, 50), then appears and slides to (100, 50). Called during another move, it
    // would take the point reached so far as the destination.
    const eng::Vec2 p = n->getPosition();
    n->setPosition(p + offset);
    n->setVisible(false);
    n->runAction(eng::Sequence::create(
        {eng::DelayTime::create(delay), eng::Show::create(), eng::MoveTo::create(duration, p)}));
}

void QXBase::runActionMoveOut(float duration, const eng::Vec2& offset, float delay) {
    eng::Node* n = nodeInstance();
    if (!n) return;
    const eng::Vec2 p = n->getPosition();
    // Hidden before the move of length zero takes it home, so the jump back is not seen. The node
    // ends invisible at its old position, ready to be shown or moved in again.
    n->runAction(eng::Sequence::create({eng::DelayTime::create(delay), eng::MoveTo::create(duration, p + offset),
                                        eng::Hide::create(), eng::MoveTo::create(0.0f, p)}));
}

void QXBase::runActionDelayRemove(float delay) {
    // Removal comes last because its cleanup stops the node's other actions.
    if (eng::Node* n = nodeInstance())
        n->runAction(eng::Sequence::create({eng::DelayTime::create(delay), QXActionRemove::create()}));
}

// ---- copy ---------------------------------------------------------------------------------------------

void QXBase::copyProperties(QXBase* from, QXBase* to, bool withBehaviour) {
    if (!from || !to) return;
    // Null if the source's listener is gone. The setters below then copy the handlers but leave
    // the copy's own listener in place.
    eng::Ref* target = from->eventTarget.get();
    if (withBehaviour) {
        // These setters turn on clickAble and moveAble when there is a target, even for a null
        // handler. They must run before the flags are copied below, or the copy could end up
        // clickable or movable when the source is not.
        to->setOnTouchAble(target, from->onTouchAbleHandler);
        to->setOnClick(target, from->onClickHandler);
        to->setOnDblClick(target, from->onDblClickHandler);
        to->setOnMoveEnded(target, from->onMoveEndedHandler);
        to->setOnTouchEnded(target, from->onTouchEndedHandler);
        to->setOnMoving(target, from->onMovingHandler);
        to->setOnBeforeMoving(target, from->onBeforeMovingHandler);
        to->setOnWillMoveTo(target, from->onWillMoveToHandler);
    }

    eng::Node* src = from->nodeInstance();
    eng::Node* dst = to->nodeInstance();
    if (src && dst) {
        dst->setScaleX(src->getScaleX());
        dst->setScaleY(src->getScaleY());
        dst->setRotation(src->getRotation());
        dst->setAnchorPoint(src->getAnchorPoint());
        // Copied as numbers, so it is relative to the copy's own parent and may be elsewhere on
        // screen.
        dst->setPosition(src->getPosition());
        dst->setVisible(src->isVisible());
    }

    if (withBehaviour) {
        to->moveAble = from->moveAble;
        to->moveAbleX = from->moveAbleX;
        to->moveAbleY = from->moveAbleY;
        to->clickAble = from->clickAble;
        to->touchDelegatePriority = from->touchDelegatePriority;
        to->touchDelegateSwallows = from->touchDelegateSwallows;
        to->moveEffect = from->moveEffect;
        to->clickEffect = from->clickEffect;
        to->effectColor = from->effectColor;
        to->effectOpacity = from->effectOpacity;
        to->colorEffect = from->colorEffect;
        to->opacityEffect = from->opacityEffect;
    }

    // If the source has no custom rectangle, one already set on the copy stays in force.
    if (from->hasCustomizeTouchRect) to->setCustomizeTouchRect(from->customizeTouchRect, from->customizeTouchRectInNode);

    to->toggleSelect = from->toggleSelect;
    to->toggleSelectExclusive = from->toggleSelectExclusive;
    to->selectedFrameEffect = from->selectedFrameEffect;
    // The selection settings and suffix must be in place before setIsSelected, which applies the
    // look from them.
    to->setSelectedSpriteSuffix(from->selectedSuffix, from->selectedFileName.c_str(), false);
    // If the source holds the exclusive selection, this passes it to the copy and deselects the
    // source.
    to->setIsSelected(from->isSelected);

    if (withBehaviour) {
        to->multiTouchScaleAble = from->multiTouchScaleAble;
        to->minMultiTouchScale = from->minMultiTouchScale;
        to->maxMultiTouchScale = from->maxMultiTouchScale;
        to->multiTouchRotateAble = from->multiTouchRotateAble;
        // Set after setIsSelected, so the source's handler is not called for the copy's initial
        // selection.
        to->setOnSelected(target, from->onSelectedHandler);
    }

    // Copied in both modes. The copy keeps its own saved position, scale, rotation and z-order,
    // and its own touch in progress.
    to->enabled = from->enabled;
    to->userData2 = from->userData2;
    to->invisibleTouchAble = from->invisibleTouchAble;
    to->relativeMove = from->relativeMove;
    to->userTag = from->userTag;
}
