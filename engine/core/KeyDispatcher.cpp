#include "engine/core/KeyDispatcher.h"

#include <algorithm>

#include "engine/base/Ref.h"

namespace eng {

void KeyDispatcher::addHandler(KeyHandler* handler) {
    if (!handler || isRegistered(handler)) return;
    _handlers.push_back(handler);
}

void KeyDispatcher::removeHandler(KeyHandler* handler) {
    auto it = std::find(_handlers.begin(), _handlers.end(), handler);
    if (it == _handlers.end()) return;
    _handlers.erase(it);
}

bool KeyDispatcher::isRegistered(const KeyHandler* handler) const {
    return std::find(_handlers.begin(), _handlers.end(), handler) != _handlers.end();
}

void KeyDispatcher::dispatch(Key key) {
    // The press goes to the handlers enabled when it arrived: additions and
    // removals made while it is delivered count from the next press on. The
    // handlers are kept alive for the whole delivery.
    const std::vector<KeyHandler*> snapshot = _handlers;
    std::vector<RefPtr<Ref>> keep;
    for (KeyHandler* h : snapshot) keep.emplace_back(dynamic_cast<Ref*>(h));
    for (KeyHandler* h : snapshot) {
        if (key == Key::Back) {
            h->onBackKey();
        } else {
            h->onMenuKey();
        }
    }
}

}  // namespace eng
