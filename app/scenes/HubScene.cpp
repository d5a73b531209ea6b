/*
 * Keeps the hub's replaceable factory and its warm-up in one slot bound to the run; createHubScene
 * calls the factory if it holds a function and falls back to Ground::scene otherwise.
 */
#include "app/scenes/HubScene.h"

#include "engine/base/Runtime.h"
#include "game/hub/Ground.h"

namespace {

struct HubRoad {
    HubSceneFactory factory;
    SceneWarmUp warmUp;
};
eng::RuntimeSlot<HubRoad> g_hubRoad("hub scene factory", eng::RuntimeRank::kApp + 5);

HubSceneFactory& hubFactory() { return g_hubRoad.get().factory; }

}  // namespace

void setHubSceneFactory(HubSceneFactory factory) { hubFactory() = std::move(factory); }

eng::Scene* createHubScene() {
    if (hubFactory()) return hubFactory()();
    return Ground::scene();
}

void setHubSceneWarmUp(SceneWarmUp warmUp) { g_hubRoad.get().warmUp = std::move(warmUp); }

const SceneWarmUp& hubSceneWarmUp() { return g_hubRoad.get().warmUp; }
