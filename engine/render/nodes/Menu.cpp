/*
 * Builds image buttons from child sprites and turns touches into presses on them. The menu
 * registers with the touch dispatcher on entering the scene, and began, moved and ended touches
 * use itemAt() to find the item under the finger. That item is held in _active; changing it calls
 * selected() and unselected(), which swap the visible sprite through showState(). A touch that
 * ends on the held item reaches activate() and its callback.
 */
#include "engine/render/nodes/Menu.h"

#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/render/nodes/Sprite.h"

namespace eng {

namespace {
// A node's own flag is not enough: a hidden ancestor hides it too, so the whole parent chain is
// checked.
bool visibleUpToScene(const Node* node) {
    for (; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    return true;
}
}  // namespace

// --- MenuItemImage ---

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, Callback callback) {
    auto* item = new MenuItemImage();
    if (item->initWith(normal, selected, disabled, std::move(callback))) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

bool MenuItemImage::initWith(const std::string& normal, const std::string& selected, const std::string& disabled,
                             Callback callback) {
    if (!Node::init()) return false;
    Sprite* image = Sprite::create(normal);
    if (!image) return false;
    setAnchorPoint({0.5f, 0.5f});
    setNormalImage(image);
    if (!selected.empty()) {
        _selectedImage = Sprite::create(selected);
        // A selected or disabled image that fails to load is not an error: the pointer stays null
        // and showState() falls back to the normal image.
        if (_selectedImage) {
            _selectedImage->setAnchorPoint({0, 0});
            addChild(_selectedImage);
        }
    }
    if (!disabled.empty()) {
        _disabledImage = Sprite::create(disabled);
        if (_disabledImage) {
            _disabledImage->setAnchorPoint({0, 0});
            addChild(_disabledImage);
        }
    }
    _callback = std::move(callback);
    showState();
    return true;
}

MenuItemImage::~MenuItemImage() {
    if (_target) _target->release();
}

void MenuItemImage::setTarget(Ref* target, Callback callback) {
    // Retained before the old target is released, so setting the same target again cannot free it
    // in between.
    if (target) target->retain();
    if (_target) _target->release();
    _target = target;
    _callback = std::move(callback);
}

void MenuItemImage::setNormalImage(Sprite* image) {
    if (_normal) removeChild(_normal, true);
    _normal = image;
    if (!image) return;
    image->setAnchorPoint({0, 0});
    image->setPosition(0, 0);
    addChild(image);
    // The item takes the image's size, which is also the area itemAt() tests for touches.
    setContentSize(image->getContentSize());
    showState();
}

// Shows one image at a time. Disabled wins over selected, and a state without its own image shows
// the normal one. _selected is kept while disabled, so enabling the item again brings the selected
// look back.
void MenuItemImage::showState() {
    const bool showSelected = _enabled && _selected && _selectedImage;
    const bool showDisabled = !_enabled && _disabledImage;
    if (_normal) _normal->setVisible(!showSelected && !showDisabled);
    if (_selectedImage) _selectedImage->setVisible(showSelected);
    if (_disabledImage) _disabledImage->setVisible(showDisabled);
}

void MenuItemImage::setEnabled(bool enabled) {
    _enabled = enabled;
    showState();
}

void MenuItemImage::selected() {
    _selected = true;
    showState();
}

void MenuItemImage::unselected() {
    _selected = false;
    showState();
}

void MenuItemImage::activate() {
    if (!_enabled || !_callback) return;
    // The callback may remove this item from its menu; the extra reference and the copied callback
    // keep both alive until the call returns.
    RefPtr<MenuItemImage> keep(this);
    auto callback = _callback;
    callback(this);
}

// --- Menu ---

Menu* Menu::create() {
    auto* menu = new Menu();
    if (menu->init()) {
        menu->autorelease();
        return menu;
    }
    delete menu;
    return nullptr;
}

bool Menu::init() {
    if (!Node::init()) return false;
    // The window size does not limit touches, since itemAt() tests only the items' own boxes.
    setContentSize(Director::instance().getWinSize());
    setAnchorPoint({0.5f, 0.5f});
    _ignoreAnchor = true;
    return true;
}

void Menu::setTouchPriority(int priority) {
    _priority = priority;
    // Outside the running scene the value is only stored; onEnter() registers with it.
    if (_running) Director::instance().getTouchDispatcher().setPriority(static_cast<TouchHandler*>(this), priority);
}

MenuItemImage* Menu::getItemByTag(int tag) const { return dynamic_cast<MenuItemImage*>(getChildByTag(tag)); }

void Menu::onEnter() {
    Director::instance().getTouchDispatcher().addTouchHandler(this, _priority, true);
    Node::onEnter();
}

void Menu::onExit() {
    Director::instance().getTouchDispatcher().removeTouchHandler(this);
    // The handler is gone by now, so no later touch event would clear the selected look.
    if (_active) _active->unselected();
    _active.reset();
    Node::onExit();
}

MenuItemImage* Menu::itemAt(Touch* touch) const {
    // Topmost first: the last child drawn is the one seen.
    for (auto it = _children.rbegin(); it != _children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItemImage*>(*it);
        // A disabled or hidden item is passed over rather than ending the search, so an item
        // beneath it can still be hit.
        if (!item || !item->isEnabled() || !visibleUpToScene(item)) continue;
        const Vec2 p = item->convertTouchToNodeSpace(touch);
        if (Rect({0, 0}, item->getContentSize()).containsPoint(p)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
    if (_active || !visibleUpToScene(this)) return false;
    _active = itemAt(touch);
    if (!_active) return false;
    _active->selected();
    return true;
}

// Sliding off every item leaves _active null while the touch goes on, and sliding onto any enabled
// item selects that one.
void Menu::onTouchMoved(Touch* touch) {
    MenuItemImage* over = itemAt(touch);
    if (over == _active.get()) return;
    if (_active) _active->unselected();
    _active = over;
    if (_active) _active->selected();
}

void Menu::onTouchEnded(Touch* touch) {
    RefPtr<MenuItemImage> item = _active;
    _active.reset();
    if (!item) return;
    item->unselected();
    // Tested again because the item may have been disabled or hidden since the last move.
    // Activation comes last, with _active already cleared, so a callback that takes the menu out
    // of the scene finds no held item.
    if (itemAt(touch) == item.get()) item->activate();
}

void Menu::onTouchCancelled(Touch*) {
    if (_active) _active->unselected();
    _active.reset();
}

}  // namespace eng
