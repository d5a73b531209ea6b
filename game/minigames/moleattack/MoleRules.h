// MoleRules: the rules of the mole-attack game that do not need a scene.
//
// The level's table row (synthetic/moleattack.csv) and its level number give
// the layout, the holes, the wave interval, how long a mole takes to rise and
// sink, and the random wait before each mole of a wave rises. pickWave draws
// the holes of one wave (no two consecutive picks equal, never a hole whose
// mole is out) and hands the hats to the first moles of the wave. The score
// goes up by one for a plain mole and down by one, never below zero, for a
// mole with a hat. judge tells, once the clock shows zero, whether the level
// is won (the hits reach the row's target) or lost.
#pragma once

#include <functional>
#include <string>
#include <vector>

class MoleattackModel;

class MoleRules {
public:
    // Draws a number in [0, n): QXUtils::randomInt in the game, a script in tests.
    using Random = std::function<long(long)>;

    static constexpr int kMaxMolesPerWave = 8;
    static constexpr float kHiddenDrop = 230.0f;   // the hidden mole sits this far below its layout position
    static constexpr float kRise = 220.0f;         // and rises this far
    static constexpr float kUpTime = 0.7f;         // from the start of the rise to the start of the sinking
    static constexpr float kVisibleLineLift = 20.0f;

    struct Level {
        int levelId = 1;
        int timeLimit = 0;      // seconds
        int hitsNeeded = 0;
        int speed = 0;          // a mole rises and sinks in 230 / speed seconds
        int molesPerWave = 0;
        int hatsPerWave = 0;
    };

    struct Pick {
        int hole = -1;
        bool hat = false;
        float delay = 0.0f;     // seconds from the wave's start to the mole's rise
    };

    enum class Outcome { Playing, Won, Lost };

    MoleRules(const Level& level, Random random);
    // The level's row from the table (its fields copied); a null row gives level 1 with zeros.
    static Level levelOf(int levelId, const MoleattackModel* row);

    const Level& level() const { return _level; }
    static std::string layoutFile(int levelId);
    static int holesOf(int levelId);
    static float waveInterval(int levelId);
    // 230 / speed seconds (0 for a speed of zero or less, which the table must not ship).
    float riseTime() const;
    // randomInt(5 + L) / 10 + (0.6 - L / 10) seconds.
    float riseDelay();

    // One wave: molesPerWave holes (at most 8), each different from the one before
    // and with its mole in (`isOut(hole)` false). The first hatsPerWave picks wear a
    // hat. Answers fewer picks when no hole is free (a fault of the table: logged).
    std::vector<Pick> pickWave(const std::function<bool(int)>& isOut);

    // The score after hitting a mole: +1 plain, -1 with a hat, never below zero.
    int hit(bool hat);
    int hits() const { return _hits; }
    void resetHits() { _hits = 0; }

    // Whether a touch at world y (truncated) lies on the visible part of a mole whose
    // saved (hidden) y is `savedY` and whose content height is `height`.
    static bool isTouchVisible(float touchY, float savedY, float height);

    // The level's end, looked at while the clock shows `remainSeconds`: Playing while
    // it is above zero, then Won or Lost by the hits against the target.
    Outcome judge(int remainSeconds) const;

private:
    Level _level;
    Random _random;
    int _hits = 0;
};
