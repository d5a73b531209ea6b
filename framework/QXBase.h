// QXBase: the touch behaviour every interactive framework node carries.
//
// A mix-in, not a node. A host class derives from an engine node kind, from
// eng::TouchHandler and eng::MultiTouchHandler, and from QXBase, and supplies
// the node-specific operations (nodeInstance, looks, fades, content
// rectangles, clone). QXBase turns the engine's raw touch callbacks into the
// framework's gestures and events: claiming a touch that lands on the node
// (one touch at a time across all framework nodes, see globalMovingTouchId),
// click and double click within a 15-point radius, dragging with axis locks,
// bounds and a veto, two-finger scaling and rotation, a pressed look and a
// selection state that can toggle and be exclusive across a group.
//
// Events go to one listener object through member functions; the last
// non-null listener given to any setter wins. The listener is not retained:
// it is held as a weak reference, so a listener destroyed before the node
// (a scene layer gone while a button it listened to lives on elsewhere)
// simply stops receiving events. A host registers its
// handlers when it enters the scene (doOnEnter, then addTouchDelegate when
// autoRegisterTouchDelegate is set) and unregisters when it leaves (doOnExit
// first, which resets the touch state). Registration happens only at entry,
// so set the listeners (or moveAble / clickAble) before the node enters, or
// call addTouchDelegate again.
//
// Main thread only. The two statics are plain static variables; every runtime
// (engine/base/Runtime.h) starts and ends with them at -1 and null.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Geometry.h"
#include "engine/render/nodes/Sprite.h"  // the selection frame's corners are held by RefPtr
#include "framework/QXTouchEvent.h"

namespace eng {
class Node;
class Touch;
class TouchHandler;
class MultiTouchHandler;
}  // namespace eng

// Handler forms: (node, data) where data is the eng::Touch* or the
// QXTouchEvent*; the selected handler takes the node only.
using SEL_QXEventHandler = void (eng::Ref::*)(eng::Node* node, void* data);
using SEL_QXEventBoolHandler = bool (eng::Ref::*)(eng::Node* node, void* data);
using SEL_QXEventNodeHandler = void (eng::Ref::*)(eng::Node* node);
#define qxevent_selector(_SELECTOR) static_cast<SEL_QXEventHandler>(&_SELECTOR)
#define qxevent_bool_selector(_SELECTOR) static_cast<SEL_QXEventBoolHandler>(&_SELECTOR)
#define qxevent_node_selector(_SELECTOR) static_cast<SEL_QXEventNodeHandler>(&_SELECTOR)

// Host kinds answered by nodeQXInstanceType.
enum QXInstanceType {
    kQXInstanceNone = -1,
    kQXInstanceSprite = 1,
    kQXInstanceLayer = 2,
    kQXInstanceSkeleton = 3,
};

class QXBase {
public:
    // The finger must stay strictly within this many points (x and y) to click.
    static constexpr float kClickRadius = 15.0f;
    // A step larger than this (world points) counts as a fast move in that direction.
    static constexpr float kDirectionThreshold = 20.0f;
    static constexpr const char* kSelectedFrameImage = "base/frameleft.png";
    static constexpr const char* kExplicitFileSuffix = "|";

    QXBase();
    QXBase(const QXBase&) = delete;
    QXBase& operator=(const QXBase&) = delete;

    // ---- events (slots 1-10) ------------------------------------------------
    virtual void doEventTouchAble(eng::Node* node, void* data);
    virtual void doEventClick(eng::Node* node, void* data);
    virtual void doEventDblClick(eng::Node* node, void* data);
    virtual bool doEventBeforeMoving(eng::Node* node, void* data);
    virtual bool doEventWillMoveTo(eng::Node* node, void* data);
    virtual void doEventMoving(eng::Node* node, void* data);
    virtual void doEventMoveEnded(eng::Node* node, void* data);
    virtual void doEventSelected(eng::Node* node);
    virtual void doEventTouchEnded(eng::Node* node, void* data);
    virtual void doEventTouchCancelled(eng::Node* node, void* data);

