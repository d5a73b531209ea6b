/*
 * Opens and closes a popup by moving items between the main button's position and computed points.
 * The two lists hold tags rather than nodes, and every operation looks the nodes up afresh, so
 * main button and items have to be added before the lists are set if they are to start folded.
 * Taps arrive at onMenuClick, which toggles and then hands the click to the base class; openMenu
 * and closeMenu share the same internal steps. The _opened flag decides which way a toggle goes
 * and which picture refreshMainItem loads, so it is changed before that call.
 */
#include "widgets/toolbar/VNPopupMenu.h"

#include <algorithm>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/Ease.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "framework/QXActionRemove.h"
#include "framework/QXSprite.h"

namespace {

constexpr const char* kTag = "QXUtils";

// A null pointer or a count of zero or less gives an empty list, so the setters still mark their
// list as set and the count getters return 0 without logging.
std::vector<int> tagList(const int* tags, int count) {
    if (!tags || count <= 0) return {};
    return std::vector<int>(tags, tags + count);
}

}  // namespace

VNPopupMenu* VNPopupMenu::create(eng::Ref* target, SEL_VNMenuHandler method) {
    auto* menu = new VNPopupMenu();
    if (!menu->init(target, method)) {
        delete menu;
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

// ---- structure --------------------------------------------------------------------------------

void VNPopupMenu::setMainItemTag(int tag) {
    // Stored before folding, because fold finds the main button through this tag and gathers the
    // items at the new button's position.
    _mainItemTag = tag;
    if (_horizontalTags) fold(*_horizontalTags, false);
    if (_verticalTags) fold(*_verticalTags, false);
}

void VNPopupMenu::setHorizontalItemTags(const int* tags, int count) {
    _horizontalTags = tagList(tags, count);
    fold(*_horizontalTags, false);
}

void VNPopupMenu::setVerticalItemTags(const int* tags, int count) {
    _verticalTags = tagList(tags, count);
    fold(*_verticalTags, false);
}

int VNPopupMenu::getHorizontalItemCount() const {
    if (!_horizontalTags) {
        ENG_LOGD(kTag, "%s: %s", "getHorizontalItemCount", "no horizontal items set");
        return 0;
    }
    return static_cast<int>(_horizontalTags->size());
}

int VNPopupMenu::getVerticalItemCount() const {
    if (!_verticalTags) {
        ENG_LOGD(kTag, "%s: %s", "getVerticalItemCount", "no vertical items set");
        return 0;
    }
    return static_cast<int>(_verticalTags->size());
}

// ---- layout -----------------------------------------------------------------------------------

eng::Vec2 VNPopupMenu::horizontalStep(eng::Node* main) const {
    const float width = eng::Director::instance().getWinSize().width;
    const float step = main->getBoundingBox().size.width + static_cast<float>(_buttonSpace);
    // The comparison is strict, so a button exactly at the centre opens to the right. In a window
    // 800 wide, a main button at x = 700 with a box 60 wide and space 10 gives -70: the items land
    // at 630, 560 and so on.
    return {main->getPositionX() > width * 0.5f ? -step : step, 0.0f};
}

eng::Vec2 VNPopupMenu::verticalStep(eng::Node* main) const {
    const float height = eng::Director::instance().getWinSize().height;
    const float step = main->getBoundingBox().size.height + static_cast<float>(_buttonSpace);
    // With a window 480 high and a main button at y = 40, a box 60 high and space 10 give +70, so
    // the column climbs through 110 and 180.
    return {0.0f, main->getPositionY() > height * 0.5f ? -step : step};
}

void VNPopupMenu::unfold(const std::vector<int>& tags, eng::Vec2 step, bool animated) {
    eng::Node* main = mainItem();
    if (!main) return;
    eng::Vec2 point = main->getPosition();
    for (int tag : tags) {
        eng::Node* item = getItemByTag(tag);
        if (!item) continue;
        // Advanced only after the item is found, so a missing tag leaves no gap in the row.
        point += step;
        if (animated) {
            // Ends a fold still in progress; otherwise its closing Hide would make the item vanish
            // after it had been opened again.
            item->stopAllActions();
            // Show comes first in the sequence so that the slide itself is visible; the back-out
            // easing runs a little past the point before settling on it.
            item->runAction(eng::Sequence::create(
                {eng::Show::create(),
                 eng::EaseAction::create(eng::MoveTo::create(kFoldDuration, point), eng::EaseType::BackOut)}));
        } else {
            item->setVisible(true);
            item->setPosition(point);
        }
    }
}

void VNPopupMenu::fold(const std::vector<int>& tags, bool animated) {
    eng::Node* main = mainItem();
    if (!main) return;
    const eng::Vec2 home = main->getPosition();
    for (std::size_t i = 0; i < tags.size(); ++i) {
        eng::Node* item = getItemByTag(tags[i]);
        if (!item) continue;
        if (animated) {
            item->stopAllActions();
            // Hide comes last, so the item stays visible until it has reached the main button.
            item->runAction(eng::Sequence::create({eng::MoveTo::create(kFoldDuration, home), eng::Hide::create()}));
        } else {
            item->setVisible(false);
            item->setPosition(home);
            // Puts each item below the main button and below the one before it: with the main
            // button at z-order 10, three tags get 9, 8 and 7. The index also counts missing tags,
            // which leave their number unused.
            item->setZOrder(main->getZOrder() - static_cast<int>(i + 1));
        }
    }
}

// ---- opening and closing -------------------------------------------------------------------

void VNPopupMenu::internalOpen() {
    eng::Node* main = mainItem();
    if (_opened || !main) return;
    _opened = true;
    // The steps are worked out at each opening, so a main button that has moved, or a changed
    // button space, takes effect the next time the menu opens.
    if (_horizontalTags) unfold(*_horizontalTags, horizontalStep(main), true);
    if (_verticalTags) unfold(*_verticalTags, verticalStep(main), true);
    refreshMainItem();
}

// Does not check _opened, so it can also run on a closed menu, where it gathers the items at the
// main button again.
void VNPopupMenu::internalClose(bool animated) {
    _opened = false;
    if (_horizontalTags) fold(*_horizontalTags, animated);
    if (_verticalTags) fold(*_verticalTags, animated);
    refreshMainItem();
}

void VNPopupMenu::toggleMenu() {
    if (_opened) internalClose(true);
    else internalOpen();
}

void VNPopupMenu::openMenu(bool notify) {
    eng::Node* main = mainItem();
    if (_opened || !main) return;
    toggleMenu();
    // Calls the base version by name, because the override in this class would see the main
    // button's tag and toggle the menu shut again.
    if (notify) VNToolbar::onMenuClick(main);
}

void VNPopupMenu::closeMenu(bool notify, bool immediately) {
    // An immediate close goes ahead even on a closed menu, snapping the items into place and, with
    // notify, telling the owner as well.
    if (!_opened && !immediately) return;
    internalClose(!immediately);
    if (notify) {
        if (eng::Node* main = mainItem()) VNToolbar::onMenuClick(main);
    }
}

void VNPopupMenu::onMenuClick(eng::Node* sender) {
    // Toggles before passing the click on, so the owner's callback already sees the new isOpened
    // state.
    if (sender && sender->getTag() == _mainItemTag) toggleMenu();
    VNToolbar::onMenuClick(sender);
}

void VNPopupMenu::refreshMainItem() {
    // The cast gives null for a missing main button as well as for an image menu item, and neither
    // has its picture changed here.
    auto* sprite = dynamic_cast<QXSprite*>(mainItem());
    if (!sprite) return;
    if (_opened) sprite->loadSpriteTextureAddSuffix(kOpenedSuffix, kOpenedText, false);
    else sprite->loadSpriteTextureRemoveSuffix(kOpenedSuffix, false);
}

void VNPopupMenu::removeItem(int tag) {
    eng::Node* item = getItemByTag(tag);
    if (!item) return;
    if (_opened) {
        closeMenu(true, false);
        // Started after closeMenu, since the fold stops the item's running actions and would
        // cancel a removal queued earlier. The 0.5 s delay outlasts the 0.2 s fold.
        item->runAction(eng::Sequence::create({eng::DelayTime::create(kRemoveDelay), QXActionRemove::create()}));
    } else {
        item->removeFromParent();
    }
    // The tag leaves the lists only now, so that the closing fold above still includes the item.
    // Every occurrence is erased from both lists, and a list never set stays unset.
    for (auto* list : {&_horizontalTags, &_verticalTags}) {
        if (*list) (*list)->erase(std::remove((*list)->begin(), (*list)->end(), tag), (*list)->end());
    }
}
