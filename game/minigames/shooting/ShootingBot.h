// ShootingBot: a player of the shooting gallery for play tests.
//
// It watches the stage each frame and taps targets the way a player does,
// oldest first, one finger, each target once.
//
// In the play-test harness (Bot.h, the game on its frame as "shooting") the
// harness adds the reaction time and the aim error. The bot looks at a new
// target for a tenth of a second to see where it is going, then decides: it
// aims where the target will be when the tap lands (for a pop-up, the middle
// of the strip that will show above its hiding line), leading it by how long
// its own taps have been taking to land, which it learns as it plays. A
// pop-up that is already sinking out of reach is let go.
//
// On a bare stage (step(), the gallery without the frame) it makes the noise
// itself: a target that has come out is tapped a reaction time after it
// appeared (the time varies by a fifth either way), aimed at the middle of
// what shows of it as it was a moment before the tap, off by an aim error
// (normal, this many points in x and y); taps at least a quarter of a second
// apart. The same seed plays the same taps on the same stage.
//
//   ShootingBot::registerGame();  // tumblepaw-tool playtest shooting ...
#pragma once

#include <deque>
#include <optional>
#include <random>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/Geometry.h"
#include "game/playtest/Bot.h"

namespace eng {
class Node;
}
class ShootingGallery;

struct ShootingBotSettings {
    float reactionSeconds = 0.45f;
    float aimError = 25.0f;
    unsigned seed = 1;
};

class ShootingBot : public tp::playtest::Bot {
public:
    static constexpr float kTapGapSeconds = 0.25f;
    static constexpr float kPerceptionLagSeconds = 0.1f;
    // The lead before the bot has seen a tap of its own land.
    static constexpr float kFirstLeadSeconds = 0.4f;
    // A pop-up showing less than this above its hiding line is not worth a tap.
    static constexpr float kLeastStrip = 30.0f;

    ShootingBot() = default;
    explicit ShootingBot(const ShootingBotSettings& settings);

    // The harness's player (on P001).
    std::optional<tp::playtest::BotTouch> nextTouch(PBase& game, double now) override;
    int score(PBase& game) override;
    static void registerGame();

    // One frame at time `now` (seconds) on a bare stage: the taps to make
    // now, in world space.
    std::vector<eng::Vec2> step(const ShootingGallery& gallery, double now);

    // How long its taps take to land from its decision, as learnt so far.
    double getLead() const { return _lead; }

private:
    struct Sample {
        double at = 0.0;
        eng::Vec2 position;  // in the stage's space
        float rise = 0.0f;   // pop-ups: how far above the hiding place
    };
    struct Seen {
        eng::WeakRef<eng::Node> target;
        double appeared = 0.0;
        double due = 0.0;
        bool tried = false;
        std::deque<Sample> samples;  // recent looks, oldest first
    };

    // Adds this frame's look at every target on stage.
    void observe(const ShootingGallery& gallery, double now);
    // Where to aim at a target that looked like `sample`, in the stage's space.
    static eng::Vec2 aimPoint(eng::Node* target, const Sample& sample);
    // Where to aim at the target `lead` seconds from its newest look; none
    // when it will not be worth a tap then (`gone`: nor ever again).
    static std::optional<eng::Vec2> predict(eng::Node* target, const Seen& seen, double lead, bool& gone);

    ShootingBotSettings _settings;
    std::mt19937 _random{1};
    std::vector<Seen> _seen;
    double _lastTap = -1.0e9;
    // The harness's taps: when the last one was decided, the bullet it was
    // last seen to fire, and the learnt delay.
    double _decidedAt = -1.0;
    eng::WeakRef<eng::Node> _lastBullet;
    double _lead = kFirstLeadSeconds;
};
