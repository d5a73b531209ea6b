/*
 * Builds the root node at the director's window size, with its pivot at the centre; a failed init
 * yields null.
 */
#include "engine/core/Scene.h"

#include "engine/core/Director.h"

namespace eng {

Scene* Scene::create() {
    auto* s = new Scene();
    if (s->init()) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

bool Scene::init() {
    if (!Node::init()) return false;
    _ignoreAnchor = true;
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::instance().getWinSize());
    return true;
}

}  // namespace eng
