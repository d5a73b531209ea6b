/*
 * Sets up a sprite from a property-list layout: old sub-nodes go, the placeholder is shown, then
 * the root image, the attributes and the sub-sprites follow. In lazy mode only the root's name is
 * stored, for loadVisibleSpriteTexture to load later.
 */
#include "framework/QXSpritePList.h"

#include "engine/io/Plist.h"

QXSpritePList* QXSpritePList::create(const std::string& file, bool lazy) {
    auto* sprite = new QXSpritePList();
    if (!sprite->init() || !sprite->initFromPListFile(file, lazy)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

bool QXSpritePList::initFromPListFile(const std::string& file, bool lazy) {
    // The sprite's own children (its selection frame) stay; those of the
    // layout read before go, as in the layer form.
    removeSubNodes();
    const eng::PlistValue root = readLayoutRoot(file);
    if (root.isNull()) return false;
    // Comes before the file name is read, so a root without a "filename" entry shows the
    // placeholder.
    loadLazySpriteTexture();
    const eng::PlistValue& name = root["filename"];
    if (name.isScalar() && !name.asString().empty()) {
        if (lazy) setSpriteFileName(name.asString());
        else loadSpriteTexture(name.asString(), false);
    }
    // Applied after the image, so that loading it cannot override the layout's values.
    applyAttributes(this, root, true);
    readSubSpritesAndRects(root, lazy);
    return true;
}

void QXSpritePList::loadVisibleSpriteTexture(bool async) {
    loadSpriteTexture(async);
    QXNodePList::loadVisibleSpriteTexture(async);
}
