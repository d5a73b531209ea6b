#include "app/main/GameCommands.h"

#include <string>

#include "game/gold/Gold.h"
#include "platform/runner/CommandTable.h"

namespace tpapp {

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
}

}  // namespace tpapp
