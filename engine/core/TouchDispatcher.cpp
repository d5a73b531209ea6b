/*
 * Delivers touches to the one-touch handlers first, then passes what they did not swallow to the
 * all-touches handlers. A registration is an Entry in one of two lists, and removal only marks it;
 * collect() later erases marked entries, sorts both lists and releases the owners. A dispatch
 * walks raw Entry pointers, so the add and remove methods leave collect() to its end while
 * _dispatching is above zero. Claims tie a touch id to the handlers that accepted it at Began.
 */
#include "engine/core/TouchDispatcher.h"

#include <algorithm>

#include "engine/base/Ref.h"
#include "engine/core/Touch.h"

namespace eng {

namespace {

// The handler interfaces do not derive from Ref, so this casts across to the Ref part of the same
// object. A handler without one gives null; nothing is then retained, and it must be kept alive
// elsewhere until removed.
template <class H>
Ref* ownerOf(H* handler) {
    return dynamic_cast<Ref*>(handler);
}

}  // namespace

TouchDispatcher::~TouchDispatcher() {
    for (auto& e : _one) {
        if (!e->removed && e->owner) e->owner->release();
    }
    for (auto& e : _multi) {
        if (!e->removed && e->owner) e->owner->release();
    }
}

TouchDispatcher::Entry* TouchDispatcher::findOne(const TouchHandler* h) const {
    for (auto& e : _one) {
        if (!e->removed && e->one == h) return e.get();
    }
    return nullptr;
}

TouchDispatcher::Entry* TouchDispatcher::findMulti(const MultiTouchHandler* h) const {
    for (auto& e : _multi) {
        if (!e->removed && e->multi == h) return e.get();
    }
    return nullptr;
}

void TouchDispatcher::addTouchHandler(TouchHandler* handler, int priority, bool swallows) {
    if (!handler) return;
    // The old entry takes its claims with it, so the new one gets no further events for touches
    // already down. Its new sequence also moves it ahead of handlers of equal priority.
    if (Entry* old = findOne(handler)) markRemoved(old);
    auto e = std::make_unique<Entry>();
    e->one = handler;
    e->owner = ownerOf(handler);
    e->priority = priority;
    e->swallows = swallows;
    e->sequence = ++_sequence;
    // Retained before collect() releases the replaced entry's owner; the other order could drop
    // the last reference to the handler being added.
    if (e->owner) e->owner->retain();
    _one.push_back(std::move(e));
    _dirty = true;
    if (!_dispatching) collect();
}

void TouchDispatcher::addMultiTouchHandler(MultiTouchHandler* handler, int priority) {
    if (!handler) return;
    if (Entry* old = findMulti(handler)) markRemoved(old);
    auto e = std::make_unique<Entry>();
    e->multi = handler;
    e->owner = ownerOf(handler);
    e->priority = priority;
    e->sequence = ++_sequence;
    if (e->owner) e->owner->retain();
    _multi.push_back(std::move(e));
    _dirty = true;
    if (!_dispatching) collect();
}

// The entry stays in its list, because a running dispatch may still hold a pointer to it.
void TouchDispatcher::markRemoved(Entry* e) {
    e->removed = true;
    e->claims.clear();
    _dirty = true;
}

void TouchDispatcher::removeTouchHandler(TouchHandler* handler) {
    if (Entry* e = findOne(handler)) {
        markRemoved(e);
        if (!_dispatching) collect();
    }
}

void TouchDispatcher::removeMultiTouchHandler(MultiTouchHandler* handler) {
    if (Entry* e = findMulti(handler)) {
        markRemoved(e);
        if (!_dispatching) collect();
    }
}

void TouchDispatcher::removeAllHandlers() {
    for (auto& e : _one) {
        if (!e->removed) markRemoved(e.get());
    }
    for (auto& e : _multi) {
        if (!e->removed) markRemoved(e.get());
    }
    if (!_dispatching) collect();
}

// Claims survive the change. The order is only marked stale, and the next collect() outside a
// dispatch sorts it.
void TouchDispatcher::setPriority(TouchHandler* handler, int priority) {
    if (Entry* e = findOne(handler)) {
        e->priority = priority;
        _dirty = true;
    }
}

void TouchDispatcher::setPriority(MultiTouchHandler* handler, int priority) {
    if (Entry* e = findMulti(handler)) {
        e->priority = priority;
        _dirty = true;
    }
}

bool TouchDispatcher::isRegistered(const TouchHandler* handler) const { return findOne(handler) != nullptr; }
bool TouchDispatcher::isRegistered(const MultiTouchHandler* handler) const { return findMulti(handler) != nullptr; }

// An object registered in both kinds counts twice.
std::size_t TouchDispatcher::handlerCount() const {
    auto live = [](const auto& e) { return !e->removed; };
    return static_cast<std::size_t>(std::count_if(_one.begin(), _one.end(), live) +
                                    std::count_if(_multi.begin(), _multi.end(), live));
}

void TouchDispatcher::sortIfNeeded() {
    if (!_dirty || _dispatching) return;
    auto servedBefore = [](const std::unique_ptr<Entry>& a, const std::unique_ptr<Entry>& b) {
        // With A and B registered in that order at priority 0, sequences 1 and 2 put B first; a
        // handler at -1 goes before both.
        if (a->priority != b->priority) return a->priority < b->priority;
        return a->sequence > b->sequence;
    };
    std::stable_sort(_one.begin(), _one.end(), servedBefore);
    std::stable_sort(_multi.begin(), _multi.end(), servedBefore);
    _dirty = false;
}

void TouchDispatcher::collect() {
    std::vector<Ref*> owners;
    auto sweep = [&](std::vector<std::unique_ptr<Entry>>& list) {
        auto end = std::remove_if(list.begin(), list.end(), [&](const std::unique_ptr<Entry>& e) {
            if (e->removed && e->owner) owners.push_back(e->owner);
            return e->removed;
        });
        list.erase(end, list.end());
    };
    sweep(_one);
    sweep(_multi);
    sortIfNeeded();
    // Released last, when the lists are consistent again: a release may destroy a handler whose
    // destructor calls back into this dispatcher.
    for (Ref* owner : owners) owner->release();
}

void TouchDispatcher::dispatch(TouchPhase phase, const std::vector<Touch*>& touches) {
    if (!_enabled || touches.empty()) return;
    collect();
    ++_dispatching;

    // Snapshots: handlers added during this dispatch are not in them.
    std::vector<Entry*> one;
    // Each Entry is its own heap allocation, so these pointers survive the list growing when a
    // handler is added.
    one.reserve(_one.size());
    for (auto& e : _one) one.push_back(e.get());
    std::vector<Entry*> multi;
    multi.reserve(_multi.size());
    for (auto& e : _multi) multi.push_back(e.get());

    std::vector<Touch*> unswallowed;
    for (Touch* touch : touches) {
        RefPtr<Touch> keep(touch);
        const int id = touch->getId();
        bool swallowed = false;
        for (Entry* e : one) {
            if (e->removed) continue;
            if (phase == TouchPhase::Began) {
                // A handler removed during its own callback claims nothing, whatever it returned,
                // and the touch goes on to the next one.
                if (!e->one->onTouchBegan(touch) || e->removed) continue;
                e->claims.push_back(id);
                // If a swallowing handler at priority -1 claims touch 7, a handler at 0 is not
                // asked and holds no claim, so later phases of 7 pass it by too.
                if (e->swallows) {
                    swallowed = true;
                    break;
                }
                continue;
            }
            auto claim = std::find(e->claims.begin(), e->claims.end(), id);
            if (claim == e->claims.end()) continue;
            // Erased before the callback, which may remove the handler and clear its claims,
            // leaving this iterator invalid.
            if (phase != TouchPhase::Moved) e->claims.erase(claim);
            switch (phase) {
                case TouchPhase::Moved: e->one->onTouchMoved(touch); break;
                case TouchPhase::Ended: e->one->onTouchEnded(touch); break;
                case TouchPhase::Cancelled: e->one->onTouchCancelled(touch); break;
                case TouchPhase::Began: break;
            }
            if (e->swallows) {
                swallowed = true;
                break;
            }
        }
        if (!swallowed) unswallowed.push_back(touch);
    }

    if (!unswallowed.empty()) {
        for (Entry* e : multi) {
            if (e->removed) continue;
            switch (phase) {
                case TouchPhase::Began: e->multi->onTouchesBegan(unswallowed); break;
                case TouchPhase::Moved: e->multi->onTouchesMoved(unswallowed); break;
                case TouchPhase::Ended: e->multi->onTouchesEnded(unswallowed); break;
                case TouchPhase::Cancelled: e->multi->onTouchesCancelled(unswallowed); break;
            }
        }
    }

    --_dispatching;
    if (!_dispatching) collect();
}

}  // namespace eng
