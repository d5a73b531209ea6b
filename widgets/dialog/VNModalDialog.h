// VNModalDialog: turns any framework node (usually a layer built from a
// layout) into a modal pop-up.
//
// While showing, a black mask covers the whole window and fades to 150 of 255
// (300 a second, so in about half a second), the content pops in, and every
// touch outside the content is swallowed ahead of all other handlers
// (priority -99999); a tap there is reported as the dialog's click, the
// "click outside" callback. Touches inside the content go on to the content
// (swallowing at -127) and its children. close() disables the content at
// once, fades the mask out and hides the dialog 0.6 s later (removing it
// after 0.7 s when asked); a show() in between is ignored, and touches on the
// leaving content are swallowed without a click.
//
// Animation types: 1 pops in (0.5 -> 1.2 -> 0.8 -> 1 of the content's scale
// in 0.4 s) and out (-> 1.3 -> 0.1 in 0.4 s); 2 grows with a back-out in
// 0.5 s and leaves fading while shrinking to 0.5 with a back-in. Other types
// leave the content hidden at half its scale while the mask still fades.
//
// The content's node is a child of the dialog, so the dialog keeps it alive.
#pragma once

#include "engine/base/Ref.h"
#include "framework/QXLayer.h"

namespace eng {
class LayerColor;
}

enum VNModalDialogAnimationType {
    kVNModalDialogAnimationPop = 1,
    kVNModalDialogAnimationBack = 2,
};

class VNModalDialog : public QXLayer {
public:
    static constexpr int kTouchPriority = -99999;
    static constexpr int kContentTouchPriority = -127;
    static constexpr uint8_t kMaskOpacity = 150;
    static constexpr float kMaskFadePerSecond = 300.0f;
    static constexpr float kMaskTimerInterval = 0.01f;
    static constexpr float kHideDelay = 0.6f;
    static constexpr float kRemoveDelay = 0.7f;

    // Null when the content is null or the layer cannot be initialised.
    static VNModalDialog* create(QXBase* content);

    virtual void doShowAnimation(int type);
    virtual void doCloseAnimation(int type);
    virtual bool initWithContent(QXBase* content);
    // Claims (and, swallowing, keeps from everything below) every touch
    // outside the content while the dialog is visible and enabled, and while
    // closing also those on the content.
    bool touchBegan(eng::Touch* touch, void* event) override;
    virtual void show(VNModalDialogAnimationType type) { show(static_cast<int>(type)); }
    virtual void show(int type);
    virtual void close(bool remove);

    // From show until close (the content is enabled).
    bool isShowing();
    // The click handler of the dialog itself; it receives the dialog.
    void setOnClickOutside(eng::Ref* target, SEL_QXEventHandler method) { setOnClick(target, method); }
    void stopFadeTimer();

    QXBase* getContent() const { return _content; }
    eng::LayerColor* getMask() const { return _mask; }
    int getAnimationType() const { return _animationType; }

protected:
    VNModalDialog() = default;

private:
    void fadeInTick(float dt);
    void fadeOutTick(float dt);
    void setMaskOpacity(float opacity);
    void coverWindow();

    QXBase* _content = nullptr;            // its node is held by _contentNode and the tree
    eng::RefPtr<eng::Node> _contentNode;   // so a content taken out of the dialog stays valid
    eng::LayerColor* _mask = nullptr;      // the first child
    float _maskOpacity = 0.0f;             // unrounded, so the fade keeps its pace
    int _animationType = kVNModalDialogAnimationPop;
};
