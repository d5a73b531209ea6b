/*
 * Builds and walks the scene tree. Parents retain their children, keep them sorted for drawing and
 * pass enter, exit and cleanup calls down to them. Adding to a running parent enters the child at
 * once; detaching runs the exit hooks first and drops the reference last. Geometry setters only
 * mark the local matrix stale, and the next reader rebuilds it. Actions and timers live in the
 * director's action manager and scheduler, keyed by the node, and start paused while it is not
 * running.
 */
#include "engine/core/Node.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/Action.h"
#include "engine/core/ActionManager.h"
#include "engine/base/LiveCounts.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Touch.h"

namespace eng {

namespace {

// Equal z-orders compare as not before, which keeps the ordering strict and lets insertChild place
// a newcomer after its equals.
bool drawsBefore(const Node* a, const Node* b) {
    if (a->getZOrder() != b->getZOrder()) return a->getZOrder() < b->getZOrder();
    return false;
}
}  // namespace

namespace {
InstanceCount g_nodes;
LiveCounter g_nodeCounter("nodes", RuntimeRank::kCore + 1, [] { return g_nodes.value(); });
}  // namespace

Node::Node() { g_nodes.add(); }

Node* Node::create() {
    auto* n = new Node();
    if (n->init()) {
        n->autorelease();
        return n;
    }
    // Not yet autoreleased, so it has to be deleted directly.
    delete n;
    return nullptr;
}

bool Node::init() { return true; }

Node::~Node() {
    g_nodes.remove();
    // Children held elsewhere outlive this node, so their parent pointer is cleared before the
    // reference is dropped.
    for (Node* child : _children) {
        child->_parent = nullptr;
        child->release();
    }
    _children.clear();
    // A node that left a running scene without cleanup is still recorded as
    // paused; a later object at this address must not inherit that. It has
    // no timers left (they would have kept it alive), so this only drops the
    // record.
    scheduler().resumeTarget(this);
}

Scheduler& Node::scheduler() const { return Director::instance().getScheduler(); }
ActionManager& Node::actionManager() const { return Director::instance().getActionManager(); }

// --- tree ---

void Node::addChild(Node* child) { addChild(child, child ? child->_zOrder : 0, child ? child->_tag : kInvalidTag); }

void Node::addChild(Node* child, int zOrder) { addChild(child, zOrder, child ? child->_tag : kInvalidTag); }

void Node::addChild(Node* child, int zOrder, int tag) {
    if (!child) {
        // Usually an asset that failed to load, which was logged where it failed.
        ENG_LOGW("node", "addChild: null child ignored");
        return;
    }
    // With asserts compiled out, misuse is ignored and the child stays where it was.
    assert(child != this && "addChild: a node cannot be its own child");
    if (child == this) return;
    assert(!child->_parent && "addChild: child already has a parent");
    if (child->_parent) return;
    // This reference is given back by detachChild or the destructor. The z-order must be set
    // before insertChild, which sorts by it.
    child->retain();
    child->_zOrder = zOrder;
    child->_tag = tag;
    child->_parent = this;
    insertChild(child);
    child->markTransformDirty();
    if (_running) {
        child->onEnter();
        // onEnter may have detached the child, hence the parent test. If this node's own
        // transition is still going on, the hook comes later, from its onEnterTransitionDidFinish.
        if (_transitionFinished && child->_parent == this && !child->_transitionFinished)
            child->onEnterTransitionDidFinish();
    }
}

void Node::insertChild(Node* child) {
    // Last among the siblings of the same z-order.
    auto pos = std::upper_bound(_children.begin(), _children.end(), child, drawsBefore);
    // With siblings at -1, 0, 0, 2, a new child of z-order 0 goes in at index 3.
    _children.insert(pos, child);
}

// The reference the parent holds carries over, so nothing is retained or released. An unchanged
// value returns early and leaves the node's place among its equals.
void Node::setZOrder(int zOrder) {
    if (zOrder == _zOrder) return;
    _zOrder = zOrder;
    if (_parent) {
        auto& siblings = _parent->_children;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
        _parent->insertChild(this);
    }
}

// Exit hooks and cleanup run while the child still has its parent pointer. Without cleanup, its
// actions and timers stay registered but paused, and go on when it next enters. The release comes
// last because it may destroy the child.
void Node::detachChild(Node* child, bool cleanup) {
    auto it = std::find(_children.begin(), _children.end(), child);
    if (it == _children.end()) return;
    if (_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // The hooks above may have re-ordered the children.
    it = std::find(_children.begin(), _children.end(), child);
    if (it != _children.end()) _children.erase(it);
    child->_parent = nullptr;
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->_parent != this) return;
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    // Copied because detachChild erases from _children.
    std::vector<Node*> old = _children;
    for (Node* child : old) {
        if (child->_parent == this) detachChild(child, cleanup);
    }
}

void Node::removeFromParent(bool cleanup) {
    if (_parent) _parent->removeChild(this, cleanup);
}

// Looks at direct children only and returns the first match in drawing order. Asking for
// kInvalidTag finds the first child without a tag.
Node* Node::getChildByTag(int tag) const {
    for (Node* child : _children) {
        if (child->_tag == tag) return child;
    }
    return nullptr;
}

// --- geometry ---

void Node::setPosition(const Vec2& position) {
    _position = position;
    _transformDirty = true;
}

// The anchor is the pivot of scale and rotation, so it matters even when it is ignored for
// position.
void Node::setAnchorPoint(const Vec2& anchor) {
    _anchorPoint = anchor;
    _transformDirty = true;
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    _ignoreAnchor = ignore;
    _transformDirty = true;
}

void Node::setScale(float scale) {
    _scaleX = _scaleY = scale;
    _transformDirty = true;
}

void Node::setScaleX(float sx) {
    _scaleX = sx;
    _transformDirty = true;
}

void Node::setScaleY(float sy) {
    _scaleY = sy;
    _transformDirty = true;
}

void Node::setRotation(float degrees) {
    _rotation = degrees;
    _transformDirty = true;
}

// The anchor in points is a fraction of this size, so the matrix depends on it.
void Node::setContentSize(const Size& size) {
    _contentSize = size;
    _transformDirty = true;
}

// The translation makes the anchor land on origin. With content 100x50, anchor (0.5, 0.5),
// position (200, 100), scale 2 and no rotation, the anchor is (50, 25) in points, so tx is 200 -
// 100 = 100 and ty is 100 - 50 = 50. With the ignore flag, origin becomes (250, 125) and the
// translation (150, 75).
const AffineTransform& Node::getNodeToParentTransform() const {
    if (_transformDirty) {
        const Vec2 anchor = getAnchorPointInPoints();
        float cs = 1.0f, sn = 0.0f;
        if (_rotation != 0.0f) {
            const float r = degreesToRadians(_rotation);
            cs = std::cos(r);
            sn = std::sin(r);
        }
        AffineTransform& t = _transform;
        t.a = cs * _scaleX;
        // The signs make positive angles clockwise with y up: at 90 degrees and scale 1, b is -1
        // and c is 1, so local (1, 0) turns to (0, -1).
        t.b = -sn * _scaleX;
        t.c = sn * _scaleY;
        t.d = cs * _scaleY;
        const Vec2 origin = _ignoreAnchor ? _position + anchor : _position;
        t.tx = origin.x - (t.a * anchor.x + t.c * anchor.y);
        t.ty = origin.y - (t.b * anchor.x + t.d * anchor.y);
        _transformDirty = false;
    }
    return _transform;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor goes on the left, so the local matrix applies first and the root's last. The
    // product is not cached; only the local matrices are.
    for (const Node* p = _parent; p; p = p->_parent) t = p->getNodeToParentTransform() * t;
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2{};
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().apply(Rect(0, 0, _contentSize.width, _contentSize.height));
}

// --- life cycle ---

void Node::onEnter() {
    // Set first, so a child that a hook adds during the loop is entered by addChild. One that is
    // removed and added back is then already running, and the loop passes over it.
    _running = true;
    resume();
    const std::vector<Node*> children = _children;
    for (Node* child : children) {
        if (child->_parent == this && !child->_running) child->onEnter();
    }
}

void Node::onEnterTransitionDidFinish() {
    // Set before the loop, so that children added from a hook get theirs through addChild.
    _transitionFinished = true;
    const std::vector<Node*> children = _children;
    for (Node* child : children) {
        if (child->_parent == this && child->_running && !child->_transitionFinished)
            child->onEnterTransitionDidFinish();
    }
}

void Node::onExitTransitionDidStart() {
    const std::vector<Node*> children = _children;
    for (Node* child : children) {
        if (child->_parent == this) child->onExitTransitionDidStart();
    }
}

void Node::onExit() {
    // The children exit while this node still counts as running. Clearing both flags at the end
    // lets a later entry run the full sequence again.
    const std::vector<Node*> children = _children;
    for (Node* child : children) {
        if (child->_parent == this && child->_running) child->onExit();
    }
    pause();
    _running = false;
    _transitionFinished = false;
}

void Node::cleanup() {
    // Unscheduling also drops the scheduler's references to the node, which would otherwise keep
    // it alive.
    stopAllActions();
    unscheduleAllCallbacks();
    const std::vector<Node*> children = _children;
    for (Node* child : children) child->cleanup();
}

// --- drawing ---

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!_visible) return;
    const AffineTransform world = parentToWorld * getNodeToParentTransform();
    // Children are sorted by z-order, so i splits them: with -1, 0, 3 the first loop visits index
    // 0, the node draws, and the second loop takes indexes 1 and 2.
    std::size_t i = 0;
    const std::size_t n = _children.size();
    for (; i < n && _children[i]->_zOrder < 0; ++i) _children[i]->visit(renderer, world);
    draw(renderer, world);
    for (; i < _children.size(); ++i) _children[i]->visit(renderer, world);
}

