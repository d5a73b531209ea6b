#include "app/main/GameCommands.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "engine/base/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "game/config/ConfigManager.h"
#include "game/frame/PBase.h"
#include "game/playtest/Playtest.h"
#include "game/gold/Gold.h"
#include "game/hub/Ground.h"
#include "layouts/QXLayerJsonEx.h"
#include "platform/runner/CommandTable.h"
#include "widgets/toolbar/VNPopupMenu.h"

namespace tpapp {

namespace {

Ground* runningHub() {
    eng::Scene* scene = eng::Director::instance().getRunningScene();
    if (!scene) return nullptr;
    for (eng::Node* child : scene->getChildren())
        if (auto* hub = dynamic_cast<Ground*>(child)) return hub;
    return nullptr;
}

PBase* findFrame(eng::Node* node) {
    if (auto* frame = dynamic_cast<PBase*>(node)) return frame;
    for (eng::Node* child : node->getChildren())
        if (PBase* frame = findFrame(child)) return frame;
    return nullptr;
}

PBase* runningGame() {
    eng::Scene* scene = eng::Director::instance().getRunningScene();
    return scene ? findFrame(scene) : nullptr;
}

// What the running mini-game's frame shows, in the words of expect-game.
std::string gameState(PBase& game) {
    if (game.getOutcome() == PBase::Outcome::Won) return "won";
    if (game.getOutcome() == PBase::Outcome::Lost) return "lost";
    const bool menuOpen = game.getPopupMenu() && game.getPopupMenu()->isOpened();
    QXLayer* pause = game.getPauseLayer();
    const eng::Node* picture = pause ? pause->getChildByTag(PBase::kPausedPictureTag) : nullptr;
    const bool pausedPicture = pause && pause->isVisible() && picture && picture->isVisible();
    if (game.isGamePaused()) {
        if (menuOpen && pausedPicture) return "paused";
        return std::string("paused (menu ") + (menuOpen ? "open" : "closed") + ", paused picture " +
               (pausedPicture ? "shown" : "hidden") + ")";
    }
    if (game.isPlaying()) return menuOpen ? "playing (menu open)" : "playing";
    return "not playing yet";
}

// How long the script's player takes from seeing a thing to its tap.
constexpr double kBotReactionSeconds = 0.45;

const char* outcomeName(PBase::Outcome outcome) {
    return outcome == PBase::Outcome::Won ? "won" : outcome == PBase::Outcome::Lost ? "lost" : "still playing";
}

// The running game played by its play-test bot for a while: asked every frame
// of live play, each touch lands a fixed reaction time after the moment the
// bot names, on the bot's point (no noise: a script's run is the same every
// time). Ends early when the level ends or the game is left.
platform::CommandResult botPlay(platform::CommandContext& ctx, double seconds) {
    PBase* game = runningGame();
    if (!game) return platform::CommandResult::fail("the running scene is not a mini-game");
    const char* name = ConfigManager::getGameName(ConfigManager::sharedConfigManager()->getGameType());
    const tp::playtest::GameEntry* entry = name ? tp::playtest::findGame(name) : nullptr;
    std::unique_ptr<tp::playtest::Bot> bot = entry && entry->makeBot ? entry->makeBot() : nullptr;
    if (!bot) return platform::CommandResult::fail(std::string("no play-test bot for the game '") + (name ? name : "?") + "'");
    const double step = ctx.target().frameInterval();
    const long long frames = ctx.framesFor(seconds);
    std::optional<tp::playtest::BotTouch> pending;
    double now = 0.0, fireAt = 0.0;
    int taps = 0;
    for (long long f = 0; f < frames; ++f) {
        ctx.stepFrames(1);
        now += step;
        game = runningGame();
        if (!game) return platform::CommandResult::pass(std::to_string(taps) + " taps; the game was left");
        if (game->getOutcome() != PBase::Outcome::None) break;
        if (!game->isPlaying() || game->isGamePaused()) {
            pending.reset();
            continue;
        }
        if (!pending) {
            pending = bot->nextTouch(*game, eng::engineClock().nowMillis() / 1000.0);
            if (pending) fireAt = now + std::max(0.0, pending->at - eng::engineClock().nowMillis() / 1000.0) + kBotReactionSeconds;
        }
        if (pending && now >= fireAt) {
            ctx.target().touch(platform::TouchStep::Down, {{0, pending->point}});
            ctx.target().touch(platform::TouchStep::Up, {{0, pending->point}});
            ++taps;
            pending.reset();
        }
    }
    return platform::CommandResult::pass(std::to_string(taps) + " taps; " + outcomeName(game->getOutcome()) +
                                         ", score " + std::to_string(bot->score(*game)));
}

}  // namespace

void addGameCommands(platform::CommandTable& table) {
    // The purse at the last coin check, for expect-gold-change; none before the first.
    auto lastSeen = std::make_shared<std::optional<int>>();
    platform::CommandSpec gold;
    gold.name = "expect-gold";
    gold.args = {{"N", platform::ArgKind::Integer, false}};
    gold.run = [lastSeen](platform::CommandContext&, const platform::ScriptLine& line) {
        const long long want = platform::CommandContext::integer(line, 0);
        const int seen = Gold::getTotalGold();
        *lastSeen = seen;
        if (seen == want) return platform::CommandResult::pass(std::to_string(seen) + " coins");
        return platform::CommandResult::expected(std::to_string(want) + " coins", std::to_string(seen) + " coins");
    };
    table.add(std::move(gold));

    platform::CommandSpec change;
    change.name = "expect-gold-change";
    change.args = {{"DELTA", platform::ArgKind::Integer, false}};
    change.run = [lastSeen](platform::CommandContext&, const platform::ScriptLine& line) {
        const long long want = platform::CommandContext::integer(line, 0);
        const int seen = Gold::getTotalGold();
        if (!lastSeen->has_value()) {
            *lastSeen = seen;
            return platform::CommandResult::fail("no earlier expect-gold to count from (the purse holds " +
                                                 std::to_string(seen) + ")");
        }
        const long long delta = seen - **lastSeen;
        const std::string text = std::to_string(**lastSeen) + " -> " + std::to_string(seen) + " coins";
        *lastSeen = seen;
        if (delta == want) return platform::CommandResult::pass(text);
        return platform::CommandResult::expected("a change of " + line.args[0] + " coins", text);
    };
    table.add(std::move(change));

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

    platform::CommandSpec game;
    game.name = "expect-game";
    game.args = {{"playing|paused|won|lost", platform::ArgKind::Word, false}};
    game.check = [](const platform::ScriptLine& line) {
        const std::string& s = line.args[0];
        return s == "playing" || s == "paused" || s == "won" || s == "lost"
                   ? std::string()
                   : "the state must be 'playing', 'paused', 'won' or 'lost', not '" + s + "'";
    };
    game.run = [](platform::CommandContext&, const platform::ScriptLine& line) {
        PBase* frame = runningGame();
        if (!frame) return platform::CommandResult::fail("the running scene is not a mini-game");
        const std::string seen = gameState(*frame);
        if (seen == line.args[0]) return platform::CommandResult::pass(seen);
        return platform::CommandResult::expected("the game " + line.args[0], seen);
    };
    table.add(std::move(game));

    platform::CommandSpec bot;
    bot.name = "bot-play";
    bot.args = {{"SECONDS", platform::ArgKind::Seconds, false}};
    bot.check = [](const platform::ScriptLine& line) {
        return platform::CommandContext::number(line, 0) > 3600.0 ? std::string("at most 3600 seconds, please")
                                                                   : std::string();
    };
    bot.run = [](platform::CommandContext& ctx, const platform::ScriptLine& line) {
        return botPlay(ctx, platform::CommandContext::number(line, 0));
    };
    table.add(std::move(bot));
}

}  // namespace tpapp
