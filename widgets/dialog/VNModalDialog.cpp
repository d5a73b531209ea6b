/*
 * Puts a content node above a mask and runs both through a cycle of showing and closing. The
 * content's enabled flag marks the showing phase and is what close, isShowing and touchBegan go
 * by; show tests visibility instead, which lasts until the delayed hide. The mask fades through
 * scheduled ticks while the content moves through actions, so the two run side by side and are
 * stopped separately.
 */
#include "widgets/dialog/VNModalDialog.h"

#include <algorithm>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/Ease.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/render/nodes/LayerColor.h"
#include "framework/QXActionRemove.h"
#include "host/QXUtils.h"

VNModalDialog* VNModalDialog::create(QXBase* content) {
    auto* dialog = new VNModalDialog();
    if (!dialog->initWithContent(content)) {
        // Not yet autoreleased at this point, so a failed dialog is deleted directly.
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

bool VNModalDialog::initWithContent(QXBase* content) {
    if (!content || !content->nodeInstance() || !QXLayer::init()) return false;
    setVisible(false);
    setClickAble(true);
    noClickMoveEffect();
    setTouchDelegateSwallows(true);
    setTouchDelegatePriority(kTouchPriority);

    _mask = eng::LayerColor::create({0, 0, 0, 0});
    if (!_mask) return false;
    _mask->setOpacity(0);
    // Added before the content, so the mask is drawn beneath it.
    addChild(_mask);

    _content = content;
    _contentNode = content->nodeInstance();
    // Both animations start from this saved scale, as they change the live one. A content rescaled
    // later needs its scale saved again, or the next show returns it to the old size.
    content->saveCurrentScale();
    content->setClickAble(true);
    content->noClickMoveEffect();
    content->setTouchDelegateSwallows(true);
    // The dialog's own priority is lower and so comes first; touchBegan lets touches on the
    // content pass on to this handler.
    content->setTouchDelegatePriority(kContentTouchPriority);
    // Disabled means not showing, so a close before the first show does nothing.
    content->setEnabled(false, true);
    addChild(_contentNode.get());
    return true;
}

// ---- showing ----------------------------------------------------------------------------------

void VNModalDialog::show(int type) {
    // A closing dialog is still visible until its delayed hide has run, so a show during that time
    // is dropped too.
    if (isVisible()) return;
    _animationType = type;
    _contentNode->setVisible(false);
    _content->setEnabled(true, true);
    setVisible(true);
    coverWindow();
    // Both ticks are removed first, so a fade-in and a fade-out cannot pull the mask in opposite
    // directions.
    stopFadeTimer();
    schedule(&VNModalDialog::fadeInTick, kMaskTimerInterval);
    doShowAnimation(type);
}

void VNModalDialog::coverWindow() {
    // The window in the dialog's own space: the mask is placed by its origin
    // corner there, wherever the dialog itself has been moved or scaled.
    const eng::Size window = eng::Director::instance().getWinSize();
    // Worked out at each show; a dialog moved while it is showing keeps the old rectangle until
    // the next one.
    const eng::Rect r = getWorldToNodeTransform().apply(eng::Rect(0, 0, window.width, window.height));
    _mask->setContentSize(r.size);
    _mask->setPosition(r.origin);
}

void VNModalDialog::doShowAnimation(int type) {
    const float sx = _content->getSavedScaleX(), sy = _content->getSavedScaleY();
    eng::Node* node = _contentNode.get();
    node->stopAllActions();
    node->setScaleX(sx * 0.5f);
    node->setScaleY(sy * 0.5f);
    if (type == kVNModalDialogAnimationPop) {
        // With a saved scale of 0.8 the content starts at 0.4, grows to 0.96, dips to 0.64 and
        // settles at 0.8.
        node->runAction(eng::Sequence::create({eng::Show::create(), eng::ScaleTo::create(0.2f, sx * 1.2f, sy * 1.2f),
                                               eng::ScaleTo::create(0.1f, sx * 0.8f, sy * 0.8f),
                                               eng::ScaleTo::create(0.1f, sx, sy)}));
    } else if (type == kVNModalDialogAnimationBack) {
        node->runAction(eng::Sequence::create(
            {eng::Show::create(), eng::EaseAction::create(eng::ScaleTo::create(0.5f, sx, sy), eng::EaseType::BackOut)}));
    }
}

// ---- closing ----------------------------------------------------------------------------------

void VNModalDialog::close(bool remove) {
    // Makes a second close harmless: the first one has already disabled the content, so the delays
    // are not started again.
    if (!_content->isEnabled()) return;
    _content->setEnabled(false, true);
    stopAllActions();
    // The delay outlasts the mask fade (150 / 300 = 0.5 s) and both closing animations (0.4 s and
    // 0.5 s). Hide and removal are separate actions that both count from now, so removal follows
    // the hide by 0.1 s.
    runAction(eng::Sequence::create({eng::DelayTime::create(kHideDelay), eng::Hide::create()}));
    if (remove) runAction(eng::Sequence::create({eng::DelayTime::create(kRemoveDelay), QXActionRemove::create()}));
    stopFadeTimer();
    schedule(&VNModalDialog::fadeOutTick, kMaskTimerInterval);
    doCloseAnimation(_animationType);
}

void VNModalDialog::doCloseAnimation(int type) {
    const float sx = _content->getSavedScaleX(), sy = _content->getSavedScaleY();
    eng::Node* node = _contentNode.get();
    node->stopAllActions();
    if (type == kVNModalDialogAnimationPop) {
        // A saved scale of 0.8 swells to 1.04 and then shrinks to 0.08 before the content is
        // hidden.
        node->runAction(eng::Sequence::create({eng::ScaleTo::create(0.2f, sx * 1.3f, sy * 1.3f),
                                               eng::ScaleTo::create(0.2f, sx * 0.1f, sy * 0.1f), eng::Hide::create()}));
    } else if (type == kVNModalDialogAnimationBack) {
        node->runAction(eng::Sequence::create(
            {eng::Spawn::create({eng::FadeOut::create(0.5f),
                                 eng::EaseAction::create(eng::ScaleTo::create(0.5f, 0.5f), eng::EaseType::BackIn)}),
             eng::Hide::create()}));
    }
}

bool VNModalDialog::isShowing() { return _content->isEnabled(); }

// ---- the mask -----------------------------------------------------------------------------------

void VNModalDialog::stopFadeTimer() {
    unschedule(&VNModalDialog::fadeInTick);
    unschedule(&VNModalDialog::fadeOutTick);
}

void VNModalDialog::setMaskOpacity(float opacity) {
    // The clamp lets the ticks reach their end values exactly, which stops their timers, and keeps
    // the value within the range of the cast below.
    _maskOpacity = std::clamp(opacity, 0.0f, static_cast<float>(kMaskOpacity));
    _mask->setOpacity(static_cast<uint8_t>(_maskOpacity));
}

void VNModalDialog::fadeInTick(float dt) {
    // Scaled by the elapsed time, so the pace does not depend on the tick rate: 0.016 s adds 4.8.
    setMaskOpacity(_maskOpacity + dt * kMaskFadePerSecond);
    if (_maskOpacity >= kMaskOpacity) stopFadeTimer();
}

void VNModalDialog::fadeOutTick(float dt) {
    setMaskOpacity(_maskOpacity - dt * kMaskFadePerSecond);
    if (_maskOpacity <= 0.0f) stopFadeTimer();
}

// ---- touches ----------------------------------------------------------------------------------

bool VNModalDialog::touchBegan(eng::Touch* touch, void*) {
    // Returning false leaves the touch to the handlers after this one; returning true claims it.
    if (!touch || !enabled || !QXUtils::isVisibleInParent(this)) return false;
    if (_content->containsTouchLocation(touch)) {
        // The content handles it while showing. While closing it is disabled
        // but still on screen: the touch is taken here, so it cannot reach
        // what lies under the leaving pop-up; it is no click.
        if (_content->isEnabled()) return false;
        maybeClick = false;
        return true;
    }
    // A possible click, measured from here like any framework node's.
    touchBeganLocation = lastTouchLocation = directionChangeLocation = touch->getLocation();
    touchBeganPoint = lastTouchPoint = parentPointOf(touch);
    touchBeganTime = QXUtils::millisecond();
    maybeClick = true;
    return true;
}
