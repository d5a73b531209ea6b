#include "framework/QXLayerPList.h"

#include "engine/base/Log.h"
#include "engine/io/Plist.h"

QXLayerPList* QXLayerPList::create(const std::string& file, bool lazy) {
    auto* layer = new QXLayerPList();
    if (!layer->init() || !layer->initFromPListFile(file, lazy)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool QXLayerPList::initFromPListFile(const std::string& file, bool lazy) {
    clearKeys();
    removeAllChildren(true);
    const eng::PlistValue root = eng::readPlistFile(file);
    if (!root.isDictionary() || root.size() == 0) {
        ENG_LOGW("QXNodePList", "layout '%s' is missing or empty", file.c_str());
        removeAllChildren(true);
        clearKeys();
        return false;
    }
    applyAttributes(this, root, false);
    readSubSpritesAndRects(root, lazy);
    return true;
}
