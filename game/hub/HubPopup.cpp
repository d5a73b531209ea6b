/*
 * Wraps one content node in a full-window layer and animates the two separately: a scheduled tick
 * fades the black mask while an action sequence scales the content. create leaves the dialog
 * hidden with its content disabled; show enables and reveals both, and close disables the content
 * at once but hides the layer only after the animations have run. The two fade ticks share
 * _maskOpacity, so show and close each stop the opposite tick before starting their own.
 */
#include "game/hub/HubPopup.h"

#include <algorithm>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/core/Director.h"
#include "engine/render/nodes/LayerColor.h"
#include "framework/QXActionRemove.h"

HubPopup* HubPopup::create(QXBase* content) {
    auto* dialog = new HubPopup();
    if (!dialog->initWithContent(content)) {
        dialog->release();
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

bool HubPopup::initWithContent(QXBase* content) {
    if (!content || !content->nodeInstance() || !init()) return false;
    setVisible(false);
    setClickAble(true);
    noClickMoveEffect();
    setTouchDelegateSwallows(true);
    setTouchDelegatePriority(-99999);
    _mask = eng::LayerColor::create({0, 0, 0, 255});
    _mask->setOpacity(0);
    addChild(_mask);
    _content = content;
    eng::Node* node = content->nodeInstance();
    // The content's scale at creation is the unit for every later pop. With 0.8, the content
    // starts at 0.4 and runs through 0.96 and 0.64 back to 0.8.
    _savedScale = node->getScale();
    content->setClickAble(true);
    content->noClickMoveEffect();
    content->setTouchDelegateSwallows(true);
    content->setTouchDelegatePriority(-127);
    content->setEnabled(false, true);
    addChild(node);
    return true;
}

void HubPopup::show(int animationType) {
    // The layer stays visible until the closing delay ends, so a show during that time is ignored
    // too.
    if (isVisible()) return;
    eng::Node* node = _content->nodeInstance();
    node->setVisible(false);
    _content->setEnabled(true, true);
    _showing = true;
    setVisible(true);
    // The mask covers the window whatever this layer's transform is.
    const eng::Size win = eng::Director::instance().getWinSize();
    // Two opposite window corners are converted and then sorted, because a negative scale would
    // swap them and give the mask a negative size.
    const eng::Vec2 low = convertToNodeSpace({0, 0});
    const eng::Vec2 high = convertToNodeSpace({win.width, win.height});
    _mask->setPosition({std::min(low.x, high.x), std::min(low.y, high.y)});
    _mask->setContentSize({std::abs(high.x - low.x), std::abs(high.y - low.y)});
    unschedule(&HubPopup::onFadeOut);
    schedule(&HubPopup::onFadeIn, 0.01f);
    node->stopAllActions();
    node->setScale(_savedScale * 0.5f);
    if (animationType == 1) {
        node->runAction(eng::Sequence::create({eng::Show::create(), eng::ScaleTo::create(0.2f, _savedScale * 1.2f),
                                               eng::ScaleTo::create(0.1f, _savedScale * 0.8f),
                                               eng::ScaleTo::create(0.1f, _savedScale)}));
    }
}

void HubPopup::close(bool remove) {
    // Testing _showing instead of visibility makes a second close harmless while the first is
    // still running; otherwise it would restart the delay.
    if (!_showing) return;
    _showing = false;
    _content->setEnabled(false, true);
    stopAllActions();
    // The content needs 0.4 s to shrink and the mask at most 0.5 s to clear (150 at 300 per
    // second), so hiding at 0.6 s cuts neither short. Removal follows at 0.7 s.
    runAction(eng::Sequence::create({eng::DelayTime::create(0.6f), eng::Hide::create()}));
    if (remove) runAction(eng::Sequence::create({eng::DelayTime::create(0.7f), QXActionRemove::create()}));
    unschedule(&HubPopup::onFadeIn);
    schedule(&HubPopup::onFadeOut, 0.01f);
    eng::Node* node = _content->nodeInstance();
    node->stopAllActions();
    node->runAction(eng::Sequence::create({eng::ScaleTo::create(0.2f, _savedScale * 1.3f),
                                           eng::ScaleTo::create(0.2f, _savedScale * 0.1f), eng::Hide::create()}));
}

void HubPopup::onFadeIn(float dt) {
    // The opacity is kept as a float so that the fractions of short ticks add up. A fade starts
    // from the current value: closed at 60, the mask clears in 0.2 s.
    _maskOpacity = std::min(_maskOpacity + dt * 300.0f, static_cast<float>(kMaskOpacity));
    _mask->setOpacity(static_cast<uint8_t>(_maskOpacity));
    if (_maskOpacity >= kMaskOpacity) unschedule(&HubPopup::onFadeIn);
}

void HubPopup::onFadeOut(float dt) {
    _maskOpacity = std::max(_maskOpacity - dt * 300.0f, 0.0f);
    _mask->setOpacity(static_cast<uint8_t>(_maskOpacity));
    if (_maskOpacity <= 0.0f) unschedule(&HubPopup::onFadeOut);
}

bool HubPopup::touchBegan(eng::Touch* touch, void* event) {
    if (!isVisible() || !isEnabled()) return false;
    // Refusing a touch on the content leaves it to the content's own handler at priority -127.
    if (_content->containsTouchLocation(touch)) return false;
    return true;  // claimed and swallowed: nothing below reacts
}
