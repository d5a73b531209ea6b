#include "framework/QXSpritePList.h"

#include "engine/base/Log.h"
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
    clearKeys();
    const eng::PlistValue root = eng::readPlistFile(file);
    if (!root.isDictionary() || root.size() == 0) {
        ENG_LOGW("QXNodePList", "layout '%s' is missing or empty", file.c_str());
        removeAllChildren(true);
        clearKeys();
        return false;
    }
    loadLazySpriteTexture();
    const eng::PlistValue& name = root["filename"];
    if (name.isScalar() && !name.asString().empty()) {
        if (lazy) setSpriteFileName(name.asString());
        else loadSpriteTexture(name.asString(), false);
    }
    applyAttributes(this, root, true);
    readSubSpritesAndRects(root, lazy);
    return true;
}

void QXSpritePList::loadVisibleSpriteTexture(bool async) {
    loadSpriteTexture(async);
    QXNodePList::loadVisibleSpriteTexture(async);
}