    // ---- scene entry and exit (slots 11-13) ---------------------------------
    virtual void doOnEnter() {}
    virtual void doOnExit();
    virtual ~QXBase();

    // ---- touch handling (slots 14-24) ---------------------------------------
    virtual void addTouchDelegate() = 0;
    virtual bool containsTouchLocation(eng::Touch* touch);
    virtual bool touchBegan(eng::Touch* touch, void* event);
    virtual void touchMoved(eng::Touch* touch, void* event);
    virtual void touchEnded(eng::Touch* touch, void* event);
    virtual void touchCancelled(eng::Touch* touch, void* event);
    // The record for a move, end or cancel event of this touch, by value: the
    // caller hands its address to the handlers for the length of the event.
    virtual QXTouchEvent newTouchEndedEvent(eng::Touch* touch);
    virtual void touchesBegan(const std::vector<eng::Touch*>& touches, void* event);
    virtual void touchesMoved(const std::vector<eng::Touch*>& touches, void* event);
    virtual void touchesEnded(const std::vector<eng::Touch*>& touches, void* event);
    virtual void touchesCancelled(const std::vector<eng::Touch*>& touches, void* event);

    // ---- host operations (slots 25-41) --------------------------------------
    virtual eng::Node* nodeInstance() = 0;
    virtual void loadSpriteTexture(bool async) = 0;
    virtual void unloadSpriteTexture() = 0;
    virtual eng::Size getContentScaleSize() = 0;
    virtual eng::Rect getContentRectInWorld() = 0;
    virtual eng::Rect getContentRectNotTransform() = 0;
    virtual void setOpacity2(uint8_t opacity) = 0;
    virtual void setColor2(const eng::Color3B& color) = 0;
    virtual eng::Color3B getColor2() = 0;
    virtual void runActionFadeIn(float duration, float delay, bool force, int depth, bool cleanupFirst) = 0;
    virtual void runActionFadeOut(float duration, float delay, bool hideAtEnd, int depth, bool cleanupFirst) = 0;
    virtual void runActionFadeTo(float duration, uint8_t opacity, float delay, bool cleanupFirst) = 0;
    virtual QXBase* clone(bool withBehaviour, bool cloneSprites) = 0;
    virtual void setEnabled(bool enabled, bool recursive);
    virtual bool isEnabled() { return enabled; }
    virtual void loadSpriteTextureAddSuffix(const char* suffix, const char* text, bool async) = 0;
    virtual void loadSpriteTextureRemoveSuffix(const char* suffix, bool async) = 0;

    // ---- listeners ----------------------------------------------------------
    // A non-null listener becomes the one listener of all events; the handler
    // is stored even when the listener is null.
    void setOnClick(eng::Ref* target, SEL_QXEventHandler handler);
    void setOnDblClick(eng::Ref* target, SEL_QXEventHandler handler);
    void setOnMoving(eng::Ref* target, SEL_QXEventHandler handler);
    void setOnMoveEnded(eng::Ref* target, SEL_QXEventHandler handler);
    void setOnTouchAble(eng::Ref* target, SEL_QXEventHandler handler);
    void setOnTouchEnded(eng::Ref* target, SEL_QXEventHandler handler);
    void setOnTouchCancelled(eng::Ref* target, SEL_QXEventHandler handler);
    void setOnSelected(eng::Ref* target, SEL_QXEventNodeHandler handler);
    void setOnBeforeMoving(eng::Ref* target, SEL_QXEventBoolHandler handler);
    void setOnWillMoveTo(eng::Ref* target, SEL_QXEventBoolHandler handler);
    // Null once the listener has been destroyed.
    eng::Ref* getEventTarget() const { return eventTarget.get(); }

    // ---- conversion ---------------------------------------------------------
    // The QXBase part of a framework host node; null for null or any other node.
    static QXBase* convertToQXBase(eng::Node* node);
    static int nodeQXInstanceType(eng::Node* node);
    int getQXInstanceType() { return nodeQXInstanceType(nodeInstance()); }

