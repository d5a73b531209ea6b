/*
 * Builds the demo scene in two phases, a bare constructor and then init(), so that a failure can
 * be reported as null. The scene stands or falls with its layer: without one, init() fails,
 * create() deletes the half-built scene and createFrameworkDemoScene() logs it.
 */
#include "app/samples/FrameworkDemoScene.h"

#include "app/samples/FrameworkSampleLayer.h"
#include "engine/base/Log.h"

namespace tpsamples {

FrameworkDemoScene* FrameworkDemoScene::create() {
    auto* scene = new FrameworkDemoScene();
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool FrameworkDemoScene::init() {
    if (!eng::Scene::init()) return false;
    _layer = FrameworkSampleLayer::create(FrameworkSampleLayer::kAllParts, "Tap the buttons, drag the animals");
    if (!_layer) return false;
    addChild(_layer);
    return true;
}

FrameworkDemoScene* createFrameworkDemoScene() {
    FrameworkDemoScene* scene = FrameworkDemoScene::create();
    if (!scene) ENG_LOGE("Samples", "the framework demo scene could not be built");
    return scene;
}

}  // namespace tpsamples
