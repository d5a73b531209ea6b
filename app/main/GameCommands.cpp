#include "app/main/GameCommands.h"

#include <memory>
#include <optional>
#include <string>

#include "engine/base/Clock.h"
#include "engine/base/Ref.h"
#include "engine/base/Runtime.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "game/config/ConfigManager.h"
#include "game/frame/PBase.h"
#include "game/gold/Gold.h"
#include "game/hub/Ground.h"
#include "game/minigames/moleattack/MoleBot.h"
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

// The bot stays with its game from one bot-play to the next (with the same
// skill), so a script may play a level in pieces, with shots between them, as
// one player would; the time it sees is the engine clock's.
struct BotSession {
    eng::WeakRef<PBase> game;
    tp::playtest::Skill skill;
    std::unique_ptr<tp::playtest::BotDriver> driver;
};
BotSession g_bot;
eng::RuntimeStatics g_botState("bot-play session", eng::RuntimeRank::kApp + 10, [] { g_bot = BotSession(); });

double clockSeconds() { return static_cast<double>(eng::engineClock().nowMillis()) / 1000.0; }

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
    if (g_bot.game.get() != game.get() || !g_bot.driver || g_bot.skill.reactionMs != skill.reactionMs ||
        g_bot.skill.aimPoints != skill.aimPoints) {
        g_bot.game = game.get();
        g_bot.skill = skill;
        g_bot.driver = std::make_unique<tp::playtest::BotDriver>(skill, kBotSeed);
        g_bot.driver->setBot(entry->makeBot());
    }
    tp::playtest::BotDriver& driver = *g_bot.driver;

    const int frames = ctx.framesFor(platform::CommandContext::number(line, 0));
    int taps = 0, run = 0;
    for (; run < frames && game->getOutcome() == PBase::Outcome::None; ++run) {
        ctx.stepFrames(1);
        if (runningGame() != game.get()) break;
        if (std::optional<eng::Vec2> point = driver.step(*game, clockSeconds())) {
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
    return platform::CommandResult::pass(std::to_string(taps) + " taps in " + std::to_string(run) + " frames, score " +
                                         std::to_string(score) + ", the level " + state);
}

}  // namespace

void registerGameBots() {
    MoleBot::registerGame();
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
