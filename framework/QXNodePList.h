// QXNodePList: named sub-sprites and rectangles read from a property-list
// layout, the part shared by QXSpritePList and QXLayerPList.
//
// The layout file is a dictionary: "filename" (the root image, sprite form
// only), the root's attributes, "subSprite" (name -> sprite dictionary) and
// "rects" (name -> {"position", "size"}). Each entry's "index" (default: its
// position in the file) is the sub-node's z-order and tag and its slot in
// the key list, so lookups by name, index and tag agree. Attributes:
// "position", "scale", "anchorPoint", "newAnchorPoint" (the position is the
// node's centre), "rotation", "visible" (only false is applied),
// "contentSize", "opacity" (sprites only); pairs are written "{x,y}".
//
// A missing or unreadable layout fails creation with a log line; a missing
// image leaves the placeholder. convertSpriteToMenuItem moves a sub-sprite
// into an engine menu (one per container, made on first use) where the
// index lookups still find it.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/Geometry.h"
#include "framework/QXBase.h"

namespace eng {
class Node;
class PlistValue;
}  // namespace eng

class QXSprite;

// A menu item activation: (item).
using SEL_QXMenuHandler = void (eng::Ref::*)(eng::Ref* item);

class QXNodePList {
public:
    virtual ~QXNodePList() = default;
    // The container (the sprite or the layer itself).
    virtual eng::Node* getNodeInstance() = 0;

    int getSubNodeCount() const { return static_cast<int>(subSpriteKeys.size()); }
    eng::Node* getSubNodeByIndex(int index);
    QXSprite* getSubSpriteByIndex(int index);
    const char* getSubKeyByIndex(int index) const;
    const char* getSubKeyByTag(int tag) const { return getSubKeyByIndex(tag); }
    const char* getSubKeyByNode(eng::Node* node) const;
    static int getIndexByKey(const std::vector<std::string>& list, const std::string& key);
    int getSubNodeIndexByKey(const std::string& key) const { return getIndexByKey(subSpriteKeys, key); }
    eng::Node* getSubNodeByKey(const std::string& key);
    QXSprite* getSubSpriteByKey(const std::string& key);
    void addSubNode(const std::string& key, eng::Node* node);
    void setSubNode(int index, eng::Node* node);
    void setSubNode(const std::string& key, eng::Node* node);
    void setSubSpriteOnClick(const std::string& key, eng::Ref* listener, SEL_QXEventHandler handler, int priority,
                             const char* suffix, const char* text);
    // Replaces the sub-sprite by an engine image menu item (normal image, and
    // "_selected"/"_disabled" variants when asked) in the container's menu.
    void convertSpriteToMenuItem(const std::string& key, bool selected, bool disabled, eng::Ref* target,
                                 SEL_QXMenuHandler handler, int priority);
    virtual void loadVisibleSpriteTexture(bool async);

    int getRectsCount() const { return static_cast<int>(rects.size()); }
    const eng::Rect* getRectByIndex(int index) const;
    int getRectIndexByKey(const std::string& key) const { return getIndexByKey(rectKeys, key); }
    const eng::Rect* getRectByKey(const std::string& key) const { return getRectByIndex(getRectIndexByKey(key)); }
    const char* getRectKeyByIndex(int index) const;

    // Applies the layout attributes of `dict` to `node` (opacity only when
    // `isSprite`), then saves its position, rotation, scale and z-order.
    static void applyAttributes(eng::Node* node, const eng::PlistValue& dict, bool isSprite);

protected:
    void clearKeys();
    // Removes (with cleanup) the sub-nodes of the layout read last, the
    // children tagged with one of its indexes, and the menu; other children
    // of the container stay.
    void removeSubNodes();
    // Steps 1 and 5 of reading a layout: clear the keys and load the file as a
    // dictionary; a missing or empty file removes the children, clears the
    // keys, logs and answers null.
    eng::PlistValue readLayoutRoot(const std::string& file);
    // The menu while it is still a child of the container, else null (its
    // children may have been removed since, for example by reading a layout
    // again).
    eng::Node* liveMenu();
    // Steps 3 and 4 of reading a layout: the sub-sprites and the rectangles.
    void readSubSpritesAndRects(const eng::PlistValue& root, bool lazy);

    std::vector<std::string> subSpriteKeys;
    std::vector<std::string> rectKeys;
    std::vector<eng::Rect> rects;
    // Held, so that a menu removed with the container's children is never
    // reached through a dangling pointer; liveMenu() tells whether it is still in use.
    eng::RefPtr<eng::Node> menu;
};
