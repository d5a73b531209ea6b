// The play-test harness: plays a mini-game headless on the virtual clock
// with a bot (Bot.h) and a human-like skill, many times, and says how often
// it was won.
//
// A run: the game type and level set in the progress manager (entered as a
// replay, so no curtain and no start prompt: play begins with the
// countdown), the purse at 150 coins, the game's scene made and run frame by
// frame at 1/60 s until the frame shows the level's end (success or failure
// pop-up) or the time limit passes (a loss). The bot's touches land after a
// reaction time drawn from a normal distribution around the skill's mean
// (standard deviation a fifth of it, never under 120 ms) and off the point by
// a normal aim error of the skill's spread in each axis (or, for a touch
// timed against a moving thing, by that error over its speed in time).
//
// Deterministic: the same game, options and seed give the same runs (the
// harness's own generator and the virtual clock both start from the seed;
// the game's random generator is seeded from the virtual clock).
//
// Games are known by their names of the progress manager ("shooting",
// "moleAttack", ...) once registered; the frame's test game registers as
// "frameTest" and "frameTestClock" (registerFrameTestGames()).
//
//   tp::playtest::registerFrameTestGames();
//   tp::playtest::Options options;
//   options.level = 3; options.runs = 20; options.seed = 7;
//   for (const auto& r : tp::playtest::play(*tp::playtest::findGame("frameTest"), options)) ...
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/playtest/Bot.h"

namespace eng {
class Node;
class Scene;
}

namespace tp::playtest {

struct Skill {
    double reactionMs = 450.0;  // mean reaction time (a child: 300-600)
    double aimPoints = 20.0;    // spread of the aim error, design points
};

struct GameEntry {
    std::string name;
    int gameType = 0;  // GAME_TYPE
    std::function<eng::Scene*()> makeScene;
    std::function<std::unique_ptr<Bot>()> makeBot;
};

struct Options {
    int level = 1;
    int runs = 1;
    uint64_t seed = 1;
    Skill skill;
    double timeLimitSeconds = 300.0;
};

struct RunResult {
    int run = 0;
    bool won = false;
    int score = 0;
    double seconds = 0.0;  // from the start of play to the level's end
};

// The human side of a bot: asks it every frame while play is on (or, for a
// bot that wants it, before play while the game is not paused) and none of
// its touches is waiting, and answers the point to tap (design points of the
// window) once the reaction time has passed, off by the aim error (or, for
// a timed touch, early or late by it: Bot.h). The harness's runs use it; so
// can anything else that steps a frame itself.
class BotDriver {
public:
    BotDriver(Skill skill, uint64_t seed);
    ~BotDriver();
    BotDriver(const BotDriver&) = delete;
    BotDriver& operator=(const BotDriver&) = delete;

    // A new bot for the next level; a waiting touch is dropped.
    void setBot(std::unique_ptr<Bot> bot);
    Bot* bot() const { return _bot.get(); }
    // After each frame, with the virtual clock's seconds: the tap due now, if any.
    std::optional<eng::Vec2> step(PBase& frame, double now);

private:
    class Random;
    std::unique_ptr<Random> _random;
    std::unique_ptr<Bot> _bot;
    Skill _skill;
    std::optional<BotTouch> _pending;
    double _fireAt = 0.0;
};

// The frame (PBase) in a scene's tree, or null.
PBase* findFrame(eng::Node* node);

// Registering a name again replaces it. Run state: empty with each runtime.
void registerGame(GameEntry entry);
const GameEntry* findGame(const std::string& name);
// The registered names, sorted.
std::vector<std::string> gameNames();
void registerFrameTestGames();

// Plays options.runs levels. Needs a runtime and the asset pack as the asset
// root; uses the director, the user defaults (a file of the caller's choice
// or memory) and the engine clock, which it restores afterwards.
std::vector<RunResult> play(const GameEntry& game, const Options& options);

// One JSON line per run and the summary line, as the tool prints them.
std::string runJson(const RunResult& result);
std::string summaryJson(const std::string& game, int level, const std::vector<RunResult>& results);

// The plot: win rate (0-100 %) against level, one line per skill setting.
struct PlotSeries {
    Skill skill;
    std::vector<double> winRates;  // per level from 1, 0 to 1
};
// Writes a PNG; false when it cannot be written.
bool writePlot(const std::string& path, const std::vector<PlotSeries>& series);

}  // namespace tp::playtest
