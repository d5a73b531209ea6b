// A property-list layout in both forms (the layer and the sprite), eager and
// lazy, each sub-sprite looked up, in a running scene stepped and drawn a few
// frames; then the file read again into the same node.
#include "engine/core/Scene.h"
#include "framework/QXLayerPList.h"
#include "framework/QXSpritePList.h"
#include "fuzz/FuzzSupport.h"

namespace {
template <class Form>
void visitAll(Form* form) {
    for (int i = 0; i < form->getSubNodeCount(); ++i) {
        (void)form->getSubNodeByIndex(i);
        if (const char* key = form->getSubKeyByIndex(i)) (void)form->getSubNodeIndexByKey(key);
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tpfuzz::setUpOnce();
    const std::string path = tpfuzz::writeScratch("in.plist", data, size);
    tpfuzz::Stage stage(true);
    for (bool lazy : {false, true}) {
        if (QXLayerPList* layer = QXLayerPList::create(path, lazy)) {
            stage.scene()->addChild(layer);
            visitAll(layer);
            stage.frames(1);
            layer->initFromPListFile(path, !lazy);
            visitAll(layer);
        }
        if (QXSpritePList* sprite = QXSpritePList::create(path, lazy)) {
            stage.scene()->addChild(sprite);
            visitAll(sprite);
            stage.frames(1);
            sprite->initFromPListFile(path, !lazy);
            visitAll(sprite);
        }
    }
    stage.frames(2);
    return 0;
}
