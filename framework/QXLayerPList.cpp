/*
 * Builds a layer from a layout: old children are removed, root attributes applied, then
 * sub-sprites and rectangles read; when init or the read fails, create deletes the layer and
 * returns null.
 */
#include "framework/QXLayerPList.h"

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
    removeAllChildren(true);
    const eng::PlistValue root = readLayoutRoot(file);
    if (root.isNull()) return false;
    applyAttributes(this, root, false);
    readSubSpritesAndRects(root, lazy);
    return true;
}
