#include "app/main/GameCommands.h"

#include <string>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "game/gold/Gold.h"
#include "game/hub/Ground.h"
#include "layouts/QXLayerJsonEx.h"
#include "platform/runner/CommandTable.h"

namespace tpapp {

namespace {

Ground* runningHub() {
    eng::Scene* scene = eng::Director::instance().getRunningScene();
    if (!scene) return nullptr;
    for (eng::Node* child : scene->getChildren())
        if (auto* hub = dynamic_cast<Ground*>(child)) return hub;
    return nullptr;
}

}  // namespace

void addGameCommands(platform::CommandTable& table) {
    platform::CommandSpec gold;
    gold.name = "expect-gold";
    gold.args = {{"N", platform::ArgKind::Integer, false}};
    gold.run = [](platform::CommandContext&, const platform::ScriptLine& line) {
        const long long want = platform::CommandContext::integer(line, 0);
        const int seen = Gold::getTotalGold();
        if (seen == want) return platform::CommandResult::pass(std::to_string(seen) + " coins");
        return platform::CommandResult::expected(std::to_string(want) + " coins", std::to_string(seen) + " coins");
    };
    table.add(std::move(gold));

    platform::CommandSpec inside;
    inside.name = "expect-map-inside";
    inside.run = [](platform::CommandContext&, const platform::ScriptLine&) {
        Ground* hub = runningHub();
        if (!hub || !hub->getMap()) return platform::CommandResult::fail("the running scene is not the hub");
        QXLayerJsonEx* map = hub->getMap();
        const eng::Vec2 p = map->getPosition();
        const float scale = map->getScale();
        const std::string seen = "map at " + std::to_string(static_cast<int>(p.x)) + "," +
                                 std::to_string(static_cast<int>(p.y)) + " zoom " + std::to_string(scale);
        if (hub->checkSceneAllIn(p) && scale >= Ground::kMinMapScale && scale <= Ground::kMaxMapScale)
            return platform::CommandResult::pass(seen);
        return platform::CommandResult::expected("the map covering the screen", seen);
    };
    table.add(std::move(inside));
}

}  // namespace tpapp
