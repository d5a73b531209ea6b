#include "app/scenes/HubScene.h"

#include "app/scenes/HubPlaceholder.h"

namespace {

HubSceneFactory& hubFactory() {
    static HubSceneFactory factory;
    return factory;
}

}  // namespace

void setHubSceneFactory(HubSceneFactory factory) { hubFactory() = std::move(factory); }

eng::Scene* createHubScene() {
    if (hubFactory()) return hubFactory()();
    return HubPlaceholder::scene();
}
