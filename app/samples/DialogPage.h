// The samples' page of the modal dialog: two buttons open the game's "Leave
// the game?" pop-up in a modal dialog, one popping in (animation type 1),
// one growing (type 2). While it shows, the mask darkens the fair and a bear
// under it that counts every tap that reaches it hears nothing; "ok" and
// "no" close the pop-up, and so does a tap outside it.
//
// Script keys: dialog-pop, dialog-grow, dialog-ok, dialog-no, bear, and
// dialog itself (visible from show until it has closed).
#pragma once

#include "app/samples/WidgetSamplePage.h"

class QXLayerJson;
class QXSkeletonAnimation;
class VNModalDialog;

namespace tpsamples {

class DialogPage final : public WidgetSamplePage {
public:
    static DialogPage* create();
    bool init() override;

    VNModalDialog* dialog() const { return _dialog; }
    int bearTaps() const { return _bearTaps; }

private:
    void addOpener(const char* picture, const char* caption, float x, int type, const char* key);
    void onOpen(eng::Node* node, void* data);
    void onPopupButton(eng::Node* node, void* data);
    void onOutside(eng::Node* node, void* data);
    void onBear(eng::Node* node, void* data);

    VNModalDialog* _dialog = nullptr;  // children, owned by the tree
    QXSkeletonAnimation* _bear = nullptr;
    int _bearTaps = 0;
};

}  // namespace tpsamples
