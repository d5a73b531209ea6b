// Back and menu keys, delivered to every enabled handler in order of
// enabling. Changes during a delivery take effect for the next press.
#pragma once

#include <cstddef>
#include <vector>

namespace eng {

class KeyHandler {
public:
    virtual ~KeyHandler() = default;
    virtual void onBackKey() {}
    virtual void onMenuKey() {}
};

enum class Key { Back, Menu };

class KeyDispatcher {
public:
    void addHandler(KeyHandler* handler);
    void removeHandler(KeyHandler* handler);
    bool isRegistered(const KeyHandler* handler) const;
    void dispatch(Key key);
    std::size_t handlerCount() const { return _handlers.size(); }

private:
    std::vector<KeyHandler*> _handlers;
};

}  // namespace eng
