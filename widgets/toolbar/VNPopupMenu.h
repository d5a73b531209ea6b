// VNPopupMenu: a toolbar whose buttons fold out of one main button.
//
// Tapping the main button (tag 3101 unless set otherwise) slides a row of
// buttons out horizontally and a column out vertically, each towards the
// centre of the screen, and tapping it again folds them back under it. With
// the main button at (mx, my), its bounding box (bw, bh) and the window
// (W, H), the row steps by bw + button space (to the left when mx > W / 2)
// and the column by bh + button space (downwards when my > H / 2); an item
// that does not exist takes no step. Unfolding moves in 0.2 s with a back-out
// easing; folding moves back in 0.2 s and hides; folded at once, the items
// lie hidden under the main button in list order.
//
// The main button shows its "_opened" picture while the menu is open
// (button/menu.png and button/menu_opened.png) when it is a framework
// sprite. Operations on a missing main button or missing items do nothing.
#pragma once

#include <optional>
#include <vector>

#include "widgets/toolbar/VNToolbar.h"

class VNPopupMenu : public VNToolbar {
public:
    static constexpr int kDefaultButtonSpace = 10;
    static constexpr float kFoldDuration = 0.2f;
    // An item removed while the menu is open goes once the fold is done.
    static constexpr float kRemoveDelay = 0.5f;
    static constexpr const char* kOpenedSuffix = "_";
    static constexpr const char* kOpenedText = "opened";

    static VNPopupMenu* create(eng::Ref* target, SEL_VNMenuHandler method);

    // Each of these folds the buttons it concerns in at once.
    void setMainItemTag(int tag);
    int getMainItemTag() const { return _mainItemTag; }
    void setHorizontalItemTags(const int* tags, int count);
    void setHorizontalItemTags(const std::vector<int>& tags) { setHorizontalItemTags(tags.data(), int(tags.size())); }
    void setVerticalItemTags(const int* tags, int count);
    void setVerticalItemTags(const std::vector<int>& tags) { setVerticalItemTags(tags.data(), int(tags.size())); }
    // The sizes of the lists; 0 (with a log line) for a list never set.
    int getHorizontalItemCount() const;
    int getVerticalItemCount() const;

    // notify: the owner hears it as a click of the main button.
    void openMenu(bool notify);
    void closeMenu(bool notify, bool immediately);
    void toggleMenu();
    bool isOpened() const { return _opened; }

    int getButtonSpace() const { return _buttonSpace; }
    void setButtonSpace(int space) { _buttonSpace = space; }

    // Folds an open menu first (notifying the owner) and removes the item
    // when the fold is done; a closed menu loses it at once.
    void removeItem(int tag);
    void refreshMainItem();

    void onMenuClick(eng::Node* sender) override;

protected:
    VNPopupMenu() = default;

private:
    eng::Node* mainItem() const { return getItemByTag(_mainItemTag); }
    eng::Vec2 horizontalStep(eng::Node* main) const;
    eng::Vec2 verticalStep(eng::Node* main) const;
    void unfold(const std::vector<int>& tags, eng::Vec2 step, bool animated);
    void fold(const std::vector<int>& tags, bool animated);
    void internalOpen();
    void internalClose(bool animated);

    int _mainItemTag = kMainItemTag;
    std::optional<std::vector<int>> _horizontalTags;
    std::optional<std::vector<int>> _verticalTags;
    bool _opened = false;
    int _buttonSpace = kDefaultButtonSpace;
};