    // ---- state queries and small setters ------------------------------------
    bool isMaybeClick() const { return maybeClick; }
    bool getIsSelected() const { return isSelected; }
    virtual void setIsSelected(bool selected);
    float getUserTag() const { return userTag; }
    void setUserTag(float tag) { userTag = tag; }
    void* getUserData2() const { return userData2; }
    void setUserData2(void* data) { userData2 = data; }
    void setRelativeMove(bool relative) { relativeMove = relative; }
    bool isRelativeMove() const { return relativeMove; }
    void setInvisibleTouchAble(bool able) { invisibleTouchAble = able; }
    bool isInvisibleTouchAble() const { return invisibleTouchAble; }
    void setCustomizeTouchRect(const eng::Rect& rect, bool inNodeSpace);
    const eng::Rect& getCustomizeTouchRect() const { return customizeTouchRect; }
    bool hasCustomizeTouchRectSet() const { return hasCustomizeTouchRect; }
    bool isCustomizeTouchRectInNode() const { return customizeTouchRectInNode; }
    void cancelCustomizeTouchRect() { hasCustomizeTouchRect = false; }
    void setCustomizeMoveAbleRect(const eng::Rect& rect) { customizeMoveAbleRect = rect; }
    const eng::Rect& getCustomizeMoveAbleRect() const { return customizeMoveAbleRect; }
    static QXBase* getToggleSelectedObj() { return toggleSelectedObj; }
    static int getGlobalMovingTouchId() { return globalMovingTouchId; }
    bool isTouchingNow() const { return isTouching; }
    bool isMultiTouchingNow() const { return isMultiTouching; }
    int getTouchId() const { return touchId; }

    // ---- plain accessors of the configuration --------------------------------
    void setMoveAble(bool v) { moveAble = v; }
    bool isMoveAble() const { return moveAble; }
    void setMoveAbleX(bool v) { moveAbleX = v; }
    bool isMoveAbleX() const { return moveAbleX; }
    void setMoveAbleY(bool v) { moveAbleY = v; }
    bool isMoveAbleY() const { return moveAbleY; }
    void setMoveEffect(bool v) { moveEffect = v; }
    bool isMoveEffect() const { return moveEffect; }
    void setClickAble(bool v) { clickAble = v; }
    bool isClickAble() const { return clickAble; }
    void setDoubleClickInterval(int64_t ms) { doubleClickInterval = ms; }
    int64_t getDoubleClickInterval() const { return doubleClickInterval; }
    void setClickEffect(bool v) { clickEffect = v; }
    bool isClickEffect() const { return clickEffect; }
    void setMultiTouchScaleAble(bool v) { multiTouchScaleAble = v; }
    bool isMultiTouchScaleAble() const { return multiTouchScaleAble; }
    void setMinMultiTouchScale(float v) { minMultiTouchScale = v; }
    float getMinMultiTouchScale() const { return minMultiTouchScale; }
    void setMaxMultiTouchScale(float v) { maxMultiTouchScale = v; }
    float getMaxMultiTouchScale() const { return maxMultiTouchScale; }
    void setMultiTouchRotateAble(bool v) { multiTouchRotateAble = v; }
    bool isMultiTouchRotateAble() const { return multiTouchRotateAble; }
    void setOpacityEffect(bool v) { opacityEffect = v; }
    bool isOpacityEffect() const { return opacityEffect; }
    void setEffectOpacity(uint8_t v) { effectOpacity = v; }
    uint8_t getEffectOpacity() const { return effectOpacity; }
    void setColorEffect(bool v) { colorEffect = v; }
    bool isColorEffect() const { return colorEffect; }
    void setEffectColor(const eng::Color3B& c) { effectColor = c; }
    const eng::Color3B& getEffectColor() const { return effectColor; }
    void setTouchDelegatePriority(int p) { touchDelegatePriority = p; }
    int getTouchDelegatePriority() const { return touchDelegatePriority; }
    void setTouchDelegateSwallows(bool v) { touchDelegateSwallows = v; }
    bool isTouchDelegateSwallows() const { return touchDelegateSwallows; }
    void setSingleMovingTouch(bool v) { singleMovingTouch = v; }
    bool isSingleMovingTouch() const { return singleMovingTouch; }
    void setToggleSelect(bool v) { toggleSelect = v; }
    bool isToggleSelect() const { return toggleSelect; }
    void setToggleSelectExclusive(bool v) { toggleSelectExclusive = v; }
    bool isToggleSelectExclusive() const { return toggleSelectExclusive; }
    void setSelectedFrameEffect(bool v) { selectedFrameEffect = v; }
    bool isSelectedFrameEffect() const { return selectedFrameEffect; }
    bool isAutoRegisterTouchDelegate() const { return autoRegisterTouchDelegate; }
    const char* getSelectedSuffix() const { return selectedSuffix; }
    const std::string& getSelectedFileName() const { return selectedFileName; }
    bool isSelectedSuffixAsync() const { return selectedSuffixAsync; }
    const char* getDisabledSuffix() const { return disabledSuffix; }
    const std::string& getDisabledFileName() const { return disabledFileName; }
    const std::string& getNormalFileName() const { return normalFileName; }

