// Where the title and the loading scene go for the fairground hub. Until the
// hub is part of the build the scene is HubPlaceholder's; the hub registers
// its own factory at launch (GameApplication: setHubSceneFactory(&Ground::scene))
// and every road to the hub leads there. The factory belongs to the run
// (eng::Runtime): each run starts with the placeholder.
#pragma once

#include <functional>

#include "game/config/ConfigManager.h"

namespace eng {
class Scene;
}

using HubSceneFactory = std::function<eng::Scene*()>;

// An empty factory puts the placeholder back.
void setHubSceneFactory(HubSceneFactory factory);
// A new auto-released hub scene (the placeholder's when no factory is set).
eng::Scene* createHubScene();

// What the hub builds on entry, warmed by the loading scene on the way back
// from a game (the placeholder builds nothing worth warming: empty). Belongs
// to the run like the factory.
void setHubSceneWarmUp(SceneWarmUp warmUp);
const SceneWarmUp& hubSceneWarmUp();
