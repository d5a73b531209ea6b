// The touch dispatcher: one-touch handlers with priority and swallowing, and
// all-touches handlers.
//
// One-touch handlers are served in ascending priority; at equal priority the
// most recently registered first. "Began" answers whether the handler claims
// the touch; a claimer that swallows keeps the touch from every later
// handler, one-touch and all-touches alike, for every phase. Moved, ended and
// cancelled go only to the handlers that claimed the touch, in the same
// order; ended and cancelled end the claim. All-touches handlers come after
// all one-touch handlers, in their own priority order, with the touches that
// nobody swallowed (empty sets are not delivered), in the platform's order.
//
// Registering a handler again in the same kind replaces its registration.
// Handlers added during a dispatch take part from the next dispatch on;
// handlers removed during a dispatch get no further callback and their owner
// stays alive until the dispatch ends. Handlers that are engine objects are
// retained while registered.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace eng {

class Ref;
class Touch;

class TouchHandler {
public:
    virtual ~TouchHandler() = default;
    virtual bool onTouchBegan(Touch* touch) = 0;
    virtual void onTouchMoved(Touch* touch) {}
    virtual void onTouchEnded(Touch* touch) {}
    virtual void onTouchCancelled(Touch* touch) {}
};

class MultiTouchHandler {
public:
    virtual ~MultiTouchHandler() = default;
    virtual void onTouchesBegan(const std::vector<Touch*>& touches) {}
    virtual void onTouchesMoved(const std::vector<Touch*>& touches) {}
    virtual void onTouchesEnded(const std::vector<Touch*>& touches) {}
    virtual void onTouchesCancelled(const std::vector<Touch*>& touches) {}
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class TouchDispatcher {
public:
    TouchDispatcher() = default;
    ~TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    void addTouchHandler(TouchHandler* handler, int priority, bool swallows);
    void addMultiTouchHandler(MultiTouchHandler* handler, int priority);
    void removeTouchHandler(TouchHandler* handler);
    void removeMultiTouchHandler(MultiTouchHandler* handler);
    void removeAllHandlers();
    // Takes effect for the next dispatch.
    void setPriority(TouchHandler* handler, int priority);
    void setPriority(MultiTouchHandler* handler, int priority);
    bool isRegistered(const TouchHandler* handler) const;
    bool isRegistered(const MultiTouchHandler* handler) const;
    std::size_t handlerCount() const;

    void dispatch(TouchPhase phase, const std::vector<Touch*>& touches);

    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

private:
    struct Entry {
        TouchHandler* one = nullptr;
        MultiTouchHandler* multi = nullptr;
        Ref* owner = nullptr;
        int priority = 0;
        bool swallows = false;
        uint64_t sequence = 0;
        bool removed = false;
        std::vector<int> claims;
    };

    Entry* findOne(const TouchHandler* h) const;
    Entry* findMulti(const MultiTouchHandler* h) const;
    void markRemoved(Entry* e);
    void sortIfNeeded();
    void collect();

    std::vector<std::unique_ptr<Entry>> _one;
    std::vector<std::unique_ptr<Entry>> _multi;
    uint64_t _sequence = 0;
    int _dispatching = 0;
    bool _dirty = false;
    bool _enabled = true;
};

}  // namespace eng
