// Bot: a player for the play-test harness (Playtest.h), written by each game
// beside its scene.
//
// The harness asks the bot, every frame while play is on and no touch of its
// is waiting, what it wants to touch next. The bot looks at the game's nodes
// and answers a point (design points of the window) and the moment it could
// first have decided on it (seconds of the virtual clock, usually "now", or
// the moment the thing it reacts to appeared), or nothing yet. The harness
// makes it human: the tap lands after a reaction time drawn around the
// skill's mean and misses the point by an aim error of the skill's spread.
// The bot never touches anything itself and never sees the noise. A bot
// may also be asked before play begins (touchesBeforePlay), and a touch may
// ask for the aim error as a timing error (BotTouch::pointsPerSecond).
//
//   class BalloonBot : public tp::playtest::Bot {
//       std::optional<tp::playtest::BotTouch> nextTouch(PBase& game, double now) override {
//           auto& g = static_cast<FrameTestGame&>(game);
//           if (!g.getBalloon()->isVisible() || g.getBalloonSerial() == _seen) return std::nullopt;
//           _seen = g.getBalloonSerial();
//           return tp::playtest::BotTouch{worldCentreOf(g.getBalloon()), now};
//       }
//   };
#pragma once

#include <optional>

#include "engine/math/Geometry.h"

class PBase;

namespace tp::playtest {

struct BotTouch {
    eng::Vec2 point;   // where, in design points of the window
    double at = 0.0;   // the earliest moment, in seconds of the virtual clock
    // For a tap on a fixed button that has to be timed against something
    // moving past at this many design points per second (> 0): the aim error
    // is read as a timing error of (aim error / this speed) seconds instead of
    // a miss of the point, and the reaction time runs from `at` even when the
    // bot was asked later (a finger keeping a rhythm is ready for the next
    // beat while it taps this one).
    double pointsPerSecond = 0.0;
};

class Bot {
public:
    virtual ~Bot() = default;
    // The next touch, or nothing yet (asked again next frame).
    virtual std::optional<BotTouch> nextTouch(PBase& game, double now) = 0;
    // The game's own score at the end of a run (0 when it keeps none).
    virtual int score(PBase& game) { return 0; }
    // Also asked before play starts (while the game is not paused), for a
    // choice the game asks first.
    virtual bool touchesBeforePlay() const { return false; }
};

}  // namespace tp::playtest
