// QXLayer: the framework's container, an engine layer carrying QXBase.
//
// Treats its framework children (direct children that are framework nodes,
// in child order) as one group: opacity, colour, fades, looks by suffix and
// texture loading asked of the layer are passed on to them, and plain
// children keep their own values. Its content and hit rectangle is the union
// of its framework children (its own content box when it has none), so a
// layer of buttons is hit where its buttons are.
//
// Clipping: with setClipArea the layer's drawing (itself and its subtree) is
// wrapped in a scissor box computed from the view's viewport and scale
// factors; during a screen capture the last computed box is reused.
// Clipping does not nest: an inner clipping layer replaces the box and
// switches scissoring off when it ends.
//
// Registration: a one-touch handler when clickAble or moveAble; for
// two-finger scaling or rotation the engine layer's own all-touches handling
// is switched on.
#pragma once

#include "engine/core/Layer.h"
#include "engine/core/TouchDispatcher.h"
#include "framework/QXBase.h"

namespace eng {
class Renderer;
}

class QXLayer : public eng::Layer, public eng::TouchHandler, public QXBase {
public:
    static QXLayer* create();
    bool init() override;

    virtual void addChild2(QXBase* child);
    virtual void addChild2(QXBase* child, int zOrder);
    virtual void addChild2(QXBase* child, int zOrder, int tag);

    // ---- the host duty ---------------------------------------------------------
    void addTouchDelegate() override;
    eng::Node* nodeInstance() override { return this; }
    bool onTouchBegan(eng::Touch* touch) override { return touchBegan(touch, nullptr); }
    void onTouchMoved(eng::Touch* touch) override { touchMoved(touch, nullptr); }
    void onTouchEnded(eng::Touch* touch) override { touchEnded(touch, nullptr); }
    void onTouchCancelled(eng::Touch* touch) override { touchCancelled(touch, nullptr); }
    void onTouchesBegan(const std::vector<eng::Touch*>& touches) override { touchesBegan(touches, nullptr); }
    void onTouchesMoved(const std::vector<eng::Touch*>& touches) override { touchesMoved(touches, nullptr); }
    void onTouchesEnded(const std::vector<eng::Touch*>& touches) override { touchesEnded(touches, nullptr); }
    void onTouchesCancelled(const std::vector<eng::Touch*>& touches) override { touchesCancelled(touches, nullptr); }
    void onEnter() override;
    void onExit() override;

    // ---- group operations ------------------------------------------------------------
    void spriteTexture(bool load, bool async);
    void loadSpriteTexture(bool async) override { spriteTexture(true, async); }
    void unloadSpriteTexture() override { spriteTexture(false, true); }
    eng::Size getContentScaleSize() override;
    eng::Rect getContentRectInWorld() override;
    eng::Rect getContentRectNotTransform() override;
    void setOpacity2(uint8_t opacity) override;
    void setColor2(const eng::Color3B& color) override;
    eng::Color3B getColor2() override;
    // depth: how many levels below still honour force / hideAtEnd.
    void runActionFadeIn(float duration, float delay, bool force, int depth, bool cleanupFirst) override;
    void runActionFadeOut(float duration, float delay, bool hideAtEnd, int depth, bool cleanupFirst) override;
    void runActionFadeTo(float duration, uint8_t opacity, float delay, bool cleanupFirst) override;
    // cloneSprites: also copy plain engine sprites among the children.
    QXBase* clone(bool withBehaviour, bool cloneSprites) override;
    void setEnabled(bool enabled, bool recursive) override;
    void loadSpriteTextureAddSuffix(const char* suffix, const char* text, bool async) override;
    void loadSpriteTextureRemoveSuffix(const char* suffix, bool async) override;

    // ---- clipping -----------------------------------------------------------------------
    void setClipArea(const eng::Rect& rect, bool inParentSpace);
    void setClipEnabled(bool enabled) { clipEnabled = enabled; }
    bool isClipAreaEnabled() const { return clipEnabled; }
    const eng::Rect& getClipRect() const { return clipRect; }
    // In screen pixels, as last computed for drawing.
    const eng::Rect& getScissorRect() const { return scissorRect; }
    void beforeDraw(eng::Renderer& renderer);
    void afterDraw(eng::Renderer& renderer);
    void visit(eng::Renderer& renderer, const eng::AffineTransform& parentToWorld) override;

protected:
    QXLayer() = default;
    int qxInstanceKind() const override { return kQXInstanceLayer; }
    void stopActionsAndCallbacks();
    // The framework children, in child order, up to the first null entry.
    std::vector<QXBase*> frameworkChildren() const;

    bool touchDelegateAdded = false;
    bool clipEnabled = false;
    eng::Rect clipRect;
    bool clipInParentSpace = false;
    eng::Rect scissorRect;
};
