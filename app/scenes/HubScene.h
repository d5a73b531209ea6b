// Where the title and the loading scene go for the fairground hub: the hub
// (Ground::scene) unless a factory was set, as tests do to count or replace
// the trips. The factory belongs to the run (eng::Runtime): each run starts
// without one.
#pragma once

#include <functional>

#include "game/config/ConfigManager.h"

namespace eng {
class Scene;
}

using HubSceneFactory = std::function<eng::Scene*()>;

// An empty factory puts the hub itself back.
void setHubSceneFactory(HubSceneFactory factory);
// A new auto-released hub scene.
eng::Scene* createHubScene();

// What the hub builds on entry, warmed by the loading scene on the way back
// from a game (the placeholder builds nothing worth warming: empty). Belongs
// to the run like the factory.
void setHubSceneWarmUp(SceneWarmUp warmUp);
const SceneWarmUp& hubSceneWarmUp();
