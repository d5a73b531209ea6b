#include "app/main/GameCommands.h"

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/base/LiveCounts.h"
#include "engine/base/Ref.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/TextureCache.h"
#include "engine/render/nodes/SpriteFrameCache.h"
#include "framework/skeleton/QXSkeletonDataCache.h"
#include "game/config/ConfigManager.h"
#include "game/frame/PBase.h"
#include "game/gold/Gold.h"
#include "game/hub/Ground.h"
#include "game/minigames/moleattack/MoleBot.h"
#include "game/playtest/Playtest.h"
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

PBase* runningGame() { return tp::playtest::findFrame(eng::Director::instance().getRunningScene()); }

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
}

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

    // The first use of a label keeps the counts; each later use compares.
    auto kept = std::make_shared<std::map<std::string, eng::LiveCounts>>();
    platform::CommandSpec live;
    live.name = "expect-live-counts";
    live.args = {{"LABEL", platform::ArgKind::Word, false}};
    live.run = [kept](platform::CommandContext&, const platform::ScriptLine& line) {
        // What the caches keep only for later is no one's: dropped, so the
        // counts are what the running scene and the services hold.
        QXSkeletonDataCache::getInstance()->removeUnusedSkeletonData();
        eng::SpriteFrameCache::instance().removeUnusedSpriteFrames();
        eng::TextureCache::instance().removeUnusedTextures();
        eng::LiveCounts now = eng::LiveCounts::snapshot();
        const std::string& label = line.args[0];
        auto it = kept->find(label);
        if (it == kept->end()) {
            std::string text = "kept as '" + label + "': " + now.describe();
            kept->emplace(label, std::move(now));
            return platform::CommandResult::pass(text);
        }
        std::string changed;
        for (const std::string& c : eng::LiveCounts::differences(it->second, now))
            changed += (changed.empty() ? "" : ", ") + c;
        if (changed.empty()) return platform::CommandResult::pass("as at '" + label + "': " + now.describe());
        return platform::CommandResult::expected("the live objects as at '" + label + "'", changed);
    };
    table.add(std::move(live));

    platform::CommandSpec bot;
    bot.name = "bot-play";
    bot.args = {{"SECONDS", platform::ArgKind::Seconds, false},
                {"REACTION_MS", platform::ArgKind::Seconds, true},
                {"AIM_PTS", platform::ArgKind::Seconds, true}};
    bot.run = botPlay;
    table.add(std::move(bot));
}

}  // namespace tpapp