    // ---- looks --------------------------------------------------------------
    // The suffix text must outlive the node; null turns the texture look off.
    void setSelectedSpriteSuffix(const char* suffix, const char* text, bool async);
    void setSelectedFileName(const std::string& file);
    void setDisabledSpriteSuffix(const char* suffix, const char* text);
    void setDisabledFileName(const std::string& file);
    void setNormalFileName(const std::string& file) { normalFileName = file; }
    void setEffect(bool on);
    void showSelectedFrame(bool show);
    // Whether `node` is one of the corners of this node's selection frame.
    bool isSelectedFrameSprite(const eng::Node* node) const;
    void resetSelectedFramePos();
    void noClickMoveEffect();
    void defaultClickMoveEffect();

    // Stores the priority and, when the node is registered already, changes it
    // in the dispatcher at once.
    void setNewTouchPriority(int priority);

    // ---- save and restore ---------------------------------------------------
    void saveCurrentPosition();
    const eng::Vec2& getSavedPosition() const { return savedPosition; }
    void setSavedPosition(const eng::Vec2& p) { savedPosition = p; }
    void restoreSavedPosition(float duration);
    void saveCurrentScale();
    float getSavedScale() const { return savedScaleX; }
    float getSavedScaleX() const { return savedScaleX; }
    float getSavedScaleY() const { return savedScaleY; }
    void restoreSavedScale(float duration);
    void saveCurrentZOrder();
    int getSavedZOrder() const { return savedZOrder; }
    void restoreSavedZOrder();
    void saveCurrentRotate();
    float getSavedRotate() const { return savedRotate; }
    void restoreSavedRotate(float duration);
    void saveCurrentEnabled(bool recursive);
    void restoreSavedEnabled(bool recursive);
    void setAutoRegisterTouchDelegate(bool flag, bool recursive);
    void resetVariable();

    // ---- canned actions -----------------------------------------------------
    void runActionRotateForever(float duration);
    void runActionScaleTo(float duration, float scale);
    void runActionScaleTo(float duration, float scaleX, float scaleY);
    void runActionMoveTo(float duration, const eng::Vec2& point, float delay);
    void runActionMoveTo(float duration, float x, float y, float delay);
    void runActionMoveIn(float duration, const eng::Vec2& offset, float delay);
    void runActionMoveOut(float duration, const eng::Vec2& offset, float delay);
    void runActionDelayRemove(float delay);

    // Copies node state and framework settings for the hosts' clone().
    static void copyProperties(QXBase* from, QXBase* to, bool withBehaviour);

protected:
    // Host kind for nodeQXInstanceType; the sprite, layer and skeleton hosts answer theirs.
    virtual int qxInstanceKind() const { return kQXInstanceNone; }

