// The node tree: the base of everything in a scene.
//
// A node has a position, an anchor point (fractions of its content size),
// scale, clockwise rotation in degrees, visibility, opacity and colour, a tag
// (-1: none) and a z-order. Children are kept in drawing order: z-order
// ascending, then order of addition. Node-to-parent maps a local point q to
//   T + R(rotation) * (S * (q - anchorInPoints))
// where T is the position, plus the anchor in points when the
// ignore-anchor-for-position flag is set (the position then places the
// content's origin corner).
//
// Life cycle: onEnter() marks the node running, resumes its actions and
// timers, then enters the children in order; onExit() exits the children and
// pauses the node's actions and timers. cleanup() stops the actions and timers
// of the whole subtree. Actions and timers of a node outside a running scene
// are kept, paused, until it enters. Hidden nodes are not drawn but keep
// ticking.
//
// Drawing: visit() draws children with z < 0, then the node itself (draw()),
// then the other children, each under the parent's transform. Nodes never call
// GL; draw() submits to the renderer.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Geometry.h"

namespace eng {

class Action;
class Renderer;
class Scheduler;
class ActionManager;
class Touch;

class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    static Node* create();
    virtual bool init();
    ~Node() override;

    // --- tree ---
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int zOrder);
    virtual void addChild(Node* child, int zOrder, int tag);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildren(bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    void removeFromParentAndCleanup(bool cleanup) { removeFromParent(cleanup); }
    Node* getChildByTag(int tag) const;
    const std::vector<Node*>& getChildren() const { return _children; }
    std::size_t getChildrenCount() const { return _children.size(); }
    Node* getParent() const { return _parent; }

    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }
    int getZOrder() const { return _zOrder; }
    // A different value re-files the node last among its siblings of that z-order.
    virtual void setZOrder(int zOrder);

    // --- geometry ---
    const Vec2& getPosition() const { return _position; }
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }
    void setPositionX(float x) { setPosition(Vec2{x, _position.y}); }
    void setPositionY(float y) { setPosition(Vec2{_position.x, y}); }

    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    virtual void setAnchorPoint(const Vec2& anchor);
    Vec2 getAnchorPointInPoints() const {
        return {_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height};
    }
    bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchor; }
    virtual void setIgnoreAnchorPointForPosition(bool ignore);

    // The uniform getter answers scale x.
    float getScale() const { return _scaleX; }
    virtual void setScale(float scale);
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    virtual void setScaleX(float sx);
    virtual void setScaleY(float sy);
    void setScale(float sx, float sy) { setScaleX(sx); setScaleY(sy); }

    float getRotation() const { return _rotation; }
    virtual void setRotation(float degrees);

    const Size& getContentSize() const { return _contentSize; }
    virtual void setContentSize(const Size& size);

    bool isVisible() const { return _visible; }
    virtual void setVisible(bool visible) { _visible = visible; }

    virtual uint8_t getOpacity() const { return _opacity; }
    virtual void setOpacity(uint8_t opacity) { _opacity = opacity; }
    virtual const Color3B& getColor() const { return _color; }
    virtual void setColor(const Color3B& color) { _color = color; }

    // --- transforms and conversions ---
    const AffineTransform& getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    // Points relative to the content's origin corner.
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const { return convertToNodeSpace(worldPoint) - getAnchorPointInPoints(); }
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    // The box of (0, 0, content size) in the parent's space.
    virtual Rect getBoundingBox() const;

    // --- life cycle ---
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    virtual void cleanup();
    bool isRunning() const { return _running; }

    // --- drawing ---
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld);
    virtual void draw(Renderer& renderer, const AffineTransform& nodeToWorld) {}

    // --- actions ---
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // --- scheduling ---
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt) {}
    template <class T>
    void schedule(void (T::*fn)(float), float interval = 0.0f, unsigned repeat = UINT32_MAX, float delay = 0.0f) {
        scheduleSelectorImpl(static_cast<void (Ref::*)(float)>(fn), interval, repeat, delay);
    }
    template <class T>
    void scheduleOnce(void (T::*fn)(float), float delay) {
        scheduleSelectorImpl(static_cast<void (Ref::*)(float)>(fn), 0.0f, 0, delay);
    }
    template <class T>
    void unschedule(void (T::*fn)(float)) {
        unscheduleSelectorImpl(static_cast<void (Ref::*)(float)>(fn));
    }
    void schedule(std::function<void(float)> fn, const std::string& key, float interval = 0.0f,
                  unsigned repeat = UINT32_MAX, float delay = 0.0f);
    void scheduleOnce(std::function<void(float)> fn, const std::string& key, float delay);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();

    // Pauses and resumes only this node's own actions and timers; actions and
    // timers started while the node is paused wait for the resume too.
    void pause();
    void resume();

    // Set by the tree: the entry-transition hook ran for this node.
    bool didFinishEntryTransition() const { return _transitionFinished; }

protected:
    Node();

    void markTransformDirty() { _transformDirty = true; }
    Scheduler& scheduler() const;
    ActionManager& actionManager() const;
    // Inserts keeping (z-order, arrival) order.
    void insertChild(Node* child);
    void detachChild(Node* child, bool cleanup);

    std::vector<Node*> _children;
    Node* _parent = nullptr;
    int _tag = kInvalidTag;
    int _zOrder = 0;

    Vec2 _position;
    Vec2 _anchorPoint;
    Size _contentSize;
    float _scaleX = 1.0f, _scaleY = 1.0f;
    float _rotation = 0.0f;
    bool _ignoreAnchor = false;
    bool _visible = true;
    uint8_t _opacity = 255;
    Color3B _color;

    bool _running = false;
    bool _transitionFinished = false;
    mutable bool _transformDirty = true;
    mutable AffineTransform _transform;

private:
    void scheduleSelectorImpl(void (Ref::*fn)(float), float interval, unsigned repeat, float delay);
    void unscheduleSelectorImpl(void (Ref::*fn)(float));
};

}  // namespace eng
