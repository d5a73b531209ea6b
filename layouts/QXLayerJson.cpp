/*
 * Builds a widget tree under a layer from a JSON layout file and then offers its widgets and
 * timelines by name. initFromJsonFile drops what an earlier load left, loads the sprite sheets,
 * reads the tree and reads the timelines last, because these look up widgets that must already be
 * registered and have a parent. createJsonNode, readJsonNode, readJsonNodeOptions and
 * applyKindOptions form one recursion: a node is made, given its options and registered, then its
 * children are built and added. The registry is three parallel lists of keys, weak node references
 * and kinds, whereas timelines retain their widgets.
 */
#include "layouts/QXLayerJson.h"

#include <cjson/cJSON.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/nodes/SpriteFrameCache.h"
#include "engine/render/text/Label.h"
#include "engine/render/text/LabelBMFont.h"
#include "framework/QXButton.h"
#include "framework/QXSprite.h"
#include "layouts/VnJson.h"
#include "framework/skeleton/QXSkeletonAnimation.h"
#include "framework/skeleton/QXSkeletonDataCache.h"
#include "widgets/scroll/QXHScrollLayer.h"
#include "widgets/scroll/QXScrollLayer.h"
#include "widgets/scroll/QXVScrollLayer.h"

using vn::Json_getBool;
using vn::Json_getFloat;
using vn::Json_getInt;
using vn::Json_getItem;
using vn::Json_getItemAt;
using vn::Json_getSize;
using vn::Json_getString;

