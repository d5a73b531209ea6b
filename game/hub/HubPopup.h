// HubPopup: the part of the shared modal dialog (VNModalDialog) the hub's
// pop-ups use, until the shared widgets are in the build: a seam of the hub's
// own, replaced by VNModalDialog when it lands. A full-window layer that
// holds one framework node as its content: show(1) darkens the window (a
// black mask fading to 150 of 255) and pops the content in (x1.2, x0.8, x1);
// close() pops it out and hides the dialog 0.6 s later. While it is visible
// every touch outside the content is swallowed at priority -99999, so
// nothing below the dialog reacts; the content takes its own touches.
//
// Not here: the click-outside callback, animation type 2. Replace with
// VNModalDialog once it lands.
#pragma once

#include "framework/QXLayer.h"

namespace eng {
class LayerColor;
}

class HubPopup : public QXLayer {
public:
    static constexpr int kMaskOpacity = 150;

    static HubPopup* create(QXBase* content);

    void show(int animationType);
    void close(bool remove);
    bool isShowing() const { return _showing; }

    bool touchBegan(eng::Touch* touch, void* event) override;
    // A swallowed touch has no further meaning.
    void touchMoved(eng::Touch*, void*) override {}
    void touchEnded(eng::Touch*, void*) override {}
    void touchCancelled(eng::Touch*, void*) override {}

private:
    HubPopup() = default;
    bool initWithContent(QXBase* content);
    void onFadeIn(float dt);
    void onFadeOut(float dt);

    QXBase* _content = nullptr;  // a child
    eng::LayerColor* _mask = nullptr;
    float _savedScale = 1.0f;
    float _maskOpacity = 0.0f;
    bool _showing = false;
};
