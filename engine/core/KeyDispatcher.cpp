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
    if (_dispatching) _removedDuringDispatch.push_back(handler);
}

bool KeyDispatcher::isRegistered(const KeyHandler* handler) const {
    return std::find(_handlers.begin(), _handlers.end(), handler) != _handlers.end();
}

void KeyDispatcher::dispatch(Key key) {
    const std::vector<KeyHandler*> snapshot = _handlers;
    std::vector<RefPtr<Ref>> keep;
    for (KeyHandler* h : snapshot) keep.emplace_back(dynamic_cast<Ref*>(h));
    _dispatching = true;
    for (KeyHandler* h : snapshot) {
        if (std::find(_removedDuringDispatch.begin(), _removedDuringDispatch.end(), h) != _removedDuringDispatch.end())
            continue;
        if (key == Key::Back) {
            h->onBackKey();
        } else {
            h->onMenuKey();
        }
    }
    _dispatching = false;
    _removedDuringDispatch.clear();
}

}  // namespace eng
