/*
 * Gives a node of the design size touch and key input. The enabled flags outlast leaving the
 * stage, while registration with the dispatchers lasts from onEnter() to onExit(); setters called
 * in between apply at once.
 */
#include "engine/core/Layer.h"

#include "engine/core/Director.h"

namespace eng {

Layer* Layer::create() {
    auto* l = new Layer();
    if (l->init()) {
        l->autorelease();
        return l;
    }
    // A failed init() comes before autorelease(), so no pool refers to the object and it can be
    // deleted directly.
    delete l;
    return nullptr;
}

bool Layer::init() {
    if (!Node::init()) return false;
    _ignoreAnchor = true;
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::instance().getWinSize());
    return true;
}

void Layer::registerWithTouchDispatcher() {
    Director::instance().getTouchDispatcher().addMultiTouchHandler(this, _touchPriority);
}

void Layer::unregisterWithTouchDispatcher() { Director::instance().getTouchDispatcher().removeMultiTouchHandler(this); }

void Layer::setTouchEnabled(bool enabled) {
    if (_touchEnabled == enabled) return;
    _touchEnabled = enabled;
    // Off stage just the flag changes; onEnter() registers from it later.
    if (!_running) return;
    if (enabled) {
        registerWithTouchDispatcher();
    } else {
        unregisterWithTouchDispatcher();
    }
}

void Layer::setTouchPriority(int priority) {
    _touchPriority = priority;
    // When not registered, storing the value is enough: registerWithTouchDispatcher() passes it
    // on.
    if (_running && _touchEnabled) Director::instance().getTouchDispatcher().setPriority(this, priority);
}

void Layer::setKeypadEnabled(bool enabled) {
    if (_keypadEnabled == enabled) return;
    _keypadEnabled = enabled;
    if (!_running) return;
    if (enabled) {
        Director::instance().getKeyDispatcher().addHandler(this);
    } else {
        Director::instance().getKeyDispatcher().removeHandler(this);
    }
}

void Layer::onEnter() {
    if (_touchEnabled) registerWithTouchDispatcher();
    if (_keypadEnabled) Director::instance().getKeyDispatcher().addHandler(this);
    Node::onEnter();
}

void Layer::onExit() {
    if (_touchEnabled) unregisterWithTouchDispatcher();
    if (_keypadEnabled) Director::instance().getKeyDispatcher().removeHandler(this);
    Node::onExit();
}

}  // namespace eng
