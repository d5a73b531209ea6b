// A minimal framework host for tests: a plain engine node of a given size
// that carries QXBase, registers like the real hosts and records the looks
// the effect asks for, so QXBase can be driven through the real dispatcher
// without textures.
#pragma once

#include <string>
#include <vector>

#include "engine/actions/IntervalActions.h"
#include "engine/core/Node.h"
#include "engine/core/TouchDispatcher.h"
#include "framework/QXBase.h"

namespace tp::testing {

// The engine calls the touch handlers, which pass each touch straight on to QXBase; QXBase in turn
// calls the overrides below to change the node. Looks are only written down, so a test can compare
// the requests and their order.
class QXTestNode : public eng::Node, public eng::TouchHandler, public eng::MultiTouchHandler, public QXBase {
public:
    // The node is returned autoreleased: a test that needs it for longer has to add it to a parent
    // or retain it.
    static QXTestNode* create(eng::Size size = {100.0f, 100.0f}) {
        auto* node = new QXTestNode();
        node->init();
        node->setContentSize(size);
        node->autorelease();
        return node;
    }

    // "add:<suffix><text>" and "remove:<suffix>" in call order.
    std::vector<std::string> looks;
    // True only after a registration that reported success; onExit relies on it to decide whether
    // there is anything to undo.
    bool touchDelegateAdded = false;

    void onEnter() override {
        doOnEnter();
        if (autoRegisterTouchDelegate) addTouchDelegate();
        eng::Node::onEnter();
    }
    void onExit() override {
        doOnExit();
        // Clearing the flag lets a node that enters the scene again register afresh. Handlers
        // added by hand while automatic registration is off are not removed here.
        if (autoRegisterTouchDelegate && touchDelegateAdded) {
            unregisterTouchHandlers(this, this);
            touchDelegateAdded = false;
        }
        eng::Node::onExit();
    }

    void addTouchDelegate() override {
        // this is passed twice because it converts to two different bases, the single-touch and
        // the multi-touch handler.
        if (registerTouchHandlers(this, this, touchDelegatePriority)) touchDelegateAdded = true;
    }

    // The result is QXBase's own decision on whether to take the touch. The engine's callbacks
    // carry no event, so null is passed for it.
    bool onTouchBegan(eng::Touch* t) override { return touchBegan(t, nullptr); }
    void onTouchMoved(eng::Touch* t) override { touchMoved(t, nullptr); }
    void onTouchEnded(eng::Touch* t) override { touchEnded(t, nullptr); }
    void onTouchCancelled(eng::Touch* t) override { touchCancelled(t, nullptr); }
    void onTouchesBegan(const std::vector<eng::Touch*>& t) override { touchesBegan(t, nullptr); }
    void onTouchesMoved(const std::vector<eng::Touch*>& t) override { touchesMoved(t, nullptr); }
    void onTouchesEnded(const std::vector<eng::Touch*>& t) override { touchesEnded(t, nullptr); }
    void onTouchesCancelled(const std::vector<eng::Touch*>& t) override { touchesCancelled(t, nullptr); }

    eng::Node* nodeInstance() override { return this; }
    void loadSpriteTexture(bool) override {}
    void unloadSpriteTexture() override {}
    eng::Size getContentScaleSize() override {
        // Counts only the node's own scale: 100 x 100 at 0.5 gives 50 x 50 whatever its parents
        // do. The world rectangle below includes the parents' transforms.
        return {getContentSize().width * getScale(), getContentSize().height * getScale()};
    }
    eng::Rect getContentRectInWorld() override { return getNodeToWorldTransform().apply(getContentRectNotTransform()); }
    eng::Rect getContentRectNotTransform() override { return {0.0f, 0.0f, getContentSize().width, getContentSize().height}; }
    // Opacity and colour go straight to the node, since there is no unloaded state in which to
    // store them for later.
    void setOpacity2(uint8_t o) override { setOpacity(o); }
    void setColor2(const eng::Color3B& c) override { setColor(c); }
    eng::Color3B getColor2() override { return getColor(); }
    // The fades use just the duration and target; delay, visibility and the other arguments have
    // no effect on this node.
    void runActionFadeIn(float d, float, bool, int, bool) override { runAction(eng::FadeIn::create(d)); }
    void runActionFadeOut(float d, float, bool, int, bool) override { runAction(eng::FadeOut::create(d)); }
    void runActionFadeTo(float d, uint8_t o, float, bool) override { runAction(eng::FadeTo::create(d, o)); }
    QXBase* clone(bool withBehaviour, bool) override {
        QXTestNode* copy = create(getContentSize());
        // Only the size is copied directly; the rest is left to QXBase, with the flag deciding
        // whether behaviour goes along.
        copyProperties(this, copy, withBehaviour);
        return copy;
    }
    void loadSpriteTextureAddSuffix(const char* suffix, const char* text, bool) override {
        // A null argument is recorded as empty text, because building a std::string from a null
        // pointer is undefined. "_s" with null text gives "add:_s".
        looks.push_back(std::string("add:") + (suffix ? suffix : "") + (text ? text : ""));
    }
    void loadSpriteTextureRemoveSuffix(const char* suffix, bool) override {
        looks.push_back(std::string("remove:") + (suffix ? suffix : ""));
    }

    // Exposes protected state the tests check.
    using QXBase::maybeClick;

protected:
    // Not public, so tests have to use create(), which provides the heap allocation that reference
    // counting needs.
    QXTestNode() = default;
};

}  // namespace tp::testing
