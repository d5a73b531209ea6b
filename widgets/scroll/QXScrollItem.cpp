/*
 * Builds scroll items that pair a framework node with its size, from image files, folders or
 * existing nodes. The file and folder builders reduce their input to a list of names and meet in
 * itemsSpriteWithFileVector. The layer builders run the matching sprite builder and hand its array
 * to itemsSpriteToLayer, which replaces the content inside the same items. Content and node are
 * set together in setQXBase, so the two stay in step.
 */
#include "widgets/scroll/QXScrollItem.h"

#include "engine/base/Log.h"
#include "framework/QXBase.h"
#include "framework/QXLayer.h"
#include "framework/QXSprite.h"
#include "host/QXUtils.h"

using namespace eng;

QXScrollItem* QXScrollItem::create() { return createAutoreleased<QXScrollItem>(); }

QXScrollItem* QXScrollItem::itemWithQXBase(QXBase* content, float width, float height) {
    QXScrollItem* item = create();
    item->setQXBase(content);
    item->_width = width;
    item->_height = height;
    return item;
}

QXScrollItem::~QXScrollItem() = default;

void QXScrollItem::setQXBase(QXBase* content) {
    // Replacing the node drops the item's hold on the old one, so an old content that is still
    // needed must be held elsewhere first.
    _node = content ? content->nodeInstance() : nullptr;
    _content = content;
}

RefArray* QXScrollItem::itemsSpriteWithFileVector(const std::vector<std::string>& files, bool lazy, float x, float y,
                                                  float scale, float width, float height) {
    RefArray* items = RefArray::create();
    int index = 0;
    for (const std::string& file : files) {
        QXSprite* sprite = lazy ? QXSprite::spriteWithoutLoad(file.c_str()) : QXSprite::create(file.c_str());
        if (!sprite) {
            ENG_LOGW("QXUtils", "%s: %s", "itemsSpriteWithFile", file.c_str());
            continue;
        }
        // The index advances for sprites that were made, not for files tried, so tags match
        // positions in the array: if the second of three files fails, the others get 0 and 1.
        sprite->setTag(index++);
        sprite->setPosition(x, y);
        sprite->setScale(scale);
        items->add(itemWithQXBase(sprite, width, height));
    }
    return items;
}

RefArray* QXScrollItem::itemsSpriteWithFileArray(const char* const* files, int count, bool lazy, float x, float y,
                                                 float scale, float width, float height) {
    std::vector<std::string> list;
    // A null list gives an empty array, and null entries are left out before the tags are
    // assigned.
    for (int i = 0; files && i < count; ++i) {
        if (files[i]) list.emplace_back(files[i]);
    }
    return itemsSpriteWithFileVector(list, lazy, x, y, scale, width, height);
}

RefArray* QXScrollItem::itemsWithQXBaseArray(RefArray* nodes, float width, float height) {
    RefArray* items = RefArray::create();
    if (!nodes) return items;
    for (Ref* r : nodes->items()) {
        // Entries that are not framework nodes are dropped, so the result can be shorter than the
        // input.
        if (QXBase* base = QXBase::convertToQXBase(dynamic_cast<Node*>(r))) items->add(itemWithQXBase(base, width, height));
    }
    return items;
}

// Changes the given items in place and returns the same array; items without content stay as they
// are.
RefArray* QXScrollItem::itemsSpriteToLayer(RefArray* items, float x, float y) {
    if (!items) return RefArray::create();
    for (Ref* r : items->items()) {
        auto* item = dynamic_cast<QXScrollItem*>(r);
        if (!item || !item->getQXBase()) continue;
        QXLayer* layer = QXLayer::create();
        if (!layer) continue;
        Node* node = item->getQXBase()->nodeInstance();
        layer->setPosition(0, 0);
        // The layer takes over the tag, so the item's content still carries its index.
        layer->setTag(node->getTag());
        node->setPosition(x, y);
        // The layer must take the node as a child before setQXBase lets go of it; in the other
        // order the node could be freed in between.
        layer->addChild2(item->getQXBase());
        item->setQXBase(layer);
    }
    return items;
}

RefArray* QXScrollItem::itemsLayerWithFileArray(const char* const* files, int count, bool lazy, float x, float y,
                                                float scale, float width, float height) {
    // The sprites start at (0, 0) because the wrapping step sets their position to (x, y) within
    // the layer.
    return itemsSpriteToLayer(itemsSpriteWithFileArray(files, count, lazy, 0, 0, scale, width, height), x, y);
}

RefArray* QXScrollItem::itemsLayerWithFileVector(const std::vector<std::string>& files, bool lazy, float x, float y,
                                                 float scale, float width, float height) {
    return itemsSpriteToLayer(itemsSpriteWithFileVector(files, lazy, 0, 0, scale, width, height), x, y);
}

RefArray* QXScrollItem::itemsSpriteWithFolder(const std::string& folder, bool lazy, float x, float y, float scale,
                                              float width, float height) {
    std::vector<std::string> files;
    QXUtils::getFolderFiles(folder, files, ".png", 1);
    return itemsSpriteWithFileVector(files, lazy, x, y, scale, width, height);
}

RefArray* QXScrollItem::itemsLayerWithFolder(const std::string& folder, bool lazy, float x, float y, float scale,
                                             float width, float height) {
    return itemsSpriteToLayer(itemsSpriteWithFolder(folder, lazy, 0, 0, scale, width, height), x, y);
}
