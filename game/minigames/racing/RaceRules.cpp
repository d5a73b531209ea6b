/*
 * Answers the race's rule questions from fixed tables and small formulas. Apart from the constant
 * tables it keeps no state, so the same arguments and the same draws give the same answers.
 * Indexes and levels out of range are caught before a table is read, by a null, a default or the
 * nearest entry.
 */
#include "game/minigames/racing/RaceRules.h"

#include <algorithm>
#include <cmath>

namespace race {

namespace {

// The order is the index: animal() reads entry index - 1, so moving a row changes which animal a
// number means.
const Animal kAnimals[kAnimalCount] = {
    {"rabbit", "rabbitRun", {0, -210}, {30, 260}},
    {"tiger", "tigerRun", {0, -160}, {30, 210}},
    {"deer", "deerRun", {0, -25}, {30, 60}},
    {"alpaca", "aplacaRun", {0, 90}, {25, 5}},
    {"horse", "horesRun", {0, 170}, {30, -125}},
};

constexpr int kOpponents[] = {2, 3, 3, 4, 4};
constexpr float kOpponentTop[] = {450, 450, 450, 480, 480};

int levelIndex(int level) { return std::clamp(level, 1, 5) - 1; }

}  // namespace

const Animal* animal(int index) { return index >= 1 && index <= kAnimalCount ? &kAnimals[index - 1] : nullptr; }

int opponentCount(int level) { return kOpponents[levelIndex(level)]; }

float opponentTopSpeed(int level) { return kOpponentTop[levelIndex(level)]; }

const std::vector<Symbol>& pattern(int index) {
    static const std::vector<Symbol> kPatterns[kPatternCount] = {
        {Symbol::SpeedUp, Symbol::SpeedUp, Symbol::SpeedUp, Symbol::SlowDown},
        {Symbol::SpeedUp, Symbol::SpeedUp, Symbol::SpeedUp},
        {Symbol::SpeedUp, Symbol::SlowDown, Symbol::SpeedUp},
        {Symbol::SpeedUp, Symbol::SlowDown, Symbol::SpeedUp, Symbol::SpeedUp},
    };
    return kPatterns[index >= 0 && index < kPatternCount ? index : 0];
}

float symbolValue(Symbol symbol) { return symbol == Symbol::SpeedUp ? kSpeedUp : kSlowDown; }

std::vector<int> drawRacers(int chosen, int count, const std::function<long(long)>& random) {
    std::vector<int> others;
    for (int i = 1; i <= kAnimalCount; ++i)
        if (i != chosen) others.push_back(i);
    std::vector<int> racers;
    // Capping the count at the animals left keeps n at least 1 in the loop, which the clamp of the
    // pick needs.
    count = std::clamp(count, 0, static_cast<int>(others.size()));
    for (int k = 0; k < count; ++k) {
        const long n = static_cast<long>(others.size());
        const long pick = std::clamp(random ? random(n) : 0L, 0L, n - 1);
        racers.push_back(others[static_cast<size_t>(pick)]);
        // Removing the pick prevents repeats. With 2 chosen, a count of 2 and draws of 1 and 1,
        // {1, 3, 4, 5} gives 3, {1, 4, 5} gives 4, and the result is {3, 4, 2}.
        others.erase(others.begin() + pick);
    }
    racers.push_back(chosen);
    return racers;
}

bool inReach(eng::Vec2 symbol, eng::Vec2 zoneCentre) {
    const float limit = symbol.x < zoneCentre.x ? kReachLeft : kReachRight;
    return symbol.distance(zoneCentre) < limit;
}

float opponentChange(float speed, float topSpeed, long draw) {
    if (speed >= topSpeed) return 0.0f;
    static constexpr int kTable[4] = {1, 1, 1, 0};
    // The double remainder keeps the table index in 0 to 3 for negative draws too: -1 becomes 3
    // and slows the opponent.
    return kTable[((draw % 4) + 4) % 4] ? kSpeedUp : kOpponentSlowDown;
}

int litSegments(float speed) {
    // Part segments stay dark: 79 lights 3, and 520 lights the full 26.
    const float steps = std::floor(speed / kSegmentSpeed);
    return static_cast<int>(std::clamp(steps, 0.0f, static_cast<float>(kSpeedSegments)));
}

}  // namespace race
