// Instant actions: show, hide, place, and calls of functions or member
// functions. Call actions keep their target object alive.
#pragma once

#include <functional>

#include "engine/core/Action.h"
#include "engine/math/Geometry.h"

namespace eng {

class Show : public InstantAction {
public:
    static Show* create();

protected:
    void run() override;
};

class Hide : public InstantAction {
public:
    static Hide* create();

protected:
    void run() override;
};

class Place : public InstantAction {
public:
    static Place* create(Vec2 position);

protected:
    explicit Place(Vec2 p) : _position(p) {}
    void run() override;
    Vec2 _position;
};

// Calls a function; the member-function forms retain their target object.
class CallFunc : public InstantAction {
public:
    static CallFunc* create(std::function<void()> fn);
    // With the node running the action.
    static CallFunc* createWithNode(std::function<void(Node*)> fn);

    template <class T>
    static CallFunc* create(T* target, void (T::*fn)()) {
        return createRetaining(target, [target, fn](Node*) { (target->*fn)(); });
    }
    template <class T>
    static CallFunc* create(T* target, void (T::*fn)(Node*)) {
        return createRetaining(target, [target, fn](Node* n) { (target->*fn)(n); });
    }
    template <class T>
    static CallFunc* create(T* target, void (T::*fn)(Node*, void*), void* data) {
        return createRetaining(target, [target, fn, data](Node* n) { (target->*fn)(n, data); });
    }

    ~CallFunc() override;

protected:
    static CallFunc* createRetaining(Ref* target, std::function<void(Node*)> fn);
    void run() override;

    std::function<void(Node*)> _fn;
    Ref* _retained = nullptr;
};

}  // namespace eng
