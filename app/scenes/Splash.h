// Splash: the first scene, without content. Once its entry has finished it
// hands over to the title through a 0.5 s fade and tells the host that its
// own start-up screen may go (host action 14, sent once).
#pragma once

#include "engine/core/Layer.h"

namespace eng {
class Scene;
}

class Splash : public eng::Layer {
public:
    static eng::Scene* scene();
    static Splash* create();
    void onEnterTransitionDidFinish() override;

private:
    Splash() = default;
    bool _handedOver = false;
};
