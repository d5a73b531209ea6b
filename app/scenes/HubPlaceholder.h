// HubPlaceholder: the scene the title's play button leads to while the
// fairground hub is not built yet. It says so on screen, plays the hub's
// music, and drops the textures the title left behind.
#pragma once

#include "engine/core/Layer.h"

namespace eng {
class Scene;
}

class HubPlaceholder : public eng::Layer {
public:
    static constexpr const char* kMessage = "The fairground hub is coming soon: this is its placeholder.";

    static eng::Scene* scene();
    static HubPlaceholder* create();
    bool init() override;
    void onEnterTransitionDidFinish() override;

private:
    HubPlaceholder() = default;
};
