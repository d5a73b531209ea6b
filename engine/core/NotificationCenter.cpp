/*
 * Keeps a list of observers and calls the matching ones when a name is posted. Removal only marks
 * an entry; sweep erases marked entries and those whose target has died, once no post is running.
 * _posting counts nested posts to guard this, so indexes in a running loop stay valid.
 */
#include "engine/core/NotificationCenter.h"

#include <algorithm>
#include <memory>

#include "engine/base/LiveCounts.h"

namespace eng {

namespace {
// Below the director: nodes the director lets go of may still remove their observers.
RuntimeSlot<NotificationCenter> g_center("NotificationCenter", RuntimeRank::kCore);
LiveCounter g_observers("observers", RuntimeRank::kCore + 6, [] {
    NotificationCenter* center = g_center.find();
    return center ? static_cast<long long>(center->observerCount()) : 0LL;
});
}  // namespace

NotificationCenter& NotificationCenter::instance() { return g_center.get(); }

NotificationCenter::NotificationCenter() = default;

void NotificationCenter::addObserverFunction(Ref* target, std::function<void(Ref*)> fn, const std::string& name) {
    // A duplicate keeps the first function and drops the new one. Marked entries do not count, so
    // a target removed during a post can be added again at once.
    for (auto& o : _observers) {
        if (o->live() && o->target.get() == target && o->name == name) return;
    }
    _observers.push_back(std::make_unique<Observer>(Observer{WeakRef<Ref>(target), name, std::move(fn)}));
}

void NotificationCenter::removeObserver(Ref* target, const std::string& name) {
    for (auto& o : _observers) {
        if (o->target.get() == target && o->name == name) o->removed = true;
    }
    if (!_posting) sweep();
}

void NotificationCenter::removeAllObservers(Ref* target) {
    for (auto& o : _observers) {
        if (o->target.get() == target) o->removed = true;
    }
    if (!_posting) sweep();
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    ++_posting;
    // Observers added by a callback land past this count.
    const std::size_t count = _observers.size();
    for (std::size_t i = 0; i < count; ++i) {
        Observer* o = _observers[i].get();
        if (!o->live() || o->name != name) continue;
        const RefPtr<Ref> keep = o->target.lock();  // alive through its own call
        auto fn = o->fn;
        fn(object);
    }
    --_posting;
    // If a callback posts again, _posting goes from 1 to 2 and back to 1; only the outer post,
    // reaching 0, sweeps.
    if (!_posting) sweep();
}

std::size_t NotificationCenter::observerCount(const std::string& name) const {
    return static_cast<std::size_t>(std::count_if(_observers.begin(), _observers.end(), [&](const auto& o) {
        return o->live() && o->name == name;
    }));
}

std::size_t NotificationCenter::observerCount() const {
    return static_cast<std::size_t>(
        std::count_if(_observers.begin(), _observers.end(), [](const auto& o) { return o->live(); }));
}

void NotificationCenter::sweep() {
    _observers.erase(std::remove_if(_observers.begin(), _observers.end(), [](const auto& o) { return !o->live(); }),
                     _observers.end());
}

}  // namespace eng
