// Where the title and the loading scene go for the fairground hub: the hub
// (Ground::scene) unless a factory was set, as tests do to count or replace
// the trips. The factory belongs to the run (eng::Runtime): each run starts
// without one.
#pragma once

#include <functional>

namespace eng {
class Scene;
}

using HubSceneFactory = std::function<eng::Scene*()>;

// An empty factory puts the hub itself back.
void setHubSceneFactory(HubSceneFactory factory);
// A new auto-released hub scene.
eng::Scene* createHubScene();