    // Registration helpers for hosts: register `one` (when clickAble or
    // moveAble) and `multi` (when scaling or rotating; priority
    // `multiPriority`). Answer whether anything was registered.
    bool registerTouchHandlers(eng::TouchHandler* one, eng::MultiTouchHandler* multi, int multiPriority);
    static void unregisterTouchHandlers(eng::TouchHandler* one, eng::MultiTouchHandler* multi);

    eng::Vec2 parentPointOf(eng::Touch* touch);
    bool hasEffectOnTouch() const;

    static int32_t globalMovingTouchId;
    static QXBase* toggleSelectedObj;

    int64_t lastClickTime = 0;
    eng::RefPtr<eng::Sprite> selectedFrameSprites[4];
    double lastMultiTouchDistance = 0.0;
    double lastMultiTouchAngle = 0.0;
    void* userData2 = nullptr;
    eng::Vec2 touchBeganNodePosition;
    eng::Vec2 touchBeganPoint;
    eng::Vec2 touchBeganLocation;
    eng::Vec2 lastTouchPoint;
    eng::Vec2 lastTouchLocation;
    eng::Vec2 directionChangeLocation;
    eng::Vec2 maxMoveDistance;
    bool relativeMove = false;
    int64_t touchBeganTime = 0;
    bool lastMoveRight = false;
    bool lastMoveUp = false;
    bool firstMove = false;
    int32_t touchId = -1;
    int32_t primaryTouchId = -1;
    bool isTouching = false;
    bool isMultiTouching = false;
    bool multiTouchBegan = false;
    bool maybeClick = false;
    bool isSelected = false;
    bool hasCustomizeTouchRect = false;
    bool customizeTouchRectInNode = false;
    eng::Rect customizeTouchRect;
    bool enabled = true;
    bool invisibleTouchAble = false;
    const char* selectedSuffix = nullptr;
    std::string selectedFileName;
    bool selectedSuffixAsync = false;
    std::string normalFileName;
    const char* disabledSuffix = nullptr;
    std::string disabledFileName;
    float userTag = -1.0f;
    eng::Vec2 savedPosition;
    float savedScaleX = 1.0f;
    float savedScaleY = 1.0f;
    int32_t savedZOrder = 0;
    float savedRotate = 0.0f;
    bool savedEnabled = true;
    bool autoRegisterTouchDelegate = true;
    eng::WeakRef<eng::Ref> eventTarget;  // not retained, and never left dangling
    SEL_QXEventHandler onClickHandler = nullptr;
    SEL_QXEventHandler onDblClickHandler = nullptr;
    SEL_QXEventHandler onMoveEndedHandler = nullptr;
    SEL_QXEventHandler onMovingHandler = nullptr;
    SEL_QXEventHandler onTouchAbleHandler = nullptr;
    SEL_QXEventNodeHandler onSelectedHandler = nullptr;
    SEL_QXEventHandler onTouchEndedHandler = nullptr;
    SEL_QXEventBoolHandler onBeforeMovingHandler = nullptr;
    SEL_QXEventBoolHandler onWillMoveToHandler = nullptr;
    SEL_QXEventHandler onTouchCancelledHandler = nullptr;
    bool moveAble = false;
    bool moveAbleX = true;
    bool moveAbleY = true;
    bool moveEffect = true;
    eng::Rect customizeMoveAbleRect;
    bool clickAble = false;
    int64_t doubleClickInterval = 250;
    bool clickEffect = true;
    bool multiTouchScaleAble = false;
    float minMultiTouchScale = 0.5f;
    float maxMultiTouchScale = 2.0f;
    bool multiTouchRotateAble = false;
    bool opacityEffect = true;
    uint8_t effectOpacity = 200;
    bool colorEffect = true;
    eng::Color3B effectColor{166, 166, 166};
    int32_t touchDelegatePriority = 0;
    bool touchDelegateSwallows = false;
    bool singleMovingTouch = true;
    bool toggleSelect = false;
    bool toggleSelectExclusive = true;
    bool selectedFrameEffect = false;
};
