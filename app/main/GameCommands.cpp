/*
 * Adds commands to a script runner's table, so that a script can check the purse, the hub map, the
 * running game and the live objects, or let a bot play. The commands find their subject by
 * searching the running scene each time, since the scene can change between script lines. What
 * must last between lines is kept in shared state: the last coin count seen, the labelled object
 * counts, and the bot with its level. The coin commands share one memory, and expect-live-counts
 * also drops a bot whose game has gone.
 */
#include "app/main/GameCommands.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/base/Clock.h"
#include "engine/base/LiveCounts.h"
#include "engine/base/Ref.h"
#include "engine/base/Runtime.h"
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
#include "game/minigames/racing/RaceBot.h"
#include "game/minigames/shooting/ShootingBot.h"
#include "game/playtest/Playtest.h"
#include "layouts/QXLayerJsonEx.h"
#include "layouts/QXLayerJsonPreload.h"
#include "platform/runner/CommandTable.h"
#include "widgets/toolbar/VNPopupMenu.h"

namespace tpapp {

namespace {

// Looks only at the direct children of the running scene, and returns null when there is no scene
// or no hub among them.
Ground* runningHub() {
    eng::Scene* scene = eng::Director::instance().getRunningScene();
    if (!scene) return nullptr;
    for (eng::Node* child : scene->getChildren())
        if (auto* hub = dynamic_cast<Ground*>(child)) return hub;
    return nullptr;
}

// Searches depth first, the node itself before its children, so the frame may sit at any depth and
// the first one met wins. Null is accepted, which lets runningGame() pass on a missing scene.
PBase* findFrame(eng::Node* node) {
    if (!node) return nullptr;
    if (auto* frame = dynamic_cast<PBase*>(node)) return frame;
    for (eng::Node* child : node->getChildren())
        if (PBase* found = findFrame(child)) return found;
    return nullptr;
}

PBase* runningGame() { return findFrame(eng::Director::instance().getRunningScene()); }

// What the running mini-game's frame shows, in the words of expect-game.
std::string gameState(PBase& game) {
    // The outcome is asked first, so a finished game reads as won or lost whatever its menu or
    // pause state.
    if (game.getOutcome() == PBase::Outcome::Won) return "won";
    if (game.getOutcome() == PBase::Outcome::Lost) return "lost";
    const bool menuOpen = game.getPopupMenu() && game.getPopupMenu()->isOpened();
    QXLayer* pause = game.getPauseLayer();
    const eng::Node* picture = pause ? pause->getChildByTag(PBase::kPausedPictureTag) : nullptr;
    // The picture counts as shown only if both it and the pause layer holding it are visible.
    const bool pausedPicture = pause && pause->isVisible() && picture && picture->isVisible();
    if (game.isGamePaused()) {
        // A plain "paused" needs the menu open and the picture shown. Any other mix returns a
        // longer text that equals none of the words expect-game accepts, so the check fails and
        // the message tells which part was off.
        if (menuOpen && pausedPicture) return "paused";
        return std::string("paused (menu ") + (menuOpen ? "open" : "closed") + ", paused picture " +
               (pausedPicture ? "shown" : "hidden") + ")";
    }
    // An open menu during play gets its own text for the same reason: it must not pass as
    // "playing".
    if (game.isPlaying()) return menuOpen ? "playing (menu open)" : "playing";
    return "not playing yet";
}

// The games whose play-test bots bot-play can use (the tool's list).
void registerBots() {
    MoleBot::registerGame();
    RaceBot::registerGame();
    ShootingBot::registerGame();
}

// Finds the first registered entry of this game type that can make a bot. Entries without makeBot
// are passed over, and null means that no bot is available.
const tp::playtest::GameEntry* botEntryFor(int gameType) {
    for (const std::string& name : tp::playtest::gameNames()) {
        const tp::playtest::GameEntry* entry = tp::playtest::findGame(name);
        if (entry && entry->gameType == gameType && entry->makeBot) return entry;
    }
    return nullptr;
}

// The bot of the level being played, kept from one bot-play to the next.
struct BotAtPlay {
    // A weak reference, so the state does not keep the scene alive and can tell when it has gone.
    eng::WeakRef<eng::Node> frame;
    std::unique_ptr<tp::playtest::Bot> bot;
    int64_t startMillis = 0;  // engine clock when the bot began; its "now" counts from there
    double now = 0.0;
    // The touch the bot has chosen but not yet made; at most one waits at a time.
    std::optional<tp::playtest::BotTouch> pending;
    // On the same clock as now, in seconds since startMillis.
    double fireAt = 0.0;
    // Counts over the whole level, across several bot-play lines.
    int taps = 0;
};

eng::RuntimeSlot<BotAtPlay> g_botAtPlay("bot-play state", eng::RuntimeRank::kApp + 60, eng::RuntimeStart::OnFirstUse);

const char* outcomeName(PBase::Outcome outcome) {
    switch (outcome) {
        case PBase::Outcome::Won: return "won";
        case PBase::Outcome::Lost: return "lost";
        default: return "not over";
    }
}

platform::CommandResult botPlay(platform::CommandContext& ctx, const platform::ScriptLine& line) {
    const double seconds = platform::CommandContext::number(line, 0);
    // Given in milliseconds and used in seconds: 250 becomes 0.25. Without the argument it is 0.3
    // seconds.
    const double reaction = line.args.size() > 1 ? platform::CommandContext::number(line, 1) / 1000.0 : 0.3;
    PBase* frame = runningGame();
    if (!frame) return platform::CommandResult::fail("the running scene is not a mini-game");
    const int type = ConfigManager::sharedConfigManager()->getGameType();
    registerBots();
    const tp::playtest::GameEntry* entry = botEntryFor(type);
    if (!entry) return platform::CommandResult::fail("game type " + std::to_string(type) + " has no play-test bot");
    BotAtPlay& state = g_botAtPlay.get();
    // A different frame, or no bot yet, means a new level: everything is cleared first, so no old
    // touch, clock or tap count leaks into it. Otherwise the same bot carries on where the last
    // bot-play left it.
    if (state.frame.get() != frame || !state.bot) {
        state = BotAtPlay{};
        state.frame = frame;
        state.bot = entry->makeBot();
        state.startMillis = eng::engineClock().nowMillis();
    }
    const double interval = ctx.target().frameInterval();
    const long long frames = ctx.framesFor(seconds);
    long long played = 0;
    // Ends when the requested frames are used up or the level is decided. If it was decided
    // beforehand, no frame is stepped and only the result is reported.
    for (; played < frames && frame->getOutcome() == PBase::Outcome::None; ++played) {
        // One frame at a time, so the bot can look at the game after each of them.
        ctx.stepFrames(1);
        // Waits between two bot-plays pass on the bot's clock too.
        state.now = static_cast<double>(eng::engineClock().nowMillis() - state.startMillis) / 1000.0;
        // Stepping may change the scene, so the raw pointer is compared with the weak reference
        // before it is used again.
        if (state.frame.get() != frame) return platform::CommandResult::fail("the game's scene went away");
        // A bot may have a choice to make before play (the race's racer).
        if (frame->isGamePaused() || (!frame->isPlaying() && !state.bot->touchesBeforePlay())) continue;
        // The bot is not asked again while a touch waits. A pause leaves that touch in place while
        // the clock runs on, so one that fell due meanwhile is made on the first frame of play
        // afterwards.
        if (!state.pending) {
            state.pending = state.bot->nextTouch(*frame, state.now);
            // The reaction is added to the later of the present and the bot's wished time. With
            // 0.3 seconds at 5.0, a wish for 4.8 fires at 5.3 and a wish for 6.0 at 6.3.
            if (state.pending) state.fireAt = std::max(state.now, state.pending->at) + reaction;
        }
        // Half a frame of tolerance picks the frame nearest to the due time. At 60 frames a second
        // a touch due at 5.300 goes out on a frame at 5.292 and does not wait for the one at
        // 5.309.
        if (state.pending && state.now >= state.fireAt - interval * 0.5) {
            const platform::ScriptTouch touch{0, state.pending->point};
            // Down and up come at the same point with no frame between them, which makes a tap and
            // not a drag.
            ctx.target().touch(platform::TouchStep::Down, {touch});
            ctx.target().touch(platform::TouchStep::Up, {touch});
            state.pending.reset();
            ++state.taps;
        }
    }
    // Score and text are taken before the state is cleared below, because both need the bot or its
    // tap count.
    const int score = state.bot->score(*frame);
    std::string said = std::string(entry->name) + ": " + std::to_string(state.taps) + " taps, score " +
                       std::to_string(score) + ", " + outcomeName(frame->getOutcome()) + " after " +
                       std::to_string(static_cast<int>(std::lround(state.now))) + " s";
    // A level that is over needs its bot no more: whatever the bot holds of
    // the scene (the race's symbols) must not outlive the scene.
    if (frame->getOutcome() != PBase::Outcome::None) state = BotAtPlay{};
    // Passes whether the level was won, lost or is still running; a script that cares about the
    // outcome asks expect-game.
    return platform::CommandResult::pass(said);
}

}  // namespace

void addGameCommands(platform::CommandTable& table) {
    // The purse at the last coin check, for expect-gold-change; none before the first.
    auto lastSeen = std::make_shared<std::optional<int>>();
    platform::CommandSpec gold;
    gold.name = "expect-gold";
    gold.args = {{"N", platform::ArgKind::Integer, false}};
    // The lambda holds its own share of lastSeen, so the value outlives this function for as long
    // as the command does.
    gold.run = [lastSeen](platform::CommandContext&, const platform::ScriptLine& line) {
        const long long want = platform::CommandContext::integer(line, 0);
        // The count is remembered even when the check fails, so the next expect-gold-change starts
        // from what was really there.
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
        // With nothing to compare against, the command fails but still stores the count, so a
        // second use can measure from it.
        if (!lastSeen->has_value()) {
            *lastSeen = seen;
            return platform::CommandResult::fail("no earlier expect-gold to count from (the purse holds " +
                                                 std::to_string(seen) + ")");
        }
        // Difference and text are made before lastSeen is overwritten: 150 before and 145 now give
        // -5 and "150 -> 145 coins".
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
        // A hub whose map is not there is reported like a missing hub, since there is nothing to
        // measure.
        if (!hub || !hub->getMap()) return platform::CommandResult::fail("the running scene is not the hub");
        QXLayerJsonEx* map = hub->getMap();
        const eng::Vec2 p = map->getPosition();
        const float scale = map->getScale();
        // The position is cut to whole numbers only for the message; the check below uses the
        // exact one.
        const std::string seen = "map at " + std::to_string(static_cast<int>(p.x)) + "," +
                                 std::to_string(static_cast<int>(p.y)) + " zoom " + std::to_string(scale);
        // Position and zoom must both hold, and the two zoom limits themselves are allowed.
        if (hub->checkSceneAllIn(p) && scale >= Ground::kMinMapScale && scale <= Ground::kMaxMapScale)
            return platform::CommandResult::pass(seen);
        return platform::CommandResult::expected("the map covering the screen", seen);
    };
    table.add(std::move(inside));

    platform::CommandSpec game;
    game.name = "expect-game";
    game.args = {{"playing|paused|won|lost", platform::ArgKind::Word, false}};
    // An empty text means the argument is accepted; any other text is the complaint.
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
        // Compares the whole text, so the longer descriptions from gameState never match.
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
        // A bot whose game has gone holds nothing anyone plays with.
        if (BotAtPlay& bot = g_botAtPlay.get(); !bot.frame.get()) bot = BotAtPlay{};
        // What the caches keep only for later is no one's: dropped, so the
        // counts are what the running scene and the services hold.
        QXSkeletonDataCache::getInstance()->removeUnusedSkeletonData();
        // Skeleton data goes before the frames and the frames before the textures, so a texture
        // let go by an earlier step can still be dropped by the last one.
        eng::SpriteFrameCache::instance().removeUnusedSpriteFrames();
        eng::TextureCache::instance().removeUnusedTextures();
        // The preloader is a service the first game with a warm-up list
        // makes and the process keeps: made here, so that first visit does
        // not read as growth.
        QXLayerJsonPreload::getInstance();
        // Taken after the clearing above for the first use as well as the later ones, so both
        // sides of a comparison are counted under the same conditions.
        eng::LiveCounts now = eng::LiveCounts::snapshot();
        const std::string& label = line.args[0];
        auto it = kept->find(label);
        if (it == kept->end()) {
            // The text is built before the counts are moved into the map. They are not replaced
            // later, so every further use of the label is measured against its first.
            std::string text = "kept as '" + label + "': " + now.describe();
            kept->emplace(label, std::move(now));
            return platform::CommandResult::pass(text);
        }
        // Joins the differences with commas; an empty result means that nothing changed.
        std::string changed;
        for (const std::string& c : eng::LiveCounts::differences(it->second, now))
            changed += (changed.empty() ? "" : ", ") + c;
        if (changed.empty()) return platform::CommandResult::pass("as at '" + label + "': " + now.describe());
        return platform::CommandResult::expected("the live objects as at '" + label + "'", changed);
    };
    table.add(std::move(live));

    platform::CommandSpec bot;
    bot.name = "bot-play";
    // The reaction may be left out, and botPlay reads it as milliseconds although it shares the
    // kind of the first argument.
    bot.args = {{"SECONDS", platform::ArgKind::Seconds, false}, {"REACTION_MS", platform::ArgKind::Seconds, true}};
    bot.check = [](const platform::ScriptLine& line) {
        // Exactly 3600 seconds still passes; only more is refused.
        return platform::CommandContext::number(line, 0) > 3600.0 ? std::string("at most an hour of play, please")
                                                                   : std::string();
    };
    bot.run = botPlay;
    table.add(std::move(bot));
}

}  // namespace tpapp
