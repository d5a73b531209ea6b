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
// The bot never touches anything itself and never sees the noise.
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
};

class Bot {
public:
    virtual ~Bot() = default;
    // The next touch, or nothing yet (asked again next frame).
    virtual std::optional<BotTouch> nextTouch(PBase& game, double now) = 0;
    // The game's own score at the end of a run (0 when it keeps none).
    virtual int score(PBase& game) { return 0; }
};

}  // namespace tp::playtest
