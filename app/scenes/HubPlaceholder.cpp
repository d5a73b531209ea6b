/*
 * Shows a gradient with a title and a message, and puts off music and texture clean-up until the
 * entry transition has ended. scene() wraps the layer from create() in a new scene and returns
 * null if either is missing.
 */
#include "app/scenes/HubPlaceholder.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/TextureCache.h"
#include "engine/render/nodes/LayerColor.h"
#include "engine/render/text/Label.h"
#include "game/common/Common.h"

eng::Scene* HubPlaceholder::scene() {
    eng::Scene* scene = eng::Scene::create();
    HubPlaceholder* layer = create();
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

HubPlaceholder* HubPlaceholder::create() {
    auto* layer = new HubPlaceholder();
    if (!layer->init()) {
        // Gives back the reference that new made; on success autorelease takes it over, so the
        // layer lives on only if something retains it, as a parent does.
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool HubPlaceholder::init() {
    if (!eng::Layer::init()) return false;
    const eng::Size win = eng::Director::instance().getWinSize();
    addChild(eng::LayerGradient::create({255, 214, 140, 255}, {120, 200, 255, 255}));
    if (eng::Label* title = eng::Label::create("Fairground", "Arial", 72)) {
        title->setPosition({win.width / 2, win.height / 2 + 80});
        title->setColor({120, 40, 140});
        addChild(title);
    }
    if (eng::Label* note = eng::Label::create(kMessage, "Arial", 30)) {
        note->setPosition({win.width / 2, win.height / 2 - 20});
        note->setColor({60, 40, 90});
        addChild(note);
    }
    return true;
}

// While the transition runs the outgoing scene may still be drawn, so its textures count as used
// until now.
void HubPlaceholder::onEnterTransitionDidFinish() {
    eng::Layer::onEnterTransitionDidFinish();
    Common::playBgMusic(2);
    ENG_LOGD("QXUtils", "%s: %s", "HubPlaceholder", "removeUnusedTextures...");
    eng::TextureCache::instance().removeUnusedTextures();
}
