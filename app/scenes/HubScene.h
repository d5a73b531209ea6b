// Where the title and the loading scene go for the fairground hub. Until the
// hub is part of the build the scene is HubPlaceholder's; the hub registers
// its own factory at launch (GameApplication: setHubSceneFactory(&Ground::scene))
// and every road to the hub leads there. The factory belongs to the run
// (eng::Runtime): each run starts with the placeholder.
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