// --- actions ---

Action* Node::runAction(Action* action) {
    assert(action && "runAction: action is null");
    if (!action) return nullptr;
    // A paused node keeps new actions paused too, like its new timers, even
    // when it had no action at the time of the pause.
    actionManager().addAction(action, this, !_running || scheduler().isTargetPaused(this));
    return action;
}

void Node::stopAllActions() { actionManager().removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { actionManager().removeAction(action); }
void Node::stopActionByTag(int tag) { actionManager().removeActionByTag(tag, this); }
Action* Node::getActionByTag(int tag) const { return actionManager().getActionByTag(tag, this); }
std::size_t Node::getNumberOfRunningActions() const { return actionManager().numberOfRunningActionsInTarget(this); }

// --- scheduling ---

void Node::scheduleUpdate() {
    // The lambda holds a bare pointer to this node, which stays valid because the scheduler
    // retains the target while the update is registered.
    scheduler().scheduleUpdate(this, [this](float dt) { update(dt); }, !_running);
}

void Node::unscheduleUpdate() { scheduler().unscheduleUpdate(this); }

void Node::scheduleSelectorImpl(void (Ref::*fn)(float), float interval, unsigned repeat, float delay) {
    scheduler().scheduleSelector(this, fn, interval, repeat, delay, !_running);
}

void Node::unscheduleSelectorImpl(void (Ref::*fn)(float)) { scheduler().unscheduleSelector(this, fn); }

void Node::schedule(std::function<void(float)> fn, const std::string& key, float interval, unsigned repeat,
                    float delay) {
    scheduler().scheduleFunction(std::move(fn), this, key, interval, repeat, delay, !_running);
}

void Node::scheduleOnce(std::function<void(float)> fn, const std::string& key, float delay) {
    // Repeat 0 means a single run, once the delay has passed.
    scheduler().scheduleFunction(std::move(fn), this, key, 0.0f, 0, delay, !_running);
}

void Node::unschedule(const std::string& key) { scheduler().unscheduleFunction(this, key); }

void Node::unscheduleAllCallbacks() { scheduler().unscheduleAllForTarget(this); }

void Node::pause() {
    scheduler().pauseTarget(this);
    actionManager().pauseTarget(this);
}

void Node::resume() {
    scheduler().resumeTarget(this);
    actionManager().resumeTarget(this);
}

}  // namespace eng
