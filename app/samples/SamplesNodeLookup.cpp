#include "app/samples/SamplesNodeLookup.h"

#include "app/samples/SamplesScene.h"
#include "engine/core/Director.h"
#include "framework/QXButton.h"

namespace tpsamples {

std::optional<platform::NodeProbe> SamplesNodeLookup::findNode(std::string_view key) {
    auto* scene = dynamic_cast<SamplesScene*>(eng::Director::instance().getRunningScene());
    if (scene && (key == kPreviousKey || key == kNextKey)) {
        QXButton* button = key == kNextKey ? scene->nextButton() : scene->previousButton();
        if (!button) return std::nullopt;
        platform::NodeProbe probe;
        probe.visible = true;
        for (const eng::Node* node = button; node; node = node->getParent()) probe.visible &= node->isVisible();
        const eng::Size size = button->getContentSize();
        probe.centre = button->convertToWorldSpace({size.width / 2.0f, size.height / 2.0f});
        return probe;
    }
    return _behind ? _behind->findNode(key) : std::nullopt;
}

}  // namespace tpsamples
