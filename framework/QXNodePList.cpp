/*
 * Turns a parsed layout into child sprites and rectangles, and finds them again by name or index.
 * Reading runs in order: readLayoutRoot clears the old keys and loads the dictionary, the caller
 * applies the root's attributes, and readSubSpritesAndRects fills the container. The shared state
 * is the key list, whose slot number doubles as the child's tag and z-order, so a name lookup
 * becomes an index and then a search by tag. A converted sprite lives on as an item of the held
 * menu under the same tag, which is why the lookups search the menu second.
 */
#include "framework/QXNodePList.h"

#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/io/Plist.h"
#include "engine/render/nodes/Menu.h"
#include "framework/QXSprite.h"
#include "host/QXUtils.h"

namespace {

constexpr const char* kLogTag = "QXNodePList";

// The text of a present, non-empty attribute, or null.
const std::string* attribute(const eng::PlistValue& dict, const char* key) {
    // The returned pointer refers to text inside dict, so it must not be used once dict is gone.
    const eng::PlistValue& v = dict[key];
    if (!v.isScalar() || v.asString().empty()) return nullptr;
    return &v.asString();
}

eng::Vec2 pairOf(const std::string& text) {
    // Starting from zero means a component the parser leaves unwritten reads as 0.
    float x = 0.0f, y = 0.0f;
    QXUtils::parsePositionString(text, x, y);
    return {x, y};
}

// The index is not range-checked here; callers compare it with their list size before using it.
int indexOf(const eng::PlistValue& entry, std::size_t position) {
    const eng::PlistValue& index = entry["index"];
    return index.isScalar() ? index.asInt() : static_cast<int>(position);
}

}  // namespace

void QXNodePList::applyAttributes(eng::Node* node, const eng::PlistValue& dict, bool isSprite) {
    if (!node) return;
    if (const std::string* v = attribute(dict, "position")) node->setPosition(pairOf(*v));
    if (const std::string* v = attribute(dict, "scale")) node->setScale(static_cast<float>(eng::plistTextToDouble(*v)));
    if (const std::string* v = attribute(dict, "anchorPoint")) node->setAnchorPoint(pairOf(*v));
    if (const std::string* v = attribute(dict, "newAnchorPoint")) {
        // The file gives the centre; move the position to where the new anchor is.
        const eng::Vec2 a = pairOf(*v);
        // Needs the position to be set already, since it shifts that value. With size 100x40,
        // centre (200,100) and new anchor (0,0), the offset is (50,20) and the position becomes
        // (150,80), so the node stays where it was on screen.
        const eng::Size size = node->getContentSize();
        node->setAnchorPoint(a);
        node->setPosition(node->getPosition() - eng::Vec2{(0.5f - a.x) * size.width, (0.5f - a.y) * size.height});
    }
    if (const std::string* v = attribute(dict, "rotation"))
        node->setRotation(static_cast<float>(eng::plistTextToDouble(*v)));
    if (const std::string* v = attribute(dict, "visible")) {
        if (!eng::plistTextToBool(*v)) node->setVisible(false);
    }
    if (const std::string* v = attribute(dict, "contentSize")) {
        const eng::Vec2 s = pairOf(*v);
        node->setContentSize({s.x, s.y});
    }
    if (isSprite) {
        if (const std::string* v = attribute(dict, "opacity")) {
            const int o = eng::plistTextToInt(*v);
            // Clamped before the narrowing cast, which would otherwise wrap: 300 becomes 255 here
            // instead of 44.
            node->setOpacity(static_cast<uint8_t>(o < 0 ? 0 : (o > 255 ? 255 : o)));
        }
    }
    // Saved last, so that the remembered state is the one the layout gives and not the one the
    // node had before.
    if (QXBase* base = QXBase::convertToQXBase(node)) {
        base->saveCurrentPosition();
        base->saveCurrentRotate();
        base->saveCurrentScale();
        base->saveCurrentZOrder();
    }
}

eng::Node* QXNodePList::liveMenu() {
    // Dropping a detached menu here is what makes the next convertSpriteToMenuItem create a new
    // one.
    if (menu && menu->getParent() != getNodeInstance()) menu.reset();
    return menu.get();
}

void QXNodePList::removeSubNodes() {
    eng::Node* container = getNodeInstance();
    if (!container) return;
    if (eng::Node* live = liveMenu()) container->removeChild(live, true);
    menu.reset();
    // The number of keys bounds the tags searched, so this has to run before clearKeys. The inner
    // loop repeats because layout entries sharing an index leave several children with one tag.
    for (int index = 0; index < static_cast<int>(subSpriteKeys.size()); ++index) {
        while (eng::Node* child = container->getChildByTag(index)) container->removeChild(child, true);
    }
}

void QXNodePList::clearKeys() {
    subSpriteKeys.clear();
    rectKeys.clear();
    rects.clear();
}

