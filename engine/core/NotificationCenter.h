// Named notifications with an optional object, delivered synchronously on the
// main thread to observers in the order they were added.
//
// Adding the same target and name twice keeps one observer. An observer added
// during a post is not called by it; one removed during a post is not called
// after its removal. Targets are held weakly: a destroyed object stops being
// an observer, and a target is kept alive while its own observer runs.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Runtime.h"

namespace eng {

class NotificationCenter {
public:
    static NotificationCenter& instance();

    template <class T>
    void addObserver(T* target, void (T::*fn)(Ref*), const std::string& name) {
        addObserverFunction(target, [target, fn](Ref* object) { (target->*fn)(object); }, name);
    }
    void addObserverFunction(Ref* target, std::function<void(Ref*)> fn, const std::string& name);
    void removeObserver(Ref* target, const std::string& name);
    void removeAllObservers(Ref* target);
    void postNotification(const std::string& name, Ref* object = nullptr);
    std::size_t observerCount(const std::string& name) const;
    // Every live observer, of any name.
    std::size_t observerCount() const;

private:
    template <class>
    friend class RuntimeSlot;
    NotificationCenter();
    struct Observer {
        WeakRef<Ref> target;  // null for a function observer without target
        std::string name;
        std::function<void(Ref*)> fn;
        bool removed = false;
        bool live() const { return !removed && !target.expired(); }
    };
    void sweep();
    std::vector<std::unique_ptr<Observer>> _observers;
    int _posting = 0;
};

}  // namespace eng
