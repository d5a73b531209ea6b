/*
 * Turns a captured or loaded texture into a framed picture with buttons, and passes clicks on to
 * an owner. Buttons are added first; the snapShow forms obtain a texture and end in show, which
 * sizes the frame, then the photo, then places the buttons from both. After that the controls
 * appear at once or when the flash sequence ends, through setControlVisibleEnabled either way.
 * Clicks come back through onButtonClick to the weakly held owner.
 */
#include "widgets/snapshot/VNSnapshotLayer.h"

#include <cstdint>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/render/Texture2D.h"
#include "engine/render/nodes/Sprite.h"
#include "framework/QXSprite.h"
#include "host/QXUtils.h"

namespace {

constexpr const char* kTag = "QXUtils";

// Frame points (before the frame's scale) of the fixed margins.
constexpr float kPortraitHeightTrim = 15.0f;    // off the frame's height
constexpr float kLandscapeWidthTrim = 20.0f;    // off the frame's width
constexpr float kPortraitSideMargin = 16.0f;
constexpr float kCloseSeatFromRight = 66.0f;    // landscape close button centre
constexpr float kCloseSeatFromTop = 42.0f;
constexpr float kCloseInsetPortrait = 5.0f;
constexpr float kButtonLineAboveBottom = 34.0f;
constexpr float kSingleButtonInset = 20.0f;     // from the photo's right edge
constexpr float kPortraitPhotoShare = 0.8f;     // of the visible width
constexpr float kLandscapePhotoShare = 0.775f;  // of the visible height
constexpr float kLandscapeTopShare = 0.4f;      // of the free height above the photo

}  // namespace