eng::PlistValue QXNodePList::readLayoutRoot(const std::string& file) {
    // Once the keys are cleared, removeSubNodes no longer knows which tags belonged to the
    // previous layout, so a caller that wants it must call it first.
    clearKeys();
    eng::PlistValue root = eng::readPlistFile(file);
    if (root.isDictionary() && root.size() > 0) return root;
    ENG_LOGW(kLogTag, "layout '%s' is missing or empty", file.c_str());
    if (eng::Node* container = getNodeInstance()) container->removeAllChildren(true);
    clearKeys();
    return {};
}

void QXNodePList::readSubSpritesAndRects(const eng::PlistValue& root, bool lazy) {
    eng::Node* container = getNodeInstance();
    const eng::PlistValue& subs = root["subSprite"];
    if (subs.isDictionary() && subs.size() > 0) {
        // Sized up front so that entries can claim their slots in any order. With three entries
        // indexed 0, 2 and 5, slot 1 keeps an empty key and 5 is rejected as outside 0..2. When
        // two entries share an index, both sprites are added and the later key takes the slot.
        subSpriteKeys.assign(subs.size(), std::string());
        const auto& entries = subs.entries();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const eng::PlistValue& dict = entries[i].value;
            const int n = indexOf(dict, i);
            if (n < 0 || n >= static_cast<int>(subSpriteKeys.size())) {
                ENG_LOGW(kLogTag, "sub-sprite '%s' has index %d outside 0..%zu; ignored", entries[i].key.c_str(), n,
                         subSpriteKeys.size() - 1);
                continue;
            }
            QXSprite* sprite = QXSprite::spriteWithoutLoad(nullptr);
            if (!sprite) continue;
            container->addChild(sprite, n, n);
            subSpriteKeys[static_cast<std::size_t>(n)] = entries[i].key;
            // A lazy read only records the file name, leaving the image to a later call such as
            // loadVisibleSpriteTexture. Attributes follow this step because newAnchorPoint is
            // computed from the content size the sprite has by then.
            if (const std::string* file = attribute(dict, "filename")) {
                if (lazy) sprite->setSpriteFileName(*file);
                else sprite->loadSpriteTexture(*file, false);
            }
            applyAttributes(sprite, dict, true);
        }
    }

    rectKeys.clear();
    rects.clear();
    const eng::PlistValue& rectDict = root["rects"];
    if (rectDict.isDictionary() && rectDict.size() > 0) {
        // Both lists get the same length, so one index serves key and rectangle; an unclaimed slot
        // keeps an empty key and a default rectangle.
        rectKeys.assign(rectDict.size(), std::string());
        rects.assign(rectDict.size(), eng::Rect());
        const auto& entries = rectDict.entries();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const eng::PlistValue& dict = entries[i].value;
            const int n = indexOf(dict, i);
            if (n < 0 || n >= static_cast<int>(rects.size())) {
                ENG_LOGW(kLogTag, "rect '%s' has index %d out of range; ignored", entries[i].key.c_str(), n);
                continue;
            }
            rectKeys[static_cast<std::size_t>(n)] = entries[i].key;
            const eng::Vec2 p = pairOf(dict["position"].asString());
            const eng::Vec2 s = pairOf(dict["size"].asString());
            rects[static_cast<std::size_t>(n)] = eng::Rect(p.x, p.y, s.x, s.y);
        }
    }
}

// ---- lookups ---------------------------------------------------------------------------------

eng::Node* QXNodePList::getSubNodeByIndex(int index) {
    eng::Node* container = getNodeInstance();
    eng::Node* node = container ? container->getChildByTag(index) : nullptr;
    // Direct children win; the menu is searched only when none has the tag, which is the case
    // after a sprite was converted to an item.
    if (!node) {
        if (eng::Node* m = liveMenu()) node = m->getChildByTag(index);
    }
    return node;
}

// Null also when the index holds another kind of node, such as a converted menu item, so the
// sprite operations below skip those.
QXSprite* QXNodePList::getSubSpriteByIndex(int index) { return dynamic_cast<QXSprite*>(getSubNodeByIndex(index)); }

const char* QXNodePList::getSubKeyByIndex(int index) const {
    if (index < 0 || index >= static_cast<int>(subSpriteKeys.size())) return nullptr;
    // Points into the key list, so it is valid only until the list changes, for example through
    // addSubNode or another layout read.
    return subSpriteKeys[static_cast<std::size_t>(index)].c_str();
}

// Goes by the tag alone and does not check that the node belongs to this container.
const char* QXNodePList::getSubKeyByNode(eng::Node* node) const {
    return node ? getSubKeyByIndex(node->getTag()) : nullptr;
}

// The first match wins when names repeat. An empty key matches the first unclaimed slot.
int QXNodePList::getIndexByKey(const std::vector<std::string>& list, const std::string& key) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == key) return static_cast<int>(i);
    return -1;
}

eng::Node* QXNodePList::getSubNodeByKey(const std::string& key) {
    const int index = getSubNodeIndexByKey(key);
    return index < 0 ? nullptr : getSubNodeByIndex(index);
}

QXSprite* QXNodePList::getSubSpriteByKey(const std::string& key) {
    const int index = getSubNodeIndexByKey(key);
    return index < 0 ? nullptr : getSubSpriteByIndex(index);
}

