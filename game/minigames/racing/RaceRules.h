// RaceRules: what the animal race fixes in code, beside the one column its
// level table gives (the symbol speed of the rhythm bar).
//
// Five animals can race, by index 1 rabbit, 2 tiger, 3 deer, 4 alpaca,
// 5 horse. Speeds are distance units per second; the race is 14400 units
// long. A racer's speed changes only through pulses: a change of c spread
// over 0.1 s (see Player). Boost symbols on the rhythm bar are speed-ups
// (+20) and slow-downs (-80); a tap on the zone button takes the first
// untaken symbol within reach of the zone's centre (70 points on its left,
// 85 on its right).
//
// Pure: no nodes, no files; the random draws come from the caller.
#pragma once

#include <functional>
#include <vector>

#include "engine/math/Geometry.h"

namespace race {

constexpr int kAnimalCount = 5;
constexpr float kRaceLength = 14400.0f;         // 160 x 90
constexpr float kPlayerTopSpeed = 520.0f;
constexpr float kRunAnimationSpeed = 160.0f;    // the run cycles are drawn for this speed
constexpr float kSpeedUp = 20.0f;
constexpr float kSlowDown = -80.0f;             // -4 x 20
constexpr float kMissedSpeedUpShare = 0.5f;     // a missed speed-up costs half its value
constexpr float kOpponentSlowDown = -10.0f;
constexpr float kPulseSeconds = 0.1f;
constexpr float kProgressLength = 340.0f;
constexpr int kSpeedSegments = 26;
constexpr float kSegmentSpeed = 20.0f;
constexpr float kReachLeft = 70.0f;
constexpr float kReachRight = 85.0f;
constexpr int kTappedTag = 50;
constexpr float kSymbolGap = 65.0f;
constexpr float kSymbolDrop = 7.0f;             // symbols run at bar height / 2 - 7
constexpr float kBatchSeconds = 2.0f;
constexpr float kProgressSeconds = 0.1f;
constexpr float kCheerGap = 150.0f;
constexpr float kCameraStopLeft = 300.0f;       // the world stops scrolling this close to the finish
constexpr int kLevelLabelTag = 161;
constexpr float kTrackOverlap = 10.0f;

struct Animal {
    const char* name;
    const char* runAnimation;
    eng::Vec2 runOffset;   // of the run animation from the standing figure
    eng::Vec2 arrowPoint;  // of the player's marker on the run animation
};
// By index 1 to 5; null outside.
const Animal* animal(int index);

// The level's opponents (2 to 4) and their top speed; levels outside 1 to 5
// take the nearest level.
int opponentCount(int level);
float opponentTopSpeed(int level);

enum class Symbol { SpeedUp, SlowDown };
constexpr int kPatternCount = 4;
// 0: S S S D, 1: S S S, 2: S D S, 3: S D S S; 0 outside.
const std::vector<Symbol>& pattern(int index);
float symbolValue(Symbol symbol);

// The animals of a race: `count` opponents drawn without repetition from
// the other four (each draw uniform over those left, random(n) answering
// 0 to n-1), then the chosen one last.
std::vector<int> drawRacers(int chosen, int count, const std::function<long(long)>& random);

// Whether a symbol at `symbol` can be taken by a tap on a zone centred at
// `zoneCentre` (both in the bar's space).
bool inReach(eng::Vec2 symbol, eng::Vec2 zoneCentre);

// An opponent's change when a speed-up symbol reaches the zone: +20 three
// times in four, -10 otherwise (from draw % 4), 0 at or above its top speed.
float opponentChange(float speed, float topSpeed, long draw);

// The speed bar's lit segments (0 to 26) for a speed.
int litSegments(float speed);

}  // namespace race
