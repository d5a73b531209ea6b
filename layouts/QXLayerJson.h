// QXLayerJson: a framework layer built from a UI-editor layout file.
//
// Reading a file builds the widget tree under the layer (the root widget, a
// panel, configures the layer itself) and a registry from each widget's name
// (its key) to the node built for it, in pre-order: a widget before its
// children, siblings in file order. Scenes look widgets up by key (exact,
// byte for byte; the first registration wins), attach click handlers, and
// replace or remove keyed nodes. Options inside the file match their names
// ignoring ASCII letter case (see VnJson.h).
//
// Children sit relative to their parent's anchor point: a child at (x, y)
// inside a parent of size (w, h) with anchor (ax, ay) is placed at
// (w ax + x, h ay + y). Layout layers and panels honour their anchor point
// for position, so a layout added at the window's centre with anchor
// (0.5, 0.5) covers the window.
//
// The file's timelines become QXJsonAnimation objects kept by name and
// played, stopped and queried through the layer.
//
// Bad input never breaks the caller: an unreadable, empty or malformed file
// gives one log line and an empty layer; widgets of unknown kinds are
// skipped with their subtree; members of the wrong type read as empty
// values; widgets nested beyond kMaxDepth levels are skipped with a log line.
//
// Registry entries do not retain their nodes: a registered node removed from
// the tree other than by removeSubNode or replaceSubNode leaves an entry that
// must not be used.
//
//   QXLayerJson* hud = QXLayerJson::create("layouts/game/common/clock.json");
//   hud->setSubNodeOnClick("pause", this, qxevent_selector(GameScene::onPause), 1, -10, true);
//   hud->playAnimation("intro", true);
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "framework/QXLayer.h"
#include "layouts/QXJsonAnimation.h"

struct cJSON;

namespace eng {
class Action;
class IntervalAction;
class Label;
class LabelBMFont;
}  // namespace eng

class QXButton;
class QXScrollLayer;
class QXSkeletonAnimation;
class QXSprite;

// Widget kinds by their "classname".
enum JsonNodeType {
    kJsonNodeNone = 0,
    kJsonNodePanel = 1,
    kJsonNodeImageView = 2,
    kJsonNodeButton = 3,
    kJsonNodeLabel = 4,
    kJsonNodeSpineView = 5,
    kJsonNodeLabelBMFont = 6,
    kJsonNodeScrollView = 7,
    kJsonNodeListView = 8,
    kJsonNodePageView = 9,
};

class QXLayerJson : public QXLayer {
public:
    // Widgets nested deeper than this under the root are skipped.
    static constexpr int kMaxDepth = 200;

    static QXLayerJson* create(const std::string& file);

    // ---- reading ----
    virtual eng::Node* createJsonNodeByType(int type, const char* jsonFile, const char* atlasFile, bool horizontal);
    // False only when the layer itself cannot be initialised. Reading another
    // file replaces the tree, the registry and the timelines.
    virtual bool initFromJsonFile(const std::string& file);

    static int getJsonNodeType(const cJSON* json);
    // The classname of a kind code ("" for 0 and unknown codes).
    static const char* getJsonNodeTypeName(int type);
    static const char* getJsonOptionsPath(const cJSON* options, const char* name);

    eng::Node* createJsonNode(const cJSON* json);
    eng::Node* readJsonNode(const cJSON* json, eng::Node* node);
    eng::Node* readJsonNodeOptions(const cJSON* options, eng::Node* node, int* type);

    // ---- registry ----
    int getSubNodeCount() const { return static_cast<int>(subNodes.size()); }
    int getSubNodeIndexByKey(const std::string& key) const;
    eng::Node* getSubNodeByIndex(int index) const;
    eng::Node* getSubNodeByKey(const std::string& key) const { return getSubNodeByIndex(getSubNodeIndexByKey(key)); }
    const char* getSubKeyByIndex(int index) const;
    const char* getSubKeyByNode(eng::Node* node) const;
    // The kind code a registration came from (0 for addSubNode).
    int getSubKindByIndex(int index) const;

    QXSprite* getSubSpriteByKey(const std::string& key) const;
    QXLayer* getSubLayerByKey(const std::string& key) const;
    QXButton* getSubButtonByKey(const std::string& key) const;
    eng::Label* getSubLabelByKey(const std::string& key) const;
    QXSkeletonAnimation* getSubSkeletonByKey(const std::string& key) const;
    eng::LabelBMFont* getSubLabelBMFontByKey(const std::string& key) const;
    QXScrollLayer* getSubScrollLayerByKey(const std::string& key) const;

    // Registers only; the caller adds the node to the tree.
    void addSubNode(const std::string& key, eng::Node* node);
    // Index of the key, or -1 when it is not registered (nothing changes then).
    int replaceSubNode(const std::string& key, eng::Node* node, bool copyTransform);
    void removeSubNode(const std::string& key, bool cleanup);
    // effect 0: no pressed effect, 1: the default one, other values leave the settings.
    void setSubNodeOnClick(const std::string& key, eng::Ref* listener, SEL_QXEventHandler handler, int effect,
                           int priority, bool swallow);

    const std::string& getJsonFileName() const { return jsonFileName; }
    bool isUsesSpriteFrames() const { return usesSpriteFrames; }

    // ---- timelines ----
    void readAllJsonAnimation(const cJSON* json);
    void readJsonAnimation(const cJSON* json);
    // Null when the entry has no frames.
    eng::Action* readJsonNodeAnimation(eng::Node* node, const cJSON* json, bool loop, float unitTime, float* maxTime);
    eng::IntervalAction* readJsonNodeAnimationFrame(eng::Node* node, const cJSON* json, float duration);

    void playAnimation(const std::string& name, bool stopAll);
    // Every timeline, in name order.
    void playAllAnimation(bool stopAll);
    void stopAnimation(const std::string& name);
    void stopAllAnimation();
    float getAnimationDuration(const std::string& name) const;
    bool isAnimationLoop(const std::string& name) const;
    bool isAnimationPlaying(const std::string& name) const;
    QXJsonAnimation* getJsonAnimation(const std::string& name) const;
    const std::map<std::string, std::unique_ptr<QXJsonAnimation>>& getJsonAnimations() const { return jsonAnimations; }

protected:
    QXLayerJson() = default;
    ~QXLayerJson() override;

private:
    void registerNode(const char* key, eng::Node* node, int kind);
    void applyKindOptions(const cJSON* options, eng::Node*& node, int code, bool isRoot);

    std::vector<std::string> subKeys;
    // Not retained (the tree keeps them alive); weak, so a node the game took
    // out of the tree and let go of reads as null instead of dangling.
    std::vector<eng::WeakRef<eng::Node>> subNodes;
    std::vector<int> subKinds;
    bool usesSpriteFrames = false;
    std::map<std::string, std::unique_ptr<QXJsonAnimation>> jsonAnimations;
    // Only while a file is read: the first node made from each skeleton file.
    std::map<std::string, eng::RefPtr<QXSkeletonAnimation>>* loadedSkeletons = nullptr;
    std::string jsonFileName;
    int depth = 0;
    bool depthWarned = false;
};