namespace {

constexpr const char* kTag = "QXLayerJson";

// Pairs a "classname" of the layout format with its kind code. The table is searched in both
// directions, by getJsonNodeType and getJsonNodeTypeName, so names and codes must both stay
// unique.
struct KindName {
    const char* name;
    int code;
};
constexpr KindName kKinds[] = {
    {"Panel", kJsonNodePanel},          {"ImageView", kJsonNodeImageView},     {"Button", kJsonNodeButton},
    {"Label", kJsonNodeLabel},          {"VNSpineView", kJsonNodeSpineView},   {"LabelBMFont", kJsonNodeLabelBMFont},
    {"ScrollView", kJsonNodeScrollView}, {"ListView", kJsonNodeListView},      {"PageView", kJsonNodePageView},
};

// Clamps before narrowing: 300 becomes 255 and -5 becomes 0, where a bare cast would wrap 300
// round to 44.
uint8_t byteOf(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

// A channel missing from the options counts as 255, so a widget without colour entries is white,
// which is no tint.
eng::Color3B colorOf(const cJSON* options, const char* r, const char* g, const char* b) {
    return {byteOf(Json_getInt(options, r, 255)), byteOf(Json_getInt(options, g, 255)),
            byteOf(Json_getInt(options, b, 255))};
}

// These kinds are created only while their options are read, because the "direction" option
// decides the class. They also need a final initWithSubNodes once their children are in place.
bool isScrollKind(int code) {
    return code == kJsonNodeScrollView || code == kJsonNodeListView || code == kJsonNodePageView;
}

// The image of an ImageView or a Button's normal look.
void loadImage(QXSprite* sprite, const char* path, bool fromFrames) {
    // With sprite sheets loaded the path is the name of a frame inside a sheet; otherwise it is a
    // file of its own. One layout uses one of the two ways for all its images.
    if (fromFrames) sprite->initWithSpriteFrameName(path);
    else sprite->initWithFile(path);
}

}  // namespace

// ---- creation and reading -----------------------------------------------------------------

QXLayerJson* QXLayerJson::create(const std::string& file) {
    // Null comes back only when the base layer fails to initialise. A missing, empty or malformed
    // file still gives a layer, just without widgets, so a caller that must know whether the
    // layout loaded has to look at the sub-nodes.
    auto* layer = new QXLayerJson();
    if (!layer->initFromJsonFile(file)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

QXLayerJson::~QXLayerJson() {
    // Timelines hold actions that point at the widgets; they go first.
    jsonAnimations.clear();
}

// The comparison is exact, including case. A widget whose class is absent or not in the table gets
// kJsonNodeNone, and createJsonNode then skips it together with its whole subtree.
int QXLayerJson::getJsonNodeType(const cJSON* json) {
    const char* name = Json_getString(json, "classname", nullptr);
    if (!name) return kJsonNodeNone;
    for (const KindName& k : kKinds)
        if (std::strcmp(k.name, name) == 0) return k.code;
    return kJsonNodeNone;
}

const char* QXLayerJson::getJsonNodeTypeName(int type) {
    for (const KindName& k : kKinds)
        if (k.code == type) return k.name;
    return "";
}

// File references are objects nested in the options, for example "normalData": {"path": "ok.png"}.
// The returned string belongs to the parsed document and dies with it.
const char* QXLayerJson::getJsonOptionsPath(const cJSON* options, const char* name) {
    const cJSON* data = Json_getItem(options, name);
    if (!data) return nullptr;
    return Json_getString(data, "path", nullptr);
}

bool QXLayerJson::initFromJsonFile(const std::string& file) {
    if (!QXLayer::init()) return false;
    // Placed by its anchor point like the panels inside it (scenes centre layouts).
    setIgnoreAnchorPointForPosition(false);
    jsonFileName = file;
    // The timelines of an earlier file name widgets of the tree dropped here;
    // they go with it, so the by-name operations answer for this file only.
    jsonAnimations.clear();
    // The registry lists must be emptied along with the children, or by-name lookups would still
    // search the keys of the previous layout.
    removeAllChildren(true);
    subKeys.clear();
    subNodes.clear();
    subKinds.clear();

    const std::string text = eng::FileUtils::instance().readText(file);
    if (text.empty()) {
        ENG_LOGE(kTag, "%s: empty or unreadable layout; the layer stays empty", file.c_str());
        return true;
    }
    const char* errorAt = nullptr;
    // The length is passed, so the parser does not depend on a terminator. The last argument 0
    // accepts text that follows a complete JSON value.
    cJSON* root = cJSON_ParseWithLengthOpts(text.data(), text.size(), &errorAt, 0);
    if (!root) {
        const size_t offset = errorAt && errorAt >= text.data() ? static_cast<size_t>(errorAt - text.data()) : 0;
        ENG_LOGE(kTag, "%s: not a JSON document (error near byte %zu of %zu, or nested too deeply); the layer stays empty",
                 file.c_str(), offset, text.size());
        return true;
    }
    if (!cJSON_IsObject(root)) {
        ENG_LOGE(kTag, "%s: the document is not a JSON object; the layer stays empty", file.c_str());
        // From here on the document is owned by this function, so each way out has to delete it.
        cJSON_Delete(root);
        return true;
    }

    // Sprite sheets: only when both lists have the same, non-zero length.
    const cJSON* textures = Json_getItem(root, "textures");
    const cJSON* texturesPng = Json_getItem(root, "texturesPng");
    const int sheets = cJSON_IsArray(textures) ? Json_getSize(textures) : 0;
    const int pngs = cJSON_IsArray(texturesPng) ? Json_getSize(texturesPng) : 0;
    if (sheets > 0 && sheets == pngs) {
        // This switches every image path of the layout to frame names, and it is set before the
        // widgets are read because loadImage depends on it. A single bad pair below is skipped
        // without switching back.
        usesSpriteFrames = true;
        // Sheet names are relative to the folder of the layout: "ui/main.json" gives "ui/", and a
        // bare "main.json" gives an empty prefix. The slash is kept so that the names can simply
        // be appended.
        const size_t slash = file.rfind('/');
        const std::string dir = slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
        for (int i = 0; i < sheets; ++i) {
            const cJSON* plist = Json_getItemAt(textures, i);
            const cJSON* png = Json_getItemAt(texturesPng, i);
            if (!cJSON_IsString(plist) || !cJSON_IsString(png)) {
                ENG_LOGW(kTag, "%s: sprite sheet %d is not a pair of file names; skipped", file.c_str(), i);
                continue;
            }
            eng::SpriteFrameCache::instance().addSpriteFramesWithFile(dir + plist->valuestring,
                                                                     dir + png->valuestring);
        }
    } else if (sheets > 0 || pngs > 0) {
        ENG_LOGW(kTag, "%s: %d sprite sheets but %d sheet images; image paths are files", file.c_str(), sheets, pngs);
    }

    // Skeletons built from files during this load, by skeleton file name, so that a second widget
    // with the same file is cloned instead of read again. The map is local and retains its nodes
    // only until the load ends. The member pointer lends it to createJsonNodeByType.
    std::map<std::string, eng::RefPtr<QXSkeletonAnimation>> skeletons;
    loadedSkeletons = &skeletons;
    depth = 0;
    depthWarned = false;

    const cJSON* tree = Json_getItem(root, "widgetTree");
    if (cJSON_IsObject(tree)) {
        // Only a warning is needed: readJsonNodeOptions recognises the layer itself as the root
        // and treats it as a panel whatever the class name says.
        if (getJsonNodeType(tree) != kJsonNodePanel)
            ENG_LOGW(kTag, "%s: the root widget is not a Panel; read as one", file.c_str());
        // The root does not go through createJsonNode, since its node is this layer. It therefore
        // takes up no nesting level, and kMaxDepth counts the levels below it.
        readJsonNode(tree, this);
    } else {
        ENG_LOGE(kTag, "%s: no \"widgetTree\" object; the layer stays empty", file.c_str());
    }
    // Must follow the tree: entries find their widgets by registered name, and frame positions are
    // computed from the size and anchor of each widget's parent.
    readAllJsonAnimation(Json_getItem(root, "animation"));

    // The map is about to go out of scope, so the pointer is reset here. An early return added
    // between setting it and this line would leave it dangling.
    loadedSkeletons = nullptr;
    cJSON_Delete(root);
    return true;
}

// Makes the empty node, then hands over to readJsonNode for options and children. Null means that
// the caller skips this widget and everything below it.
eng::Node* QXLayerJson::createJsonNode(const cJSON* json) {
    const int code = getJsonNodeType(json);
    if (code == kJsonNodeNone) return nullptr;
    // The limit bounds the recursion through readJsonNode, and with it the stack a deeply nested
    // file can use. The message is logged once per load, however many widgets are cut off.
    if (depth >= kMaxDepth) {
        if (!depthWarned)
            ENG_LOGE(kTag, "%s: widgets nested deeper than %d levels are skipped", jsonFileName.c_str(), kMaxDepth);
        depthWarned = true;
        return nullptr;
    }
    eng::Node* node = nullptr;
    // Skeletons and the scrolling kinds stay null at this point. They need file names or a
    // direction from their options, so applyKindOptions creates them.
    if (code != kJsonNodeSpineView && !isScrollKind(code)) {
        node = createJsonNodeByType(code, nullptr, nullptr, false);
        if (!node) return nullptr;
    }
    ++depth;
    eng::Node* built = readJsonNode(json, node);
    --depth;
    return built;
}

// The node passed in may be null and may differ from the one returned, because reading the options
// can create it. Callers must go on with the return value.
eng::Node* QXLayerJson::readJsonNode(const cJSON* json, eng::Node* node) {
    int code = kJsonNodeNone;
    node = readJsonNodeOptions(Json_getItem(json, "options"), node, &code);
    if (!node) return nullptr;

    eng::Node* first = nullptr;
    const cJSON* children = Json_getItem(json, "children");
    const int count = cJSON_IsArray(children) ? Json_getSize(children) : 0;
    // Taken after the options are applied, since those set the size and the anchor that the
    // children are placed by.
    const eng::Size size = node->getContentSize();
    const eng::Vec2 anchor = node->getAnchorPoint();
    // cJSON keeps an array as a linked list, so following next visits each entry once, where
    // access by index would start from the head each time.
    for (const cJSON* entry = count ? children->child : nullptr; entry; entry = entry->next) {
        eng::Node* child = createJsonNode(entry);
        // A child that could not be built is left out; its siblings are still read.
        if (!child) continue;
        // Placed before it is added: a scroll view shows its first page when it
        // enters a running scene, from the start position it has then.
        const eng::Vec2 placed(size.width * anchor.x + child->getPositionX(), size.height * anchor.y + child->getPositionY());
        if (auto* scroll = dynamic_cast<QXScrollLayer*>(child)) {
            scroll->moveStartTo(placed);
        } else {
            child->setPosition(placed);
        }
        // The z-order and tag were set from the child's own options and are passed on unchanged.
        // The position is saved again afterwards, because the one saved while reading options was
        // still relative to the parent's anchor point.
        node->addChild(child, child->getZOrder(), child->getTag());
        if (QXBase* base = QXBase::convertToQXBase(child)) base->saveCurrentPosition();
        if (!first) first = child;
    }

    // The kind comes from the options, so the root, which is forced to be a panel, does not get
    // here.
    if (isScrollKind(code)) {
        if (auto* scroll = dynamic_cast<QXScrollLayer*>(node)) {
            if (code == kJsonNodeListView && !scroll->isHScrollbox() && first) {
                // Top edge of the first child. At y 350 with height 100 and anchor 0.5 it is 350 +
                // 100 * 0.5 = 400. In a list 300 high that is an overflow of 100, so all children
                // move down by 100 and the first one starts flush with the upper edge. Content
                // that already fits is left where it is.
                const float top = first->getPositionY() +
                                  first->getContentSize().height * (1.0f - first->getAnchorPoint().y);
                const float overflow = top - scroll->getContentSize().height;
                if (overflow > 0.0f) {
                    for (eng::Node* child : scroll->getChildren()) {
                        child->setPositionY(child->getPositionY() - overflow);
                        if (QXBase* base = QXBase::convertToQXBase(child)) base->saveCurrentPosition();
                    }
                }
            }
            // Runs last, after the children are added and shifted, so the scroll layer is set up
            // from their final positions.
            scroll->initWithSubNodes(scroll->isClipAreaEnabled());
        }
    }
    return node;
}

void QXLayerJson::applyKindOptions(const cJSON* options, eng::Node*& node, int code, bool isRoot) {
    const bool ignoreSize = Json_getBool(options, "ignoreSize", true);
    const float width = Json_getFloat(options, "width", 0.0f);
    const float height = Json_getFloat(options, "height", 0.0f);
    const bool flipX = Json_getBool(options, "flipX", false);
    const bool flipY = Json_getBool(options, "flipY", false);

    // The root is this layer and cannot be exchanged for another node, so it is kept away from the
    // cases that assign node.
    if (isRoot) code = kJsonNodePanel;
    switch (code) {
        case kJsonNodeImageView:
        case kJsonNodeButton: {
            // The node was made from the widget's own class name, while code comes from the one in
            // its options. If the two disagree, the cast fails and the kind's options are skipped
            // instead of being applied to the wrong type.
            auto* sprite = dynamic_cast<QXSprite*>(node);
            if (!sprite) break;
            if (code == kJsonNodeImageView) {
                if (const char* path = getJsonOptionsPath(options, "fileNameData")) loadImage(sprite, path, usesSpriteFrames);
                sprite->noClickMoveEffect();
            } else if (auto* button = dynamic_cast<QXButton*>(sprite)) {
                if (const char* path = getJsonOptionsPath(options, "normalData")) {
                    button->setNormalFileName(path);
                    loadImage(button, path, usesSpriteFrames);
                }
                // A button with a pressed image gives up the move effect on click; without one the
                // effect is left as the button has it.
                if (const char* path = getJsonOptionsPath(options, "pressedData")) {
                    button->setSelectedFileName(path);
                    button->noClickMoveEffect();
                }
                if (const char* path = getJsonOptionsPath(options, "disabledData")) button->setDisabledFileName(path);
                if (const char* text = Json_getString(options, "text", nullptr)) button->setTitle(text);
                button->setTitleColor(colorOf(options, "textColorR", "textColorG", "textColorB"));
                button->setTitleFontSize(Json_getFloat(options, "fontSize", 20.0f));
                if (const char* font = Json_getString(options, "fontName", nullptr)) button->setTitleFont(font);
                button->setClickAble(true);
            }
            sprite->setColor(colorOf(options, "colorR", "colorG", "colorB"));
            sprite->setOpacity(byteOf(Json_getInt(options, "opacity", 255)));
            sprite->setTouchDelegateSwallows(true);
            sprite->setFlipX(flipX);
            sprite->setFlipY(flipY);
            // Set after the images are loaded, so that the layout's explicit size has the last
            // word. With "ignoreSize", the default, the size is not touched.
            if (!ignoreSize) sprite->setContentSize({width, height});
            break;
        }
        case kJsonNodePanel: {
            auto* layer = dynamic_cast<QXLayer*>(node);
            if (!layer) break;
            layer->setIgnoreAnchorPointForPosition(false);
            layer->setContentSize({width, height});
            if (Json_getBool(options, "clipAble", false)) layer->setClipArea(eng::Rect(0, 0, width, height), false);
            layer->noClickMoveEffect();
            layer->setTouchDelegateSwallows(true);
            break;
        }
        case kJsonNodeScrollView:
        case kJsonNodeListView:
        case kJsonNodePageView: {
            // Replaces the null node that came in; node is a reference, so the caller sees the new
            // one. Only direction 1 scrolls vertically. Any other value, and a missing one, gives
            // a horizontal layer.
            node = createJsonNodeByType(code, nullptr, nullptr, Json_getInt(options, "direction", 2) != 1);
            auto* scroll = dynamic_cast<QXScrollLayer*>(node);
            if (!scroll) break;
            // Placed by its anchor point, as panels are.
            scroll->setIgnoreAnchorPointForPosition(false);
            scroll->setContentSize({width, height});
            if (Json_getBool(options, "editorClipAble", false)) scroll->setClipArea(eng::Rect(0, 0, 0, 0), false);
            scroll->setPageMode(code == kJsonNodePageView);
            break;
        }
        case kJsonNodeLabel: {
            auto* label = dynamic_cast<eng::Label*>(node);
            if (!label) break;
            const float areaWidth = Json_getFloat(options, "areaWidth", 0.0f);
            const float areaHeight = Json_getFloat(options, "areaHeight", 0.0f);
            // Both sides must be non-zero. An area with only a width, such as 200 by 0, leaves the
            // label's dimensions alone.
            if (areaWidth != 0.0f && areaHeight != 0.0f) label->setDimensions({areaWidth, areaHeight});
            label->setColor(colorOf(options, "colorR", "colorG", "colorB"));
            label->setOpacity(byteOf(Json_getInt(options, "opacity", 255)));
            label->setFontSize(Json_getFloat(options, "fontSize", 20.0f));
            if (const char* font = Json_getString(options, "fontName", nullptr)) label->setFontName(font);
            const int h = Json_getInt(options, "hAlignment", 1);
            const int v = Json_getInt(options, "vAlignment", 1);
            // A value outside 0 to 2 falls back to 1, so the cast does not produce an enumerator
            // the label does not know.
            label->setHorizontalAlignment(static_cast<eng::TextHAlignment>(h >= 0 && h <= 2 ? h : 1));
            label->setVerticalAlignment(static_cast<eng::TextVAlignment>(v >= 0 && v <= 2 ? v : 1));
            if (const char* text = Json_getString(options, "text", nullptr)) label->setString(text);
            label->setFlipX(flipX);
            label->setFlipY(flipY);
            break;
        }
        case kJsonNodeSpineView: {
            // Stays null unless a skeleton is really created, which makes readJsonNodeOptions
            // return null and the widget drop out without being registered.
            node = nullptr;
            const char* custom = Json_getString(options, "customProperty", nullptr);
            // "customProperty" is a JSON document stored as a string, so it is parsed separately.
            // The file, skin and animation names point into it, which is why it is deleted only
            // after their last use.
            cJSON* property = custom ? cJSON_Parse(custom) : nullptr;
            const char* jsonFile = Json_getString(property, "JsonFile", nullptr);
            const char* atlasFile = Json_getString(property, "AtlasFile", nullptr);
            if (!jsonFile || !atlasFile) {
                ENG_LOGW(kTag, "%s: skeleton widget \"%s\" names no skeleton or atlas file; skipped",
                         jsonFileName.c_str(), Json_getString(options, "name", ""));
                // cJSON_Delete accepts null, which property is when the string is absent or does
                // not parse.
                cJSON_Delete(property);
                break;
            }
            auto* skeleton = dynamic_cast<QXSkeletonAnimation*>(createJsonNodeByType(code, jsonFile, atlasFile, false));
            if (skeleton) {
                node = skeleton;
                skeleton->noClickMoveEffect();
                if (const char* skin = Json_getString(property, "Skin", nullptr)) {
                    if (!skeleton->skeleton().setSkin(skin))
                        ENG_LOGW(kTag, "%s: skeleton %s has no skin %s", jsonFileName.c_str(), jsonFile, skin);
                }
                if (const char* animation = Json_getString(property, "Animation", nullptr))
                    skeleton->playAnimation(animation, Json_getBool(property, "AniLoop", false), 0);
            }
            cJSON_Delete(property);
            break;
        }
        case kJsonNodeLabelBMFont: {
            auto* label = dynamic_cast<eng::LabelBMFont*>(node);
            if (!label) break;
            label->setColor(colorOf(options, "colorR", "colorG", "colorB"));
            label->setOpacity(byteOf(Json_getInt(options, "opacity", 255)));
            if (const char* font = getJsonOptionsPath(options, "fileNameData")) label->setFntFile(font);
            if (const char* text = Json_getString(options, "text", nullptr)) label->setString(text);
            if (!ignoreSize) label->setContentSize({width, height});
            break;
        }
        default:
            break;
    }
}

eng::Node* QXLayerJson::readJsonNodeOptions(const cJSON* options, eng::Node* node, int* type) {
    // Must be determined before applyKindOptions, which may assign a new node.
    const bool isRoot = node == this;
    int code = getJsonNodeType(options);
    if (isRoot) code = kJsonNodePanel;
    if (type) *type = code;

    applyKindOptions(options, node, code, isRoot);
    if (!node) return nullptr;

    node->setZOrder(Json_getInt(options, "ZOrder", 0));
    // For a child this is still an offset from the parent's anchor point. readJsonNode reads it
    // back and turns it into the final position.
    node->setPosition(Json_getFloat(options, "x", 0.0f), Json_getFloat(options, "y", 0.0f));
    node->setScaleX(Json_getFloat(options, "scaleX", 1.0f));
    node->setScaleY(Json_getFloat(options, "scaleY", 1.0f));
    node->setAnchorPoint({Json_getFloat(options, "anchorPointX", 0.5f), Json_getFloat(options, "anchorPointY", 0.5f)});
    node->setRotation(Json_getFloat(options, "rotation", 0.0f));
    node->setTag(Json_getInt(options, "tag", 0));
    node->setVisible(Json_getBool(options, "visible", true));

    // For a skeleton, "width" and "height" describe the area that takes touches and not a content
    // size.
    if (code == kJsonNodeSpineView && !Json_getBool(options, "ignoreSize", true)) {
        if (auto* skeleton = dynamic_cast<QXSkeletonAnimation*>(node))
            skeleton->setTouchAbleSize({Json_getFloat(options, "width", 0.0f), Json_getFloat(options, "height", 0.0f)});
    }
    // Records the state just read as the widget's saved one, so this has to come after all the
    // setters above.
    if (QXBase* base = QXBase::convertToQXBase(node)) {
        base->saveCurrentPosition();
        base->saveCurrentRotate();
        base->saveCurrentScale();
        base->saveCurrentZOrder();
    }
    // Runs before the children are read, so a parent has a lower index than its descendants. The
    // root is not registered, and a timeline therefore cannot name it.
    if (!isRoot) registerNode(Json_getString(options, "name", ""), node, code);
    return node;
}

eng::Node* QXLayerJson::createJsonNodeByType(int type, const char* jsonFile, const char* atlasFile, bool horizontal) {
    switch (type) {
        case kJsonNodePanel:
            return QXLayer::create();
        case kJsonNodeImageView:
            return QXSprite::create();
        case kJsonNodeButton:
            return QXButton::create();
        case kJsonNodeLabel:
            return eng::Label::create();
        case kJsonNodeSpineView: {
            if (!jsonFile || !atlasFile) return nullptr;
            // Tries the cheapest source first: data already in the shared cache, then a clone of a
            // skeleton built earlier in this load, and only then the files. The first two go by
            // the skeleton file alone and do not look at the atlas name.
            if (QXSkeletonData* data = QXSkeletonDataCache::getInstance()->getSkeletonData(jsonFile))
                return QXSkeletonAnimation::createWithData(data);
            if (loadedSkeletons) {
                auto it = loadedSkeletons->find(jsonFile);
                if (it != loadedSkeletons->end()) return it->second->cloneWithSkeletonData(false, false);
            }
            QXSkeletonAnimation* node = QXSkeletonAnimation::createWithFile(jsonFile, atlasFile, 1.0f);
            // The map retains the node, so it can serve as the source of clones until the load is
            // over, even if its widget never reaches the tree.
            if (node && loadedSkeletons) loadedSkeletons->emplace(jsonFile, node);
            return node;
        }
        case kJsonNodeLabelBMFont:
            return eng::LabelBMFont::create();
        case kJsonNodeScrollView:
        case kJsonNodeListView:
        case kJsonNodePageView:
            if (horizontal) return QXHScrollLayer::create();
            return QXVScrollLayer::create();
        default:
            return nullptr;
    }
}

// ---- registry -----------------------------------------------------------------------------

void QXLayerJson::registerNode(const char* key, eng::Node* node, int kind) {
    // The three lists share one index, so they must grow and shrink together. Keys need not be
    // unique, and an empty one is accepted.
    subKeys.emplace_back(key ? key : "");
    subNodes.emplace_back(node);
    subKinds.push_back(kind);
}

// A linear search that returns the first match. When widgets share a name, the later ones can be
// reached by index only.
int QXLayerJson::getSubNodeIndexByKey(const std::string& key) const {
    for (size_t i = 0; i < subKeys.size(); ++i)
        if (subKeys[i] == key) return static_cast<int>(i);
    return -1;
}

// Null has two meanings here: the index is out of range, or the registered node has been destroyed
// since.
eng::Node* QXLayerJson::getSubNodeByIndex(int index) const {
    if (index < 0 || index >= getSubNodeCount()) return nullptr;
    return subNodes[static_cast<size_t>(index)].get();
}

// The pointer refers to the registry's own string. Copy it if it has to outlive an addSubNode, a
// removeSubNode or another load.
const char* QXLayerJson::getSubKeyByIndex(int index) const {
    if (index < 0 || index >= getSubNodeCount()) return nullptr;
    return subKeys[static_cast<size_t>(index)].c_str();
}

const char* QXLayerJson::getSubKeyByNode(eng::Node* node) const {
    // Needed because entries whose node is gone also read as null; without this check a null
    // argument would match the first of them and return its key.
    if (!node) return nullptr;
    for (size_t i = 0; i < subNodes.size(); ++i)
        if (subNodes[i].get() == node) return subKeys[i].c_str();
    return nullptr;
}

int QXLayerJson::getSubKindByIndex(int index) const {
    if (index < 0 || index >= getSubNodeCount()) return kJsonNodeNone;
    return subKinds[static_cast<size_t>(index)];
}

// The typed getters return null both for an unknown key and for a widget of another class. A
// button is a sprite too, so this one finds buttons as well.
QXSprite* QXLayerJson::getSubSpriteByKey(const std::string& key) const {
    return dynamic_cast<QXSprite*>(getSubNodeByKey(key));
}
QXLayer* QXLayerJson::getSubLayerByKey(const std::string& key) const {
    return dynamic_cast<QXLayer*>(getSubNodeByKey(key));
}
QXButton* QXLayerJson::getSubButtonByKey(const std::string& key) const {
    return dynamic_cast<QXButton*>(getSubNodeByKey(key));
}
eng::Label* QXLayerJson::getSubLabelByKey(const std::string& key) const {
    return dynamic_cast<eng::Label*>(getSubNodeByKey(key));
}
QXSkeletonAnimation* QXLayerJson::getSubSkeletonByKey(const std::string& key) const {
    return dynamic_cast<QXSkeletonAnimation*>(getSubNodeByKey(key));
}
eng::LabelBMFont* QXLayerJson::getSubLabelBMFontByKey(const std::string& key) const {
    return dynamic_cast<eng::LabelBMFont*>(getSubNodeByKey(key));
}
QXScrollLayer* QXLayerJson::getSubScrollLayerByKey(const std::string& key) const {
    return dynamic_cast<QXScrollLayer*>(getSubNodeByKey(key));
}

// Registers the node only. The caller adds it to a parent itself, and the weak reference does not
// keep it alive. Its kind is kJsonNodeNone, since it did not come from the layout.
void QXLayerJson::addSubNode(const std::string& key, eng::Node* node) {
    if (!node) {
        ENG_LOGW(kTag, "addSubNode %s: null node ignored", key.c_str());
        return;
    }
    registerNode(key.c_str(), node, kJsonNodeNone);
}

// Returns the index of the entry, or -1 if nothing was changed. The entry keeps its key, position
// and kind. Timelines are not updated: they hold the old widget and go on playing on that one.
int QXLayerJson::replaceSubNode(const std::string& key, eng::Node* node, bool copyTransform) {
    const int idx = getSubNodeIndexByKey(key);
    if (idx < 0) return -1;
    eng::Node* old = subNodes[static_cast<size_t>(idx)].get();
    if (!node) {
        ENG_LOGW(kTag, "replaceSubNode %s: null node ignored", key.c_str());
        return -1;
    }
    if (old == node) return idx;
    if (node->getParent()) {
        ENG_LOGW(kTag, "replaceSubNode %s: the new node has a parent already; nothing changed", key.c_str());
        return -1;
    }
    if (!old) {
        // The registered node is gone: there is no place to put the new one in.
        ENG_LOGW(kTag, "replaceSubNode %s: the old node is gone; the new one is registered only", key.c_str());
        subNodes[static_cast<size_t>(idx)] = node;
        return idx;
    }
    if (copyTransform) {
        node->setPosition(old->getPosition());
        node->setScale(old->getScale());
        node->setRotation(old->getRotation());
    }
    if (eng::Node* parent = old->getParent()) {
        // The z-order and tag are read before the old node is removed. The registry holds it
        // weakly, so the removal may destroy it, and it must not be used afterwards. If the old
        // node has no parent, only the registration changes hands.
        parent->addChild(node, old->getZOrder(), old->getTag());
        old->removeFromParent(true);
    }
    subNodes[static_cast<size_t>(idx)] = node;
    return idx;
}

void QXLayerJson::removeSubNode(const std::string& key, bool cleanup) {
    const int idx = getSubNodeIndexByKey(key);
    if (idx < 0) return;
    eng::Node* node = subNodes[static_cast<size_t>(idx)].get();
    // A node that is gone loses its registration too; a null one stays.
    if (!node && !subNodes[static_cast<size_t>(idx)].expired()) return;
    // The node leaves its parent before its entry is erased. Erasing moves later widgets down by
    // one, so indexes kept by callers are no longer valid.
    if (node) node->removeFromParent(cleanup);
    subKeys.erase(subKeys.begin() + idx);
    subNodes.erase(subNodes.begin() + idx);
    subKinds.erase(subKinds.begin() + idx);
}

void QXLayerJson::setSubNodeOnClick(const std::string& key, eng::Ref* listener, SEL_QXEventHandler handler,
                                    int effect, int priority, bool swallow) {
    // Does nothing when the key is unknown or the widget has no QXBase part, as is possible for
    // plain engine nodes.
    QXBase* base = QXBase::convertToQXBase(getSubNodeByKey(key));
    if (!base) return;
    base->setOnClick(listener, handler);
    // 0 turns the move effect off and 1 selects the default one; any other value keeps what the
    // widget has.
    if (effect == 0) base->noClickMoveEffect();
    else if (effect == 1) base->defaultClickMoveEffect();
    base->setTouchDelegateSwallows(swallow);
    base->setTouchDelegatePriority(priority);
}

// ---- timelines ----------------------------------------------------------------------------

void QXLayerJson::readAllJsonAnimation(const cJSON* json) {
    const cJSON* list = Json_getItem(json, "actionlist");
    if (!cJSON_IsArray(list)) return;
    for (const cJSON* timeline = list->child; timeline; timeline = timeline->next) readJsonAnimation(timeline);
}

void QXLayerJson::readJsonAnimation(const cJSON* json) {
    const char* name = Json_getString(json, "name", nullptr);
    if (!name) return;
    const bool loop = Json_getBool(json, "loop", false);
    const float unitTime = Json_getFloat(json, "unittime", 0.1f);
    // Checked once here, since an infinite or undefined unit time would spoil each step computed
    // from it.
    if (!std::isfinite(unitTime)) {
        ENG_LOGW(kTag, "%s: timeline \"%s\" has no finite unit time; skipped", jsonFileName.c_str(), name);
        return;
    }
    const cJSON* entries = Json_getItem(json, "actionnodelist");
    if (!cJSON_IsArray(entries) || Json_getSize(entries) == 0) return;

    auto animation = std::make_unique<QXJsonAnimation>();
    float maxTime = 0.0f;
    for (const cJSON* entry = entries->child; entry; entry = entry->next) {
        const char* key = Json_getString(entry, "name", nullptr);
        eng::Node* node = key ? getSubNodeByKey(key) : nullptr;
        // An entry for a widget that is not registered is passed over, and the timeline is built
        // from the remaining ones.
        if (!node) continue;
        if (eng::Action* action = readJsonNodeAnimation(node, entry, loop, unitTime, &maxTime))
            animation->addNodeAction(node, action);
    }
    // The longest entry decides: each call above raises maxTime only if its own end is later.
    animation->setDuration(maxTime);
    animation->setLoop(loop);
    // A later timeline with the same name replaces the earlier one, whose actions and widget
    // references are released.
    jsonAnimations[name] = std::move(animation);
}

eng::Action* QXLayerJson::readJsonNodeAnimation(eng::Node* node, const cJSON* json, bool loop, float unitTime,
                                                float* maxTime) {
    const cJSON* frames = Json_getItem(json, "actionframelist");
    if (!node || !cJSON_IsArray(frames) || Json_getSize(frames) == 0) return nullptr;
    std::vector<eng::IntervalAction*> steps;
    // Frame ids are absolute, so each step lasts for the gap to the frame before. With a unit time
    // of 0.1, frames 0, 5 and 12 give steps of 0, 0.5 and 0.7 seconds and an end at 1.2. A first
    // frame with id 0 thus sets the starting pose at once.
    int previous = 0;
    for (const cJSON* frame = frames->child; frame; frame = frame->next) {
        const int id = Json_getInt(frame, "frameid", 0);
        // Frames out of order would give a negative step; it runs instantly instead.
        const float duration = std::max(0.0f, static_cast<float>(static_cast<double>(id) - previous) * unitTime);
        if (!std::isfinite(duration)) {
            ENG_LOGW(kTag, "%s: a timeline step of \"%s\" lasts forever; its frames are skipped", jsonFileName.c_str(),
                     getSubKeyByNode(node) ? getSubKeyByNode(node) : "");
            return nullptr;
        }
        steps.push_back(readJsonNodeAnimationFrame(node, frame, duration));
        previous = id;
    }
    eng::IntervalAction* sequence = eng::Sequence::create(steps);
    // The cast gives both branches the same type; without it the conditional would have to
    // reconcile two different action classes.
    eng::Action* action = loop ? static_cast<eng::Action*>(eng::RepeatForever::create(sequence)) : sequence;
    const float end = static_cast<float>(previous) * unitTime;
    if (maxTime && end > *maxTime) *maxTime = end;
    // The tag goes on the outermost action, the one that is run, because stopping and the playing
    // test look for it on the widget.
    action->setTag(Json_getInt(json, "ActionTag", 0));
    return action;
}

eng::IntervalAction* QXLayerJson::readJsonNodeAnimationFrame(eng::Node* node, const cJSON* json, float duration) {
    eng::Vec2 offset;
    if (eng::Node* parent = node ? node->getParent() : nullptr) {
        // Frame positions count from the parent's anchor point, as widget positions do in
        // readJsonNode. In a parent 400 wide with anchor 0.5, a "positionx" of 20 becomes 220. The
        // sum is fixed at load time, so resizing the parent later does not move the targets.
        offset = {parent->getContentSize().width * parent->getAnchorPoint().x,
                  parent->getContentSize().height * parent->getAnchorPoint().y};
    }
    const eng::Vec2 target{Json_getFloat(json, "positionx", 0.0f) + offset.x,
                           Json_getFloat(json, "positiony", 0.0f) + offset.y};
    // The four parts run side by side for the same duration and are eased as one, so they stay in
    // step. A property missing from the frame animates to its default, for example opacity to 255,
    // and does not keep its previous value.
    eng::IntervalAction* spawn = eng::Spawn::create({
        eng::MoveTo::create(duration, target),
        eng::RotateTo::create(duration, Json_getFloat(json, "rotation", 0.0f)),
        eng::ScaleTo::create(duration, Json_getFloat(json, "scalex", 1.0f), Json_getFloat(json, "scaley", 1.0f)),
        eng::FadeTo::create(duration, byteOf(Json_getInt(json, "opacity", 255))),
    });
    return QXJsonAnimation::easedStep(spawn, Json_getInt(json, "tweenType", 0), Json_getItem(json, "tweenParameter"));
}

QXJsonAnimation* QXLayerJson::getJsonAnimation(const std::string& name) const {
    auto it = jsonAnimations.find(name);
    return it == jsonAnimations.end() ? nullptr : it->second.get();
}

void QXLayerJson::playAnimation(const std::string& name, bool stopAll) {
    // An unknown name is ignored, so callers may ask for timelines that a layout does not have.
    if (QXJsonAnimation* a = getJsonAnimation(name)) a->playAnimation(stopAll);
}

void QXLayerJson::playAllAnimation(bool stopAll) {
    for (auto& [name, animation] : jsonAnimations) animation->playAnimation(stopAll);
}

void QXLayerJson::stopAnimation(const std::string& name) {
    if (QXJsonAnimation* a = getJsonAnimation(name)) a->stopAnimation();
}

void QXLayerJson::stopAllAnimation() {
    for (auto& [name, animation] : jsonAnimations) animation->stopAnimation();
}

float QXLayerJson::getAnimationDuration(const std::string& name) const {
    QXJsonAnimation* a = getJsonAnimation(name);
    // 0 also stands for an unknown name, so it does not prove that the timeline exists. For a
    // looping timeline this is the length of one pass.
    return a ? a->getDuration() : 0.0f;
}

bool QXLayerJson::isAnimationLoop(const std::string& name) const {
    QXJsonAnimation* a = getJsonAnimation(name);
    return a && a->isLoop();
}

bool QXLayerJson::isAnimationPlaying(const std::string& name) const {
    QXJsonAnimation* a = getJsonAnimation(name);
    return a && a->isAnimationPlaying();
}
