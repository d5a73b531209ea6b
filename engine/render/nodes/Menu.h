// A menu: a node holding image menu items, with one swallowing one-touch
// handler (registered while the menu is in the running scene).
//
// A touch that lands on an enabled, visible item is claimed; the item shows
// its selected image while the finger is over it and is activated when the
// touch ends over it. Items are found by tag like any child.
//
// Only this much: no keyboard focus, no item kinds other than images.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/TouchDispatcher.h"

namespace eng {

class Sprite;

class MenuItemImage : public Node {
public:
    using Callback = std::function<void(MenuItemImage*)>;

    // Null when the normal image cannot be loaded; empty selected or disabled
    // names mean "use the normal image".
    static MenuItemImage* create(const std::string& normal, const std::string& selected, const std::string& disabled,
                                 Callback callback);
    // Activation calls target->fn(item); the item keeps the target alive.
    template <class T>
    static MenuItemImage* create(const std::string& normal, const std::string& selected, const std::string& disabled,
                                 T* target, void (T::*fn)(Ref*)) {
        MenuItemImage* item = create(normal, selected, disabled, nullptr);
        if (item) item->setTarget(target, [target, fn](MenuItemImage* i) { (target->*fn)(i); });
        return item;
    }
    ~MenuItemImage() override;

    void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    void selected();
    void unselected();
    bool isSelected() const { return _selected; }
    void activate();

    Sprite* getNormalImage() const { return _normal; }
    void setNormalImage(Sprite* image);

private:
    MenuItemImage() = default;
    bool initWith(const std::string& normal, const std::string& selected, const std::string& disabled,
                  Callback callback);
    void setTarget(Ref* target, Callback callback);
    void showState();

    Sprite* _normal = nullptr;
    Sprite* _selectedImage = nullptr;
    Sprite* _disabledImage = nullptr;
    Callback _callback;
    Ref* _target = nullptr;
    bool _enabled = true;
    bool _selected = false;
};

class Menu : public Node, public TouchHandler {
public:
    static Menu* create();
    bool init() override;

    void setTouchPriority(int priority);
    int getTouchPriority() const { return _priority; }
    MenuItemImage* getItemByTag(int tag) const;

    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

private:
    Menu() = default;
    MenuItemImage* itemAt(Touch* touch) const;

    int _priority = -128;
    RefPtr<MenuItemImage> _active;  // the item under a held touch, kept alive while held
};

}  // namespace eng
