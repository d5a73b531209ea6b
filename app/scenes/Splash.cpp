/*
 * Passes control from an empty first layer to the title, requesting the fade before it tells the
 * host that the start is over.
 */
#include "app/scenes/Splash.h"

#include "app/scenes/Welcome.h"
#include "engine/core/Scene.h"
#include "host/QXUtils.h"

eng::Scene* Splash::scene() {
    eng::Scene* scene = eng::Scene::create();
    Splash* layer = create();
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

Splash* Splash::create() {
    auto* layer = new Splash();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

void Splash::onEnterTransitionDidFinish() {
    eng::Layer::onEnterTransitionDidFinish();
    // The flag is set before the hand-over, so a repeated entry neither builds a second title nor
    // repeats the host action.
    if (_handedOver) return;
    _handedOver = true;
    QXUtils::showScene(Welcome::scene(), 0.5f);
    QXUtils::callaction_void(kQXActionSplashFinished, "");
}
