#include "engine/core/NotificationCenter.h"

#include <algorithm>
#include <memory>

namespace eng {

namespace {
// Below the director: nodes the director lets go of may still remove their observers.
RuntimeSlot<NotificationCenter> g_center("NotificationCenter", RuntimeRank::kCore);
}  // namespace

NotificationCenter& NotificationCenter::instance() { return g_center.get(); }

NotificationCenter::NotificationCenter() {
    setRefDestroyedHook(Ref::kWatchedByNotifications, [](Ref* dying) {
        if (NotificationCenter* center = g_center.find()) center->removeAllObservers(dying);
    });
}

void NotificationCenter::addObserverFunction(Ref* target, std::function<void(Ref*)> fn, const std::string& name) {
    for (auto& o : _observers) {
        if (!o->removed && o->target == target && o->name == name) return;
    }
    if (target) target->addWatchBit(Ref::kWatchedByNotifications);
    _observers.push_back(std::make_unique<Observer>(Observer{target, name, std::move(fn)}));
}

void NotificationCenter::removeObserver(Ref* target, const std::string& name) {
    for (auto& o : _observers) {
        if (o->target == target && o->name == name) o->removed = true;
    }
    if (!_posting) sweep();
}

void NotificationCenter::removeAllObservers(Ref* target) {
    for (auto& o : _observers) {
        if (o->target == target) o->removed = true;
    }
    if (!_posting) sweep();
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    ++_posting;
    const std::size_t count = _observers.size();
    for (std::size_t i = 0; i < count; ++i) {
        Observer* o = _observers[i].get();
        if (o->removed || o->name != name) continue;
        auto fn = o->fn;
        fn(object);
    }
    --_posting;
    if (!_posting) sweep();
}

std::size_t NotificationCenter::observerCount(const std::string& name) const {
    return static_cast<std::size_t>(std::count_if(_observers.begin(), _observers.end(), [&](const auto& o) {
        return !o->removed && o->name == name;
    }));
}

void NotificationCenter::sweep() {
    _observers.erase(std::remove_if(_observers.begin(), _observers.end(), [](const auto& o) { return o->removed; }),
                     _observers.end());
}

}  // namespace eng
