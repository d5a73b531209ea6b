/*
 * Builds a scene around one DemoLayer; init fails when either the base scene or the layer cannot
 * be built.
 */
#include "platform/demo/DemoScene.h"

#include "platform/demo/DemoLayer.h"

namespace demo {

DemoScene* DemoScene::create(unsigned seed) { return eng::createAutoreleased<DemoScene>(seed); }

bool DemoScene::init(unsigned seed) {
    if (!Scene::init()) return false;
    _layer = DemoLayer::create(seed);
    if (!_layer) return false;
    addChild(_layer);
    return true;
}

}  // namespace demo
