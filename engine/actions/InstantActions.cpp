/*
 * Actions that do their whole work in one run call, either changing the target node or calling a
 * function. Both public forms of CallFunc here go through createRetaining and end up as one
 * function taking a node.
 */
#include "engine/actions/InstantActions.h"

#include "engine/base/Ref.h"
#include "engine/core/Node.h"

namespace eng {

Show* Show::create() {
    auto* a = new Show();
    a->autorelease();
    return a;
}

void Show::run() {
    if (_target) _target->setVisible(true);
}

Hide* Hide::create() {
    auto* a = new Hide();
    a->autorelease();
    return a;
}

void Hide::run() {
    if (_target) _target->setVisible(false);
}

Place* Place::create(Vec2 position) {
    auto* a = new Place(position);
    a->autorelease();
    return a;
}

void Place::run() {
    if (_target) _target->setPosition(_position);
}

CallFunc* CallFunc::create(std::function<void()> fn) {
    // The wrapper itself is never empty, so run's check cannot catch an empty fn and it is tested
    // here.
    return createRetaining(nullptr, [fn = std::move(fn)](Node*) {
        if (fn) fn();
    });
}

CallFunc* CallFunc::createWithNode(std::function<void(Node*)> fn) { return createRetaining(nullptr, std::move(fn)); }

CallFunc* CallFunc::createRetaining(Ref* target, std::function<void(Node*)> fn) {
    auto* a = new CallFunc();
    a->_fn = std::move(fn);
    a->_retained = target;
    // The callback may hold only a raw pointer to target, so this reference lasts until the
    // destructor.
    if (target) target->retain();
    a->autorelease();
    return a;
}

CallFunc::~CallFunc() {
    if (_retained) _retained->release();
}

void CallFunc::run() {
    if (!_fn) return;
    // Keep ourselves alive: the call may stop and drop this very action.
    RefPtr<CallFunc> self(this);
    // The call may also drop the node.
    RefPtr<Node> node(_target);
    _fn(_target);
}

}  // namespace eng
