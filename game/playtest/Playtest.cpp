/*
 * Keeps a registry of playable games and plays levels of them with a bot on a hand-driven clock.
 * play() resets the saved state, builds the scene and the bot, then repeats one cycle: advance the
 * clock, run a director frame, ask BotDriver for a due tap and feed it in as a touch. BotDriver
 * stands between bot and game, holding one touch back until its reaction time has passed. Clock
 * and driver are made once per play() call and carry on from run to run, so the runs differ from
 * one another while the whole series repeats for a given seed.
 */
#include "game/playtest/Playtest.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>

#include "engine/base/Clock.h"
#include "engine/base/Runtime.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/Image.h"
#include "framework/QXSprite.h"
#include "game/config/ConfigManager.h"
#include "game/frame/PBase.h"
#include "game/gold/Gold.h"
#include "game/playtest/FrameTestGame.h"
#include "engine/io/UserDefaults.h"

namespace tp::playtest {

namespace {

// The ordered map is what makes gameNames() come out sorted. findGame() hands out pointers into
// it, which hold until the map is cleared; registering the same name again changes the entry they
// point to.
std::map<std::string, GameEntry> g_games;
eng::RuntimeStatics g_state("playtest games", eng::RuntimeRank::kGame + 40, [] { g_games.clear(); });

constexpr float kFrame = 1.0f / 60.0f;
// Floor for every drawn reaction time, whatever the skill says.
constexpr double kMinReactionMs = 120.0;

// The frame's test game: taps each new balloon once, at its centre.
class FrameTestBot : public Bot {
public:
    std::optional<BotTouch> nextTouch(PBase& game, double now) override {
        auto* g = dynamic_cast<FrameTestGame*>(&game);
        QXSprite* balloon = g ? g->getBalloon() : nullptr;
        // The serial is remembered as soon as a touch is planned, so a tap that misses is not
        // tried again on the same balloon. The game raises its serial with the first balloon it
        // shows, so the initial 0 stands for none seen.
        if (!balloon || !balloon->isVisible() || g->getBalloonSerial() == _seen) return std::nullopt;
        _seen = g->getBalloonSerial();
        // The picture's centre (its anchor) in the window; the string hangs below.
        const eng::Vec2 centre = balloon->getParent()->convertToWorldSpace(balloon->getPosition());
        return BotTouch{centre, now};
    }
    int score(PBase& game) override {
        auto* g = dynamic_cast<FrameTestGame*>(&game);
        return g ? g->getPopped() : 0;
    }

private:
    int _seen = 0;
};

// Press and release go in back to back with no frame between them. The point arrives in design
// coordinates and must become view pixels first.
void tap(eng::Director& director, eng::Vec2 point) {
    const eng::Vec2 pixel = director.getView().designToView(point);
    int id = 0;
    director.handleTouches(eng::TouchPhase::Began, &id, &pixel.x, &pixel.y, 1);
    director.handleTouches(eng::TouchPhase::Ended, &id, &pixel.x, &pixel.y, 1);
}

std::string number(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3f", v);
    return buffer;
}

}  // namespace

// A small generator of our own (splitmix64), so the runs are the same on every
// standard library.
class BotDriver::Random {
public:
    explicit Random(uint64_t seed) : _state(seed) {}
    uint64_t next() {
        uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Keeps the top 53 bits and divides by 2^53, which gives a double from 0 up to but never
    // reaching 1.
    double uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    // Box-Muller.
    double normal() {
        // Drawn again when it is practically zero, because the logarithm below would be infinite
        // at 0.
        double u = uniform();
        while (u <= 1e-300) u = uniform();
        const double v = uniform();
        return std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * v);
    }

private:
    uint64_t _state;
};

// Depth first, the node itself before its children; the first match wins.
PBase* findFrame(eng::Node* node) {
    if (!node) return nullptr;
    if (auto* frame = dynamic_cast<PBase*>(node)) return frame;
    for (eng::Node* child : node->getChildren())
        if (PBase* frame = findFrame(child)) return frame;
    return nullptr;
}

// Multiplying by an odd constant maps different seeds to different states, modulo 2^64. Negative
// skill values are raised to 0, which leaves the reaction floor and an exact aim.
BotDriver::BotDriver(Skill skill, uint64_t seed)
    : _random(std::make_unique<Random>(seed * 0x2545F4914F6CDD1Dull + 1)), _skill(skill) {
    _skill.reactionMs = std::max(0.0, _skill.reactionMs);
    _skill.aimPoints = std::max(0.0, _skill.aimPoints);
}

BotDriver::~BotDriver() = default;

// The random sequence is not restarted here, so the next bot gets fresh errors. _fireAt needs no
// reset either: it is written whenever _pending is filled.
void BotDriver::setBot(std::unique_ptr<Bot> bot) {
    _bot = std::move(bot);
    _pending.reset();
}

std::optional<eng::Vec2> BotDriver::step(PBase& frame, double now) {
    // A waiting touch survives a pause. The caller's time may run on meanwhile, so the touch can
    // fall due at the first step after it.
    if (!_bot || frame.isGamePaused()) return std::nullopt;
    if (!frame.isPlaying() && !_bot->touchesBeforePlay()) return std::nullopt;
    if (!_pending) {
        _pending = _bot->nextTouch(frame, now);
        if (_pending) {
            const double mean = _skill.reactionMs;
            // With a mean of 450 ms the deviation is 90 ms: a draw of -1 gives 360 ms, and a draw
            // of -4 would give 90 ms and is raised to 120.
            const double reaction = std::max(kMinReactionMs, mean + 0.2 * mean * _random->normal());
            // For a timed touch the aim error becomes a time error: 20 points at 200 points per
            // second and a draw of +1 make it 0.1 s late. The point itself stays exact.
            if (_pending->pointsPerSecond > 0.0) {
                // Timed against the moving thing: from its moment, even when the
                // previous touch kept the bot from being asked earlier.
                _fireAt = std::max(now, _pending->at + reaction / 1000.0 +
                                            _skill.aimPoints * _random->normal() / _pending->pointsPerSecond);
            } else {
                // A touch planned at 2.0 s with a reaction of 450 ms fires at 2.45 s; its point is
                // fixed now and does not follow the target.
                _fireAt = std::max(now, _pending->at) + reaction / 1000.0;
                _pending->point.x += static_cast<float>(_skill.aimPoints * _random->normal());
                _pending->point.y += static_cast<float>(_skill.aimPoints * _random->normal());
            }
        }
    }
    // An untimed touch cannot fire in the step that planned it, given the reaction floor. A timed
    // one can, if its moment already lies far enough in the past.
    if (!_pending || now < _fireAt) return std::nullopt;
    const eng::Vec2 point = _pending->point;
    _pending.reset();
    return point;
}

void registerGame(GameEntry entry) {
    std::string name = entry.name;
    g_games[name] = std::move(entry);
}

const GameEntry* findGame(const std::string& name) {
    auto it = g_games.find(name);
    return it == g_games.end() ? nullptr : &it->second;
}

std::vector<std::string> gameNames() {
    std::vector<std::string> names;
    for (const auto& [name, entry] : g_games) names.push_back(name);
    return names;
}

void registerFrameTestGames() {
    registerGame({"frameTest", GAME_SHOOTING, [] { return FrameTestGame::scene(false); },
                  [] { return std::make_unique<FrameTestBot>(); }});
    registerGame({"frameTestClock", GAME_MOLE_ATTACK, [] { return FrameTestGame::scene(true); },
                  [] { return std::make_unique<FrameTestBot>(); }});
}

std::vector<RunResult> play(const GameEntry& game, const Options& options) {
    std::vector<RunResult> results;
    eng::Director& director = eng::Director::instance();
    eng::Clock* previousClock = &eng::engineClock();
    // The start is in milliseconds, so seed 7 begins 7 s after the base. Seeds equal modulo
    // 1'000'000 share a start time, but the driver below still gets the whole seed.
    eng::ManualClock clock(1'700'000'000'000 + static_cast<int64_t>(options.seed % 1'000'000) * 1000);
    eng::setEngineClock(&clock);
    BotDriver driver(options.skill, options.seed);

    for (int run = 1; run <= options.runs; ++run) {
        // Everything a previous run may have changed here is set again, so each run starts from
        // the same level, replay state and purse.
        ConfigManager* config = ConfigManager::sharedConfigManager();
        config->setGameType(static_cast<GAME_TYPE>(game.gameType));
        config->setLevelId(std::max(1, options.level));
        config->setJumpType(JUMP_REPLAY_OR_NEXT);
        config->setAgainTimeEachLevel(0);
        PBase::setFirstPlay(game.gameType, false);
        eng::UserDefaults::instance().setInt(Gold::kGoldKey, Gold::kDefaultGold);

        eng::Scene* scene = game.makeScene ? game.makeScene() : nullptr;
        driver.setBot(game.makeBot ? game.makeBot() : nullptr);
        RunResult result;
        result.run = run;
        // Recorded as a loss with zero score and time, which keeps the number of results equal to
        // options.runs.
        if (!scene || !driver.bot()) {
            results.push_back(result);
            continue;
        }
        if (director.getRunningScene()) {
            director.replaceScene(scene);
        } else {
            director.runWithScene(scene);
        }
        director.mainLoop(0.0f);  // the scene enters
        PBase* frame = findFrame(scene);

        double now = 0.0, playStart = -1.0;
        while (frame && frame->getOutcome() == PBase::Outcome::None && now < options.timeLimitSeconds) {
            // The clock moves before the frame runs, so code reading the time inside the frame
            // sees the new moment.
            clock.advance(kFrame);
            director.mainLoop(kFrame);
            now += kFrame;
            // Latched at the first frame of unpaused play; the countdown before it does not count
            // towards result.seconds.
            if (playStart < 0 && frame->isPlaying() && !frame->isGamePaused()) playStart = now;
            // Asked after the frame, so the bot judges the state just reached.
            if (std::optional<eng::Vec2> point = driver.step(*frame, now)) tap(director, *point);
        }
        result.won = frame && frame->getOutcome() == PBase::Outcome::Won;
        // Must be read while the level's scene is still in place; frame is not used after the
        // scene is replaced below.
        result.score = frame ? driver.bot()->score(*frame) : 0;
        result.seconds = playStart < 0 ? 0.0 : now - playStart;
        results.push_back(result);
        // The level's scene leaves before the next run.
        director.replaceScene(eng::Scene::create());
        director.mainLoop(0.0f);
    }
    driver.setBot(nullptr);
    // The clock installed above is a local object, so the previous one has to be back before this
    // function returns.
    eng::setEngineClock(previousClock);
    return results;
}

std::string runJson(const RunResult& r) {
    return "{\"run\": " + std::to_string(r.run) + ", \"won\": " + (r.won ? "true" : "false") +
           ", \"score\": " + std::to_string(r.score) + ", \"seconds\": " + number(r.seconds) + "}";
}

std::string summaryJson(const std::string& game, int level, const std::vector<RunResult>& results) {
    int wins = 0;
    for (const auto& r : results) wins += r.won ? 1 : 0;
    // No results give a rate of 0 instead of a division by zero; 7 wins in 20 runs print as 0.350.
    const double rate = results.empty() ? 0.0 : static_cast<double>(wins) / static_cast<double>(results.size());
    return "{\"game\": \"" + game + "\", \"level\": " + std::to_string(level) +
           ", \"runs\": " + std::to_string(results.size()) + ", \"wins\": " + std::to_string(wins) +
           ", \"win_rate\": " + number(rate) + "}";
}

}  // namespace tp::playtest
