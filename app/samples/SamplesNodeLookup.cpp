/*
 * Turns a script key into a probe: whether the node can be seen and where its centre lies in the
 * world. The search stops at the first owner that knows the key.
 */
#include "app/samples/SamplesNodeLookup.h"

#include "app/samples/SamplePages.h"
#include "app/samples/SamplesScene.h"
#include "engine/core/Director.h"
#include "framework/QXButton.h"

namespace tpsamples {

namespace {

platform::NodeProbe probeOf(eng::Node* node) {
    platform::NodeProbe probe;
    probe.visible = true;
    // One hidden ancestor is enough to make the probe invisible, even when the node's own flag is
    // set.
    for (const eng::Node* n = node; n; n = n->getParent()) probe.visible &= n->isVisible();
    const eng::Size size = node->getContentSize();
    probe.centre = node->convertToWorldSpace({size.width / 2.0f, size.height / 2.0f});
    return probe;
}

}  // namespace

std::optional<platform::NodeProbe> SamplesNodeLookup::findNode(std::string_view key) {
    auto* scene = dynamic_cast<SamplesScene*>(eng::Director::instance().getRunningScene());
    if (scene && (key == kPreviousKey || key == kNextKey)) {
        QXButton* button = key == kNextKey ? scene->nextButton() : scene->previousButton();
        // A missing button ends the search; its key is not passed on to the page or the lookup
        // behind.
        if (!button) return std::nullopt;
        return probeOf(button);
    }
    // Without a samples scene the page is null as well, and just the lookup behind is asked.
    if (auto* page = scene ? dynamic_cast<SamplePageKeys*>(scene->page()) : nullptr) {
        if (eng::Node* node = page->nodeForKey(key)) return probeOf(node);
    }
    return _behind ? _behind->findNode(key) : std::nullopt;
}

}  // namespace tpsamples