void QXNodePList::addSubNode(const std::string& key, eng::Node* node) {
    // The old size becomes the new index: with three keys present the node gets tag and z-order 3.
    // A null node still reserves the name, to be filled later by setSubNode.
    const int index = static_cast<int>(subSpriteKeys.size());
    subSpriteKeys.push_back(key);
    if (node && getNodeInstance()) getNodeInstance()->addChild(node, index, index);
}

void QXNodePList::setSubNode(int index, eng::Node* node) {
    eng::Node* container = getNodeInstance();
    if (!container) return;
    // The key list is left alone, so passing null empties the slot while its name keeps the index.
    container->removeChildByTag(index, true);
    if (node) container->addChild(node, index, index);
}

void QXNodePList::setSubNode(const std::string& key, eng::Node* node) {
    const int index = getSubNodeIndexByKey(key);
    if (index < 0) addSubNode(key, node);
    else setSubNode(index, node);
}

void QXNodePList::setSubSpriteOnClick(const std::string& key, eng::Ref* listener, SEL_QXEventHandler handler,
                                      int priority, const char* suffix, const char* text) {
    QXSprite* sprite = getSubSpriteByKey(key);
    if (!sprite) return;
    sprite->setOnClick(listener, handler);
    sprite->setTouchDelegateSwallows(true);
    sprite->setTouchDelegatePriority(priority);
    sprite->setSelectedSpriteSuffix(suffix, text, false);
}

// Builds a menu item from the sprite's image file, copies the sprite's transform to it, then
// removes the sprite and puts the item into the menu under the same z-order and tag.
void QXNodePList::convertSpriteToMenuItem(const std::string& key, bool selected, bool disabled, eng::Ref* target,
                                          SEL_QXMenuHandler handler, int priority) {
    QXSprite* sprite = getSubSpriteByKey(key);
    eng::Node* container = getNodeInstance();
    if (!sprite || !container) return;
    const std::string normal = sprite->getSpriteFileName();
    std::string selectedFile, disabledFile;
    if (selected) {
        selectedFile = normal;
        // For example, "play.png" gives "play_selected.png".
        QXUtils::replace(selectedFile, ".png", "_selected.png");
    }
    if (disabled) {
        disabledFile = normal;
        QXUtils::replace(disabledFile, ".png", "_disabled.png");
    }

    if (!liveMenu()) {
        eng::Menu* created = eng::Menu::create();
        // Anchor and position at the origin make the menu's coordinates match the container's, so
        // an item can take over the sprite's position unchanged.
        created->setIgnoreAnchorPointForPosition(false);
        created->setAnchorPoint({0, 0});
        created->setPosition(0, 0);
        // Only the call that creates the menu sets its priority; later conversions join the
        // existing menu and their priority argument has no effect.
        created->setTouchPriority(priority);
        container->addChild(created);
        menu = created;
    }
    eng::MenuItemImage::Callback activate;
    if (target && handler) {
        // Weak: the target is usually the layer that holds the menu, and a
        // strong reference from the item would keep both alive for good.
        eng::WeakRef<eng::Ref> weak(target);
        activate = [weak, handler](eng::MenuItemImage* i) {
            if (auto t = weak.lock()) (t.get()->*handler)(i);
        };
    }
    eng::MenuItemImage* item = eng::MenuItemImage::create(normal, selectedFile, disabledFile, std::move(activate));
    // The sprite has not been touched up to this point, so a failure leaves it in place and
    // working.
    if (!item) {
        ENG_LOGW(kLogTag, "convertSpriteToMenuItem('%s'): image '%s' missing; the sprite stays", key.c_str(),
                 normal.c_str());
        return;
    }
    item->setScaleX(sprite->getScaleX());
    item->setScaleY(sprite->getScaleY());
    item->setRotation(sprite->getRotation());
    item->setAnchorPoint(sprite->getAnchorPoint());
    item->setPosition(sprite->getPosition());
    // Read into locals first, because removing the sprite on the next step may destroy it.
    const int zOrder = sprite->getZOrder();
    const int tag = sprite->getTag();
    // Removes the sprite but keeps its key, so the name still resolves to the item through the
    // menu.
    setSubNode(key, nullptr);
    menu->addChild(item, zOrder, tag);
}

void QXNodePList::loadVisibleSpriteTexture(bool async) {
    for (int i = 0; i < getSubNodeCount(); ++i) {
        QXSprite* sprite = getSubSpriteByIndex(i);
        // Hidden sprites are left unloaded.
        if (sprite && sprite->isVisible()) sprite->loadSpriteTexture(async);
    }
}

const eng::Rect* QXNodePList::getRectByIndex(int index) const {
    if (index < 0 || index >= static_cast<int>(rects.size())) return nullptr;
    // The pointer stays valid until the rectangles are read or cleared again. An unknown name
    // reaches this method as -1 through getRectByKey and yields null.
    return &rects[static_cast<std::size_t>(index)];
}

const char* QXNodePList::getRectKeyByIndex(int index) const {
    if (index < 0 || index >= static_cast<int>(rectKeys.size())) return nullptr;
    return rectKeys[static_cast<std::size_t>(index)].c_str();
}