VNSnapshotLayer* VNSnapshotLayer::create() {
    auto* layer = new VNSnapshotLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool VNSnapshotLayer::init() {
    if (!QXLayer::init()) return false;
    const eng::Size window = eng::Director::instance().getWinSize();
    setClickAble(true);
    noClickMoveEffect();
    setTouchDelegateSwallows(true);
    setTouchDelegatePriority(kTouchPriority);
    setCustomizeTouchRect(eng::Rect(0, 0, window.width, window.height), false);
    // Starts hidden and disabled, so it takes no clicks until show makes it visible and
    // setControlVisibleEnabled turns it on.
    setVisible(false);
    setEnabled(false, true);

    _frame = eng::Sprite::create(kFrameImage);
    if (!_frame) {
        ENG_LOGD(kTag, "%s: %s", "VNSnapshotLayer", "the frame picture snapshotBg.png cannot be loaded");
        return false;
    }
    addChild(_frame.get());
    const eng::Size visible = eng::Director::instance().getVisibleSize();
    const eng::Size frame = _frame->getContentSize();
    // Factors that stretch the frame picture to the full visible width or height. show uses one of
    // them, depending on orientation, and the public setters can replace them before that.
    _scaleToWidth = visible.width / frame.width;
    _scaleToHeight = visible.height / frame.height;

    // Created empty; show gives it a texture, and the same sprite is reused for later pictures.
    _photo = eng::Sprite::create();
    if (!_photo) return false;
    addChild(_photo.get());
    return true;
}

void VNSnapshotLayer::setOnButtonClick(eng::Ref* target, SEL_VNSnapshotHandler method) {
    _target = target;
    _method = method;
}

QXSprite* VNSnapshotLayer::addButton(const std::string& file, int tag, float scale, float x, float y,
                                     const char* selectedSuffix, const char* disabledSuffix, int touchPriority) {
    QXSprite* button = QXSprite::create(file);
    if (!button) {
        ENG_LOGD(kTag, "%s: %s", "addButton", ("cannot load " + file).c_str());
        return nullptr;
    }
    button->setTag(tag);
    button->setScale(scale);
    button->setSelectedSpriteSuffix(selectedSuffix, disabledSuffix, false);
    button->setTouchDelegatePriority(touchPriority);
    button->setTouchDelegateSwallows(true);
    button->setClickAble(true);
    button->setOnClick(this, qxevent_selector(VNSnapshotLayer::onButtonClick));
    if (selectedSuffix && disabledSuffix) button->noClickMoveEffect();
    // Stays disabled until the controls are switched on, so a button added early cannot be clicked
    // before a picture is up.
    button->setEnabled(false, true);
    // The close button is kept out of the row, so layOutButtons neither counts nor moves it.
    if (tag == kCloseButtonTag) _closeButton = button;
    else _buttons.emplace_back(button);
    if (x != 0.0f || y != 0.0f) button->setPosition(x, y);
    addChild(button);
    return button;
}

void VNSnapshotLayer::onEnter() {
    QXLayer::onEnter();
    for (const eng::RefPtr<QXSprite>& button : _buttons) {
        // Recorded once only. hide and the flash make the buttons invisible, so reading the
        // visibility again on a later entry would mark them as hidden for good.
        if (reinterpret_cast<intptr_t>(button->getUserData2()) == kNotRecorded) {
            button->setUserData2(reinterpret_cast<void*>(button->isVisible() ? kRecordedVisible : kRecordedHidden));
        }
    }
}

// ---- showing ----------------------------------------------------------------------------------

void VNSnapshotLayer::snapShow(eng::Node* node, const eng::Rect& rect, bool cameraEffect, bool fullResolution) {
    // A null node is treated like a failed capture: the layer keeps whatever state and picture it
    // had.
    eng::Texture2D* texture = node ? QXUtils::captureScreen(node, rect, fullResolution) : nullptr;
    if (!texture) {
        ENG_LOGD(kTag, "%s: %s", "snapShow", "nothing was captured");
        return;
    }
    show(texture, cameraEffect);
}

void VNSnapshotLayer::snapShow(eng::Node* node, bool cameraEffect, bool fullResolution) {
    snapShow(node, eng::Rect(), cameraEffect, fullResolution);
}

void VNSnapshotLayer::snapShow(const std::string& file, bool cameraEffect) {
    eng::Texture2D* texture = QXUtils::captureScreenFromFile(file);
    if (!texture) {
        ENG_LOGD(kTag, "%s: %s", "snapShow", ("cannot load " + file).c_str());
        return;
    }
    show(texture, cameraEffect);
}

void VNSnapshotLayer::show(eng::Texture2D* texture, bool cameraEffect) {
    // Both pixel sizes are divisors below, so an empty texture is turned away before anything
    // changes.
    if (!texture || texture->pixelsWide() <= 0 || texture->pixelsHigh() <= 0) {
        ENG_LOGD(kTag, "%s: %s", "VNSnapshotLayer::show", "no picture to show");
        return;
    }
    const eng::Size window = eng::Director::instance().getWinSize();
    const eng::Size visible = eng::Director::instance().getVisibleSize();
    const float tw = static_cast<float>(texture->pixelsWide());
    const float th = static_cast<float>(texture->pixelsHigh());
    const bool portrait = window.height > window.width;

    _photo->initWithTexture(texture);

    // The frame fits the visible area along one side and the picture's
    // aspect ratio along the other.
    const eng::Size frameSize = _frame->getContentSize();
    float frameScaleX, frameScaleY;
    if (portrait) {
        frameScaleX = _scaleToWidth;
        // The frame width times its scale is the visible width, so a 720 x 1280 picture on a 720
        // wide area gives a height of 720 * 1280 / 720 - 15 = 1265. Dividing by the frame's own
        // height turns that into a scale.
        frameScaleY = (frameSize.width * _scaleToWidth * th / tw - kPortraitHeightTrim) / frameSize.height;
    } else {
        // The same with the axes swapped: a 1280 x 720 picture on a 720 high area gives a width of
        // 1280 - 20 = 1260.
        frameScaleX = (frameSize.height * _scaleToHeight * tw / th - kLandscapeWidthTrim) / frameSize.width;
        frameScaleY = _scaleToHeight;
    }
    _frame->setScaleX(frameScaleX);
    _frame->setScaleY(frameScaleY);
    _frame->setPosition(window.width * 0.5f, window.height * 0.5f);
    // Read after scaling and positioning, because the close button, photo and row are all placed
    // from this box.
    const eng::Rect frame = _frame->getBoundingBox();

    if (_closeButton) {
        if (portrait) {
            _closeButton->setAnchorPoint({1.0f, 1.0f});
            _closeButton->setPosition(frame.getMaxX() - kCloseInsetPortrait, frame.getMaxY());
        } else {
            _closeButton->setAnchorPoint({0.5f, 0.5f});
            // These offsets are multiplied by the frame's scale, so the button stays on the same
            // spot of the frame picture however it is stretched.
            _closeButton->setPosition(frame.getMaxX() - frameScaleX * kCloseSeatFromRight,
                                      frame.getMaxY() - frameScaleY * kCloseSeatFromTop);
        }
    }

    const float photoScale = portrait ? visible.width / tw * kPortraitPhotoShare
                                      : visible.height / th * kLandscapePhotoShare;
    _photo->setScale(photoScale);
    // Anchored at the top centre, so photoTop below is directly the y of the photo's upper edge.
    _photo->setAnchorPoint({0.5f, 1.0f});
    const eng::Size photoSize{_photo->getContentSize().width * photoScale,
                              _photo->getContentSize().height * photoScale};
    // Portrait reuses the side margin as the top margin: frame 720, scale 1 and photo 576 give
    // (720 - 16 - 576) / 2 = 64. In landscape a 720 high frame and a 558 high photo leave 162, of
    // which 40 % or 64.8 goes above.
    const float photoTop =
        portrait ? frame.getMaxY() - (frame.size.width - frameScaleX * kPortraitSideMargin - photoSize.width) * 0.5f
                 : frame.getMaxY() - (frame.size.height - photoSize.height) * kLandscapeTopShare;
    _photo->setPosition(window.width * 0.5f, photoTop);

    // Needs the photo's final scale and position, since its bounding box sets the row's height and
    // spread.
    layOutButtons(frame, _photo->getBoundingBox(), frameScaleY);

    // Scaled about the window's centre, so the frame stays centred.
    if (frame.size.width > visible.width) {
        // A wide picture in landscape gets here: 2000 x 1000 on a 1280 x 720 area makes a frame
        // 1420 wide, so the layer shrinks to about 0.9.
        setScale(visible.width / frame.size.width);
    } else if (frame.size.height > visible.height) {
        setScale(visible.height / frame.size.height);
    } else {
        setScale(1.0f);  // a smaller picture after a larger one
    }

    // The layer itself must be visible even during the flash, which is its child; only the other
    // controls are hidden then.
    setVisible(true);
    if (cameraEffect) playCameraEffect();
    else setControlVisibleEnabled(true);
}

void VNSnapshotLayer::layOutButtons(const eng::Rect& frame, const eng::Rect& photo, float frameScaleY) {
    if (_buttons.empty()) return;
    // With the photo's bottom at 97.2, the frame's bottom at 0 and scale 1, the line is 34 and the
    // row sits at 97.2 - 63.2 / 2 = 65.6.
    const float y = photo.getMinY() - (photo.getMinY() - (frame.getMinY() + frameScaleY * kButtonLineAboveBottom)) * 0.5f;
    auto widthOf = [](QXSprite* button) { return button->getContentSize().width * button->getScaleX(); };
    if (_buttons.size() == 1) {
        QXSprite* button = _buttons.front().get();
        button->setPosition(photo.getMaxX() - widthOf(button) * 0.5f - kSingleButtonInset, y);
        return;
    }
    float total = 0.0f;
    for (const eng::RefPtr<QXSprite>& button : _buttons) total += widthOf(button.get());
    // One gap more than there are buttons, so both ends get one too. Three buttons of 100 in a
    // 1000 wide photo leave gaps of 175 and centres at 225, 500 and 775 from its left edge.
    // Buttons wider in total than the photo make the gap negative and overlap.
    const float gap = (photo.size.width - total) / static_cast<float>(_buttons.size() + 1);
    float x = frame.getMinX() + (frame.size.width - photo.size.width) * 0.5f;
    for (const eng::RefPtr<QXSprite>& button : _buttons) {
        const float w = widthOf(button.get());
        x += gap + w * 0.5f;
        button->setPosition(x, y);
        x += w * 0.5f;
    }
}

// ---- controls ---------------------------------------------------------------------------------

void VNSnapshotLayer::setControlVisibleEnabled(bool on) {
    setEnabled(on, true);
    if (_closeButton) {
        _closeButton->setEnabled(on, true);
        _closeButton->setVisible(on);
    }
    for (const eng::RefPtr<QXSprite>& button : _buttons) {
        button->setEnabled(on, true);
        // A button not recorded yet counts as shown; only the hidden mark holds it back.
        const bool keptHidden = reinterpret_cast<intptr_t>(button->getUserData2()) == kRecordedHidden;
        button->setVisible(on && !keptHidden);
    }
    _frame->setVisible(on);
    _photo->setVisible(on);
}

void VNSnapshotLayer::playCameraEffect() {
    const eng::Size window = eng::Director::instance().getWinSize();
    if (!_flash) {
        _flash = eng::Sprite::create(kFlashImage);
        if (!_flash) {
            ENG_LOGD(kTag, "%s: %s", "playCameraEffect", "the flash picture snapshotEffect.png cannot be loaded");
            // Without a flash picture the controls appear straight away, otherwise the layer would
            // stay up with nothing to close it.
            setControlVisibleEnabled(true);
            return;
        }
        _flash->setPosition(window.width * 0.5f, window.height * 0.5f - getPositionY());
        _flash->setScale(kFlashScale);
        addChild(_flash.get(), kFlashZOrder);
    }
    setControlVisibleEnabled(false);
    // Stops an earlier flash that is still running, whose final callback would bring the controls
    // back in the middle of this one.
    _flash->stopAllActions();
    _flash->setVisible(true);
    _flash->setOpacity(255);
    // The callback runs 0.25 + 0.3 = 0.55 s later. A weak reference lets the layer be destroyed in
    // the meantime, and the callback then does nothing.
    eng::WeakRef<VNSnapshotLayer> self(this);
    _flash->runAction(eng::Sequence::create({eng::FadeOut::create(kFlashFade), eng::Hide::create(),
                                             eng::DelayTime::create(kFlashPause), eng::CallFunc::create([self] {
                                                 if (auto layer = self.lock()) layer->setControlVisibleEnabled(true);
                                             })}));
}

void VNSnapshotLayer::hide(bool notify) {
    setVisible(false);
    setControlVisibleEnabled(false);
    if (notify && _closeButton) callOwner(_closeButton.get());
}

// ---- clicks and touches -------------------------------------------------------------------------

void VNSnapshotLayer::onButtonClick(eng::Node* node, void*) {
    // Hides without notifying because callOwner follows for every button; passing true would call
    // the owner twice.
    if (node && node->getTag() == kCloseButtonTag) hide(false);
    callOwner(node);
}

void VNSnapshotLayer::callOwner(eng::Node* button) {
    // The locked reference keeps the owner alive during its own handler. With no owner, or no
    // method set, the click is dropped.
    if (auto owner = _target.lock(); owner && _method) (owner.get()->*_method)(button);
}

bool VNSnapshotLayer::touchBegan(eng::Touch* touch, void* event) {
    // Disabled while visible (the flash): the touch is taken and goes nowhere.
    if (touch && !enabled && QXUtils::isVisibleInParent(this) && containsTouchLocation(touch)) {
        // Cleared so that the release of this swallowed touch is not taken for a click.
        maybeClick = false;
        return true;
    }
    return QXLayer::touchBegan(touch, event);
}
