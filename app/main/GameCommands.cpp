#include "app/main/GameCommands.h"

#include <cstdio>
#include <optional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "game/config/ConfigManager.h"
#include "game/frame/PBase.h"
#include "game/gold/Gold.h"
#include "game/hub/Ground.h"
#include "game/minigames/moleattack/MoleBot.h"
#include "game/minigames/racing/RaceBot.h"
#include "game/playtest/Playtest.h"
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

PBase* runningGame() { return tp::playtest::findFrame(eng::Director::instance().getRunningScene()); }

// The bot's moves are the same in every run of a script.
constexpr uint64_t kBotSeed = 1;

platform::CommandResult botPlay(platform::CommandContext& ctx, const platform::ScriptLine& line) {
    eng::RefPtr<PBase> game(runningGame());
    if (!game) return platform::CommandResult::fail("the running scene is no game");
    const std::string name = ConfigManager::getGameName(ConfigManager::sharedConfigManager()->getGameType());
    if (!tp::playtest::findGame(name)) registerGameBots();
    const tp::playtest::GameEntry* entry = tp::playtest::findGame(name);
    if (!entry || !entry->makeBot) return platform::CommandResult::fail("no play-test bot for the game '" + name + "'");

    tp::playtest::Skill skill;
    if (line.args.size() > 1) skill.reactionMs = platform::CommandContext::number(line, 1);
    if (line.args.size() > 2) skill.aimPoints = platform::CommandContext::number(line, 2);
    tp::playtest::BotDriver driver(skill, kBotSeed);
    driver.setBot(entry->makeBot());

    const int frames = ctx.framesFor(platform::CommandContext::number(line, 0));
    const double interval = ctx.target().frameInterval();
    double now = 0.0;
    int taps = 0;
    for (int f = 0; f < frames && game->getOutcome() == PBase::Outcome::None; ++f) {
        ctx.stepFrames(1);
        now += interval;
        if (runningGame() != game.get()) break;
        if (std::optional<eng::Vec2> point = driver.step(*game, now)) {
            ctx.target().touch(platform::TouchStep::Down, {{0, *point}});
            ctx.target().touch(platform::TouchStep::Up, {{0, *point}});
            ++taps;
        }
    }
    const int score = driver.bot()->score(*game);
    const char* state = game->getOutcome() == PBase::Outcome::Won    ? "won"
                        : game->getOutcome() == PBase::Outcome::Lost ? "lost"
                        : runningGame() != game.get()               ? "left"
                                                                     : "still on";
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f", now);
    return platform::CommandResult::pass(std::to_string(taps) + " taps in " + seconds + " s, score " +
                                         std::to_string(score) + ", the level " + state);
}

}  // namespace

void registerGameBots() {
    MoleBot::registerGame();
    RaceBot::registerGame();
}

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

    platform::CommandSpec bot;
    bot.name = "bot-play";
    bot.args = {{"SECONDS", platform::ArgKind::Seconds, false},
                {"REACTION_MS", platform::ArgKind::Seconds, true},
                {"AIM_PTS", platform::ArgKind::Seconds, true}};
    bot.run = botPlay;
    table.add(std::move(bot));
}

}  // namespace tpapp
