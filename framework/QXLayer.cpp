/*
 * Makes a group of nodes behave as one framework node. Most group operations walk the direct
 * children and pass the call to those that are framework hosts, which handle their own subtrees;
 * fades and cloning also deal with plain engine children. The layer's bounds come from its
 * framework children, not from its own content size, unless there are none to measure. Touch
 * registration happens on entry and is undone on exit, and an optional clip rectangle is
 * recomputed around each visit to limit what the subtree draws.
 */
#include "framework/QXLayer.h"

#include <typeinfo>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/base/Numeric.h"
#include "engine/core/Director.h"
#include "engine/render/Renderer.h"
#include "engine/render/nodes/Sprite.h"
#include "host/QXUtils.h"

namespace {

// Bounds sentinels of the union walk: a child rectangle always moves them.
constexpr float kUnionStart = 99999.0f;

// Affects this one node only; callers that want children cleaned up have to reach each child
// themselves.
void stopAllOf(eng::Node* node) {
    node->stopAllActions();
    node->unscheduleAllCallbacks();
}

eng::Sequence* sequenceOf(std::vector<eng::IntervalAction*> steps) { return eng::Sequence::create(steps); }

}  // namespace

QXLayer* QXLayer::create() {
    auto* layer = new QXLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool QXLayer::init() { return eng::Layer::init(); }

// Returns a fresh list in child order, so callers can loop over it even if the child list changes
// meanwhile. The pointers are not retained. Plain engine nodes are left out, and the walk ends at
// the first null entry.
std::vector<QXBase*> QXLayer::frameworkChildren() const {
    std::vector<QXBase*> out;
    for (eng::Node* child : getChildren()) {
        if (!child) break;
        if (QXBase* base = convertToQXBase(child)) out.push_back(base);
    }
    return out;
}

void QXLayer::stopActionsAndCallbacks() { stopAllOf(this); }

// ---- children -----------------------------------------------------------------------------

namespace {
void warnNullChild() { ENG_LOGW("layer", "addChild2: null child ignored"); }
}  // namespace

void QXLayer::addChild2(QXBase* child) {
    if (!child || !child->nodeInstance()) {
        warnNullChild();
        return;
    }
    // QXBase is not itself a node, so the engine receives the node behind it. The selection frame
    // is repositioned afterwards because a new child can enlarge the bounds returned by
    // getContentRectInWorld.
    addChild(child->nodeInstance());
    resetSelectedFramePos();
}

void QXLayer::addChild2(QXBase* child, int zOrder) {
    if (!child || !child->nodeInstance()) {
        warnNullChild();
        return;
    }
    addChild(child->nodeInstance(), zOrder);
    resetSelectedFramePos();
}

void QXLayer::addChild2(QXBase* child, int zOrder, int tag) {
    if (!child || !child->nodeInstance()) {
        warnNullChild();
        return;
    }
    addChild(child->nodeInstance(), zOrder, tag);
    resetSelectedFramePos();
}

// ---- registration ------------------------------------------------------------------------

void QXLayer::addTouchDelegate() {
    // Single touches go to the dispatcher directly and set touchDelegateAdded, which lets onExit
    // remove only what was added. Scaling and rotation use the engine layer's own touch switch
    // instead and leave that flag alone.
    if (clickAble || moveAble) {
        eng::Director::instance().getTouchDispatcher().addTouchHandler(this, touchDelegatePriority,
                                                                       touchDelegateSwallows);
        touchDelegateAdded = true;
    }
    if (multiTouchScaleAble || multiTouchRotateAble) setTouchEnabled(true);
}

void QXLayer::onEnter() {
    doOnEnter();
    // With automatic registration off, whoever calls addTouchDelegate is also responsible for
    // removing the handler, since onExit checks the same setting.
    if (autoRegisterTouchDelegate) addTouchDelegate();
    eng::Layer::onEnter();
}

void QXLayer::onExit() {
    doOnExit();
    if (autoRegisterTouchDelegate && touchDelegateAdded) {
        eng::Director::instance().getTouchDispatcher().removeTouchHandler(this);
        touchDelegateAdded = false;
    }
    eng::Layer::onExit();
}

// ---- group operations ----------------------------------------------------------------------

void QXLayer::spriteTexture(bool load, bool async) {
    setVisible(load);
    for (QXBase* child : frameworkChildren()) {
        if (load) child->loadSpriteTexture(async);
        else child->unloadSpriteTexture();
    }
}

// Takes the union of the framework children's world rectangles. Children at (10, 20) sized 30 x 40
// and at (50, 0) sized 10 x 10 give minimums 10 and 0, maximums 60 and 60, hence a rectangle at
// (10, 0) sized 50 x 60.
eng::Rect QXLayer::getContentRectInWorld() {
    const std::vector<QXBase*> children = frameworkChildren();
    if (!children.empty()) {
        float minX = kUnionStart, minY = kUnionStart, maxX = -kUnionStart, maxY = -kUnionStart;
        for (QXBase* child : children) {
            const eng::Rect r = child->getContentRectInWorld();
            minX = std::min(minX, r.getMinX());
            minY = std::min(minY, r.getMinY());
            maxX = std::max(maxX, r.getMaxX());
            maxY = std::max(maxY, r.getMaxY());
        }
        // If minX still holds its starting value, no child gave a usable rectangle and the layer's
        // own content box, taken to world space, is used instead.
        if (minX != kUnionStart) return {minX, minY, maxX - minX, maxY - minY};
    }
    return getNodeToWorldTransform().apply(eng::Rect(0.0f, 0.0f, getContentSize().width, getContentSize().height));
}

eng::Rect QXLayer::getContentRectNotTransform() { return getWorldToNodeTransform().apply(getContentRectInWorld()); }

// Measured in world space, so the scale of this layer and its ancestors is already included.
eng::Size QXLayer::getContentScaleSize() { return getContentRectInWorld().size; }

// Only framework children receive the value; the layer's own opacity and plain engine children
// stay as they are.
void QXLayer::setOpacity2(uint8_t opacity) {
    for (QXBase* child : frameworkChildren()) child->setOpacity2(opacity);
}

void QXLayer::setColor2(const eng::Color3B& color) {
    for (QXBase* child : frameworkChildren()) child->setColor2(color);
}

eng::Color3B QXLayer::getColor2() {
    const std::vector<QXBase*> children = frameworkChildren();
    // The first framework child stands for the whole group, even if the others have different
    // colours.
    return children.empty() ? eng::Color3B::white() : children.front()->getColor2();
}

void QXLayer::runActionFadeTo(float duration, uint8_t opacity, float delay, bool cleanupFirst) {
    // This clears the layer itself; the children get the same flag and do their own clean-up.
    if (cleanupFirst) stopActionsAndCallbacks();
    for (QXBase* child : frameworkChildren()) child->runActionFadeTo(duration, opacity, delay, cleanupFirst);
}

void QXLayer::runActionFadeIn(float duration, float delay, bool force, int depth, bool cleanupFirst) {
    if (!isVisible()) {
        if (!force) return;
        // Clean-up has to come before Show is started, or it would stop that action too.
        if (cleanupFirst) stopActionsAndCallbacks();
        runAction(eng::Show::create());
    } else if (cleanupFirst) {
        stopActionsAndCallbacks();
    }
    // Depth counts the levels below this layer at which hidden nodes are forced to appear. With
    // force and depth 1, the direct children are forced but a child layer receives depth 0 and no
    // longer forces its own children.
    const bool childForce = depth > 0 ? force : false;
    // The loop runs over a copy, so changes to the child list while actions are started cannot
    // upset it.
    const std::vector<eng::Node*> children = getChildren();
    for (eng::Node* child : children) {
        if (!child) break;
        if (QXBase* base = convertToQXBase(child)) {
            base->runActionFadeIn(duration, delay, childForce, depth - 1, cleanupFirst);
        } else if (child->isVisible() || childForce) {
            if (cleanupFirst) stopAllOf(child);
            std::vector<eng::IntervalAction*> steps;
            if (delay > 0.0f) steps.push_back(eng::DelayTime::create(delay));
            // Show follows the delay, so a forced hidden child stays hidden until its fade
            // actually begins.
            steps.push_back(eng::Show::create());
            steps.push_back(eng::FadeIn::create(duration));
            child->runAction(sequenceOf(steps));
        }
    }
}

void QXLayer::runActionFadeOut(float duration, float delay, bool hideAtEnd, int depth, bool cleanupFirst) {
    if (!isVisible()) return;
    if (cleanupFirst) stopActionsAndCallbacks();
    const std::vector<eng::Node*> children = getChildren();
    for (eng::Node* child : children) {
        if (!child) break;
        if (QXBase* base = convertToQXBase(child)) {
            // A framework child hides at the end only when depth is at least 1, whereas plain
            // children below follow hideAtEnd at any depth.
            base->runActionFadeOut(duration, delay, depth < 1 ? false : hideAtEnd, depth - 1, cleanupFirst);
        } else if (child->isVisible()) {
            if (cleanupFirst) stopAllOf(child);
            std::vector<eng::IntervalAction*> steps;
            if (delay > 0.0f) steps.push_back(eng::DelayTime::create(delay));
            steps.push_back(eng::FadeOut::create(duration));
            if (hideAtEnd) steps.push_back(eng::Hide::create());
            child->runAction(sequenceOf(steps));
        }
    }
    // The layer waits for delay plus duration, so with 0.5 s and 0.3 s it hides after 0.8 s, once
    // the children's fades have had time to finish. Hiding it earlier would cut them off.
    if (hideAtEnd) runAction(eng::Sequence::create({eng::DelayTime::create(duration + delay), eng::Hide::create()}));
}

void QXLayer::loadSpriteTextureAddSuffix(const char* suffix, const char* text, bool async) {
    for (QXBase* child : frameworkChildren()) child->loadSpriteTextureAddSuffix(suffix, text, async);
}

void QXLayer::loadSpriteTextureRemoveSuffix(const char* suffix, bool async) {
    for (QXBase* child : frameworkChildren()) child->loadSpriteTextureRemoveSuffix(suffix, async);
}

void QXLayer::setEnabled(bool value, bool recursive) {
    // The base call deals with this layer's own state; the children are reached only when
    // recursive is set, and then through all nested layers.
    QXBase::setEnabled(value, recursive);
    if (recursive)
        for (QXBase* child : frameworkChildren()) child->setEnabled(value, true);
}

// The result is an autoreleased QXLayer, so the caller must retain it or add it to a parent.
// Framework children are cloned through their own clone method, and each copy keeps its original's
// z-order and tag.
QXBase* QXLayer::clone(bool withBehaviour, bool cloneSprites) {
    QXLayer* copy = create();
    if (!copy) return nullptr;
    copy->setContentSize(getContentSize());
    copy->setIgnoreAnchorPointForPosition(isIgnoreAnchorPointForPosition());
    copyProperties(this, copy, withBehaviour);
    const std::vector<eng::Node*> children = getChildren();
    for (eng::Node* child : children) {
        if (!child) break;
        if (QXBase* base = convertToQXBase(child)) {
            if (QXBase* childCopy = base->clone(withBehaviour, cloneSprites))
                copy->addChild2(childCopy, child->getZOrder(), child->getTag());
        } else if (cloneSprites && typeid(*child) == typeid(eng::Sprite) && !isSelectedFrameSprite(child)) {
            // Only plain sprites: labels and other sprite kinds are not copied,
            // nor the selection frame's corners (the copy's own frame came
            // with its properties).
            auto* sprite = static_cast<eng::Sprite*>(child);
            // The copy uses the same texture object rather than loading the image again, and takes
            // over just the properties set below.
            eng::Sprite* spriteCopy = eng::Sprite::createWithTexture(sprite->getTexture());
            if (!spriteCopy) continue;
            spriteCopy->setPosition(sprite->getPosition());
            spriteCopy->setScaleX(sprite->getScaleX());
            spriteCopy->setScaleY(sprite->getScaleY());
            spriteCopy->setRotation(sprite->getRotation());
            spriteCopy->setVisible(sprite->isVisible());
            spriteCopy->setAnchorPoint(sprite->getAnchorPoint());
            // Copied only when it was set explicitly; otherwise the copy keeps the blend function
            // it got on creation.
            if (sprite->hasExplicitBlendFunc()) spriteCopy->setBlendFunc(sprite->getBlendFunc());
            copy->addChild(spriteCopy, child->getZOrder(), child->getTag());
        }
    }
    return copy;
}

// ---- clipping -----------------------------------------------------------------------------------

void QXLayer::setClipArea(const eng::Rect& rect, bool inParentSpace) {
    // The rectangle is kept in local or parent coordinates and converted at each draw, so clipping
    // follows later movement of that space.
    clipRect = rect;
    clipInParentSpace = inParentSpace;
    clipEnabled = true;
}

void QXLayer::beforeDraw(eng::Renderer& renderer) {
    // During a screen capture the previous scissorRect is used again instead of being recomputed
    // from the view.
    if (!QXUtils::s_isCaptureScreen) {
        const eng::View& view = eng::Director::instance().getView();
        const eng::Rect viewport = view.getViewport();
        const float sx = view.getScaleX();
        const float sy = view.getScaleY();
        // Parent space falls back to the layer's own space while it has no parent.
        eng::Node* space = clipInParentSpace && getParent() ? getParent() : this;
        const eng::Rect world = space->getNodeToWorldTransform().apply(clipRect);
        // World points become window pixels by scaling and then adding the viewport origin. With
        // scale 2 and a viewport at (0, 40), a world rectangle at (10, 20) sized 100 x 50 becomes
        // (20, 80) sized 200 x 100.
        scissorRect = {sx * world.getMinX() + viewport.getMinX(), sy * world.getMinY() + viewport.getMinY(),
                       world.size.width * sx, world.size.height * sy};
    }
    // Whole pixels; a rectangle from data may lie beyond the integers.
    auto pixels = [](float v) { return static_cast<float>(eng::checkedCast<int>(v, nullptr)); };
    renderer.setScissor({pixels(scissorRect.getMinX()), pixels(scissorRect.getMinY()), pixels(scissorRect.size.width),
                         pixels(scissorRect.size.height)});
}

void QXLayer::afterDraw(eng::Renderer& renderer) { renderer.disableScissor(); }

void QXLayer::visit(eng::Renderer& renderer, const eng::AffineTransform& parentToWorld) {
    if (!clipEnabled || !isVisible()) {
        eng::Layer::visit(renderer, parentToWorld);
        return;
    }
    // The scissor must stay on for the whole visit, since the children draw inside it, and must be
    // switched off afterwards or it would also clip nodes drawn later.
    beforeDraw(renderer);
    eng::Layer::visit(renderer, parentToWorld);
    afterDraw(renderer);
}
