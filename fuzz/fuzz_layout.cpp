// A UI-editor layout: read into a layout layer in a running scene (images,
// fonts and skeletons it names resolve against the pack), every widget looked
// up by key, every timeline played and the scene stepped and drawn a few
// frames, then the same file read again into the same layer.
#include "engine/core/Scene.h"
#include "layouts/QXLayerJson.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tpfuzz::setUpOnce();
    const std::string path = tpfuzz::writeScratch("in.json", data, size);
    tpfuzz::Stage stage(true);
    QXLayerJson* layer = QXLayerJson::create(path);
    if (!layer) return 0;
    stage.scene()->addChild(layer);
    for (int i = 0; i < layer->getSubNodeCount(); ++i) {
        const char* key = layer->getSubKeyByIndex(i);
        if (key) (void)layer->getSubNodeByKey(key);
    }
    layer->playAllAnimation(true);
    stage.frames(3);
    stage.frames(2, 0.7f);
    for (const auto& [name, animation] : layer->getJsonAnimations()) {
        (void)animation->isAnimationPlaying();
        layer->stopAnimation(name);
    }
    layer->initFromJsonFile(path);
    layer->playAllAnimation(false);
    stage.frames(2);
    return 0;
}
