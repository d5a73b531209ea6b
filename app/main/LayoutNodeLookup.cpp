/*
 * Answers a script's key with a node's visibility and its centre in world space. The layouts of
 * the running scene are asked first, and the two mini-game keys are tried only when no layout
 * knows the key. The tree is searched afresh on each call, so no node pointer outlives it here.
 */
#include "app/main/LayoutNodeLookup.h"

#include <string>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "framework/QXSprite.h"
#include "game/frame/PBase.h"
#include "widgets/toolbar/VNPopupMenu.h"
#include "layouts/QXLayerJson.h"

namespace tpapp {

namespace {

// Depth first: a layout is asked before its children, and one that lacks the key is still searched
// below, so nested layouts get their turn.
eng::Node* findKeyed(eng::Node* node, const std::string& key) {
    if (auto* layout = dynamic_cast<QXLayerJson*>(node)) {
        if (eng::Node* found = layout->getSubNodeByKey(key)) return found;
    }
    for (eng::Node* child : node->getChildren()) {
        if (eng::Node* found = findKeyed(child, key)) return found;
    }
    return nullptr;
}

PBase* findFrame(eng::Node* node) {
    if (auto* frame = dynamic_cast<PBase*>(node)) return frame;
    for (eng::Node* child : node->getChildren())
        if (PBase* frame = findFrame(child)) return frame;
    return nullptr;
}

// The mini-game frame's own controls, which no layout names.
eng::Node* frameControl(eng::Scene* scene, std::string_view key) {
    if (key != "game-menu" && key != "game-help") return nullptr;
    PBase* frame = findFrame(scene);
    if (!frame) return nullptr;
    if (key == "game-help") return frame->getHelpButton();
    return frame->getPopupMenu() ? frame->getPopupMenu()->getItemByTag(PBase::kTagMenu) : nullptr;
}

// A node's own flag can stay true under a hidden parent, so one hidden ancestor is enough to
// answer false.
bool visibleUpToRoot(const eng::Node* node) {
    for (; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    return true;
}

}  // namespace

std::optional<platform::NodeProbe> LayoutNodeLookup::findNode(std::string_view key) {
    eng::Scene* scene = eng::Director::instance().getRunningScene();
    if (!scene) return std::nullopt;
    eng::Node* node = findKeyed(scene, std::string(key));
    if (!node) node = frameControl(scene, key);
    if (!node) return std::nullopt;
    platform::NodeProbe probe;
    probe.visible = visibleUpToRoot(node);
    const eng::Size size = node->getContentSize();
    // Half the size is the middle in the node's own space: a 100 by 40 node gives (50, 20) before
    // the conversion.
    probe.centre = node->convertToWorldSpace({size.width / 2.0f, size.height / 2.0f});
    return probe;
}

}  // namespace tpapp
