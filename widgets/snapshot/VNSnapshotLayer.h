// VNSnapshotLayer: a picture just taken of the screen (or read from a file)
// shown in the frame "snapshotBg.png", optionally after a camera flash, with
// a close button (tag 3104) and a row of share buttons under the photo.
//
// The layer only lays out and reports clicks: the owner's callback hears
// every button (the close button after the layer has hidden itself) and
// decides what it does; the picture stays the last screenshot, so a handler
// can save or send it. While visible the layer blocks every touch of the
// window (priority -127, swallowing); its buttons come first (the priority
// given to addButton, -128 in the game).
//
// Layout, window (W, H), visible area (VW, VH), picture tw x th pixels:
//   landscape (W >= H): the frame is as high as the visible area and as wide
//   as that height times the picture's aspect ratio, minus 20; the photo is
//   77.5 % of the visible height, its top margin 40 % of the free height;
//   portrait: the frame is as wide as the visible area, the photo 80 % of
//   the visible width with equal top and side margins.
//   The buttons sit midway between the photo's bottom and a line 34 frame
//   points above the frame's bottom: a single one at the photo's right edge,
//   several spread with equal gaps across the photo's width. A frame larger
//   than the visible area scales the whole layer down to fit.
//
// A button hidden before the layer first enters the scene stays hidden
// whenever the controls are shown. The flash (0.25 s fade, 0.3 s pause)
// hides and disables the controls until it is over; taps in that time reach
// no button and nothing below.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/Geometry.h"
#include "framework/QXLayer.h"

namespace eng {
class Sprite;
class Texture2D;
}  // namespace eng
class QXSprite;

// The owner callback: (the clicked button).
using SEL_VNSnapshotHandler = SEL_QXEventNodeHandler;

class VNSnapshotLayer : public QXLayer {
public:
    static constexpr int kCloseButtonTag = 3104;
    static constexpr int kTouchPriority = -127;
    static constexpr int kFlashZOrder = 10010;
    static constexpr float kFlashScale = 5.0f;
    static constexpr float kFlashFade = 0.25f;
    static constexpr float kFlashPause = 0.3f;
    static constexpr const char* kFrameImage = "snapshotBg.png";
    static constexpr const char* kFlashImage = "snapshotEffect.png";

    // Null when the layer or its frame picture cannot be made.
    static VNSnapshotLayer* create();
    bool init() override;

    void setOnButtonClick(eng::Ref* target, SEL_VNSnapshotHandler method);
    // A framework button; tag 3104 makes it the close button. The suffixes
    // go to setSelectedSpriteSuffix as they are ("_" and "selected":
    // name_selected.png while pressed) and must outlive the button; with
    // both given the button does not dim. Placed at (x, y) when either is
    // non-zero (show() places the buttons anyway). Null when the picture
    // cannot be loaded.
    QXSprite* addButton(const std::string& file, int tag, float scale, float x, float y, const char* selectedSuffix,
                        const char* disabledSuffix, int touchPriority);

    // Captures `node` inside `rect` (the visible area when empty) and shows it.
    void snapShow(eng::Node* node, const eng::Rect& rect, bool cameraEffect, bool fullResolution);
    void snapShow(eng::Node* node, bool cameraEffect, bool fullResolution);
    void snapShow(const std::string& file, bool cameraEffect);
    void show(eng::Texture2D* texture, bool cameraEffect);
    // notify: the owner hears the close button, as if it had been clicked.
    void hide(bool notify);
    void setControlVisibleEnabled(bool on);
    void playCameraEffect();
    void setScaleToHeight(float scale) { _scaleToHeight = scale; }
    void setScaleToWidth(float scale) { _scaleToWidth = scale; }
    float getScaleToHeight() const { return _scaleToHeight; }
    float getScaleToWidth() const { return _scaleToWidth; }

    eng::Sprite* getFrame() const { return _frame.get(); }
    eng::Sprite* getPhoto() const { return _photo.get(); }
    eng::Sprite* getFlash() const { return _flash.get(); }
    QXSprite* getCloseButton() const { return _closeButton.get(); }
    const std::vector<eng::RefPtr<QXSprite>>& getButtons() const { return _buttons; }

    void onEnter() override;
    // While the flash runs the layer is disabled but still swallows.
    bool touchBegan(eng::Touch* touch, void* event) override;

protected:
    VNSnapshotLayer() = default;

private:
    // What a button's userData2 records at the first scene entry.
    enum RecordedVisibility : intptr_t { kNotRecorded = 0, kRecordedVisible = 1, kRecordedHidden = 2 };

    void onButtonClick(eng::Node* node, void* data);
    void layOutButtons(const eng::Rect& frame, const eng::Rect& photo, float frameScaleY);
    void callOwner(eng::Node* button);

    float _scaleToWidth = 1.0f;
    float _scaleToHeight = 1.0f;
    // Children; held here too, so an owner that takes one out leaves nothing dangling.
    eng::RefPtr<eng::Sprite> _frame;
    eng::RefPtr<eng::Sprite> _photo;
    eng::RefPtr<eng::Sprite> _flash;
    eng::RefPtr<QXSprite> _closeButton;
    std::vector<eng::RefPtr<QXSprite>> _buttons;
    eng::WeakRef<eng::Ref> _target;
    SEL_VNSnapshotHandler _method = nullptr;
};
