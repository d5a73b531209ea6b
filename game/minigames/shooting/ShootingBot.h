// ShootingBot: a player of the shooting gallery for play tests.
//
// It watches the stage each frame and taps targets the way a player does: a
// target that has come out is tapped a reaction time after it appeared (the
// time varies by a fifth either way), aimed at the middle of what shows of
// it (for a pop-up, the strip above its hiding line) as it was a moment
// before the tap, off by an aim error (normal, this many points in x and y).
// One finger: taps are at least a quarter of a second apart, targets taken
// in the order they appeared; a target is tried once. The same seed plays the
// same taps on the same stage.
#pragma once

#include <deque>
#include <random>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/Geometry.h"

namespace eng {
class Node;
}
class ShootingGallery;

struct ShootingBotSettings {
    float reactionSeconds = 0.45f;
    float aimError = 25.0f;
    unsigned seed = 1;
};

class ShootingBot {
public:
    static constexpr float kTapGapSeconds = 0.25f;
    static constexpr float kPerceptionLagSeconds = 0.1f;

    explicit ShootingBot(const ShootingBotSettings& settings);

    // One frame at time `now` (seconds): the taps to make now, in world space.
    std::vector<eng::Vec2> step(const ShootingGallery& gallery, double now);

private:
    struct Seen {
        eng::WeakRef<eng::Node> target;
        double appeared = 0.0;
        double due = 0.0;
        bool tried = false;
        std::deque<std::pair<double, eng::Vec2>> aims;  // recent aim points, oldest first
    };

    static eng::Vec2 visibleMiddle(eng::Node* target);

    ShootingBotSettings _settings;
    std::mt19937 _random;
    std::vector<Seen> _seen;
    double _lastTap = -1.0e9;
};
