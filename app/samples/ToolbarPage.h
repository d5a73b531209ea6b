// The samples' page of the toolbar and the popup menu: two menus as the game
// builds them, one under the catalogue's bar at the top left (home to the
// right, music and camera downwards) and one in the bottom right corner
// (camera and home to the left, more games upwards), so each folds out
// towards the middle. The music button mutes music and sounds together; the
// back key clicks "home", the menu key asks the host whether to quit. A cat
// in the middle answers every button.
//
// Script keys: popup-main, popup-home, popup-music, popup-camera,
// corner-main, corner-camera, corner-home, corner-more.
#pragma once

#include "app/samples/WidgetSamplePage.h"

class QXSkeletonAnimation;
class VNPopupMenu;

namespace tpsamples {

class ToolbarPage final : public WidgetSamplePage {
public:
    static ToolbarPage* create();
    bool init() override;

    VNPopupMenu* menu() const { return _menu; }
    VNPopupMenu* cornerMenu() const { return _corner; }

private:
    VNPopupMenu* makeMenu(eng::Vec2 at, const char* keyPrefix, const std::vector<std::pair<int, const char*>>& row,
                          const std::vector<std::pair<int, const char*>>& column, SEL_QXEventNodeHandler handler);
    void onMenuButton(eng::Node* sender);
    void onCornerButton(eng::Node* sender);
    void cat(const char* motion);

    VNPopupMenu* _menu = nullptr;    // children, owned by the tree
    VNPopupMenu* _corner = nullptr;
    QXSkeletonAnimation* _cat = nullptr;
};

}  // namespace tpsamples
