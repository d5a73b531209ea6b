// Where the title and the loading scene go for the fairground hub. Until the
// hub is part of the build the scene is HubPlaceholder's; the hub registers
// its own factory (setHubSceneFactory(&Ground::scene) at launch) and every
// road to the hub leads there.
#pragma once

#include <functional>

namespace eng {
class Scene;
}

using HubSceneFactory = std::function<eng::Scene*()>;

// An empty factory puts the placeholder back.
void setHubSceneFactory(HubSceneFactory factory);
// A new auto-released hub scene (the placeholder's when no factory is set).
eng::Scene* createHubScene();
