/*
 * Holds the arithmetic and the score of mole attack without touching a scene. A Level copied from
 * the table row feeds the timing formulas and pickWave, which asks its caller which holes are busy
 * and draws from the injected random source. The hit count is the only state that changes during
 * play; judge compares it with the target.
 */
#include "game/minigames/moleattack/MoleRules.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "game/config/MoleattackModel.h"

namespace {
constexpr const char* kTag = "MoleAttack";
}  // namespace

MoleRules::MoleRules(const Level& level, Random random) : _level(level), _random(std::move(random)) {}

MoleRules::Level MoleRules::levelOf(int levelId, const MoleattackModel* row) {
    Level level;
    // Only the stored number is limited to 1 to 5.
    level.levelId = std::clamp(levelId, 1, 5);
    if (!row) {
        ENG_LOGW(kTag, "no table row for level %d", levelId);
        return level;
    }
    level.timeLimit = row->getTimeLimit();
    level.hitsNeeded = row->getHitsNeeded();
    level.speed = row->getSpeed();
    level.molesPerWave = row->getMolesPerWave();
    level.hatsPerWave = row->getHatsPerWave();
    return level;
}

std::string MoleRules::layoutFile(int levelId) {
    if (levelId >= 5) return "game/moleAttact_03.json";
    if (levelId >= 3) return "game/moleAttact_02.json";
    return "game/moleAttact_01.json";
}

// The limits at 3 and 5 are the ones layoutFile uses, so the hole count changes together with the
// layout.
int MoleRules::holesOf(int levelId) { return levelId >= 5 ? 16 : levelId >= 3 ? 12 : 9; }

float MoleRules::waveInterval(int levelId) { return levelId >= 4 ? 2.5f : 1.5f; }

// A speed of 460 gives 0.5 s.
float MoleRules::riseTime() const { return _level.speed > 0 ? 230.0f / static_cast<float>(_level.speed) : 0.0f; }

float MoleRules::riseDelay() {
    const int l = _level.levelId;
    // Level 1 draws 0 to 5 and waits 0.5 to 1.0 s; level 5 draws 0 to 9 and waits 0.1 to 1.0 s.
    return static_cast<float>(_random(5 + l)) / 10.0f + (0.6f - static_cast<float>(l) / 10.0f);
}

std::vector<MoleRules::Pick> MoleRules::pickWave(const std::function<bool(int)>& isOut) {
    const int holes = holesOf(_level.levelId);
    const int count = std::clamp(_level.molesPerWave, 0, kMaxMolesPerWave);
    if (count != _level.molesPerWave) {
        ENG_LOGW(kTag, "%d moles per wave, the game takes at most %d", _level.molesPerWave, kMaxMolesPerWave);
    }
    int hatsLeft = _level.hatsPerWave;
    std::vector<Pick> picks;
    std::vector<bool> taken(static_cast<size_t>(holes), false);
    for (int i = 0; i < count; ++i) {
        // A hole is free when its mole is in and this wave has not sent it up yet.
        int free = 0;
        // Counts with the same conditions as the draw below, which repeats until it meets a free
        // hole and would never end if there were none.
        for (int h = 0; h < holes; ++h) {
            if (!isOut(h) && !taken[static_cast<size_t>(h)] && (picks.empty() || h != picks.back().hole)) ++free;
        }
        if (free == 0) {
            ENG_LOGW(kTag, "no free hole for mole %d of the wave (%d holes)", i + 1, holes);
            break;
        }
        int hole = -1;
        do {
            hole = static_cast<int>(_random(holes));
        } while (hole < 0 || hole >= holes || (!picks.empty() && hole == picks.back().hole) || isOut(hole) ||
                 taken[static_cast<size_t>(hole)]);
        taken[static_cast<size_t>(hole)] = true;
        Pick pick;
        pick.hole = hole;
        pick.hat = hatsLeft >= 1;
        if (pick.hat) --hatsLeft;
        pick.delay = riseDelay();
        picks.push_back(pick);
    }
    return picks;
}

int MoleRules::hit(bool hat) {
    _hits = hat ? std::max(_hits - 1, 0) : _hits + 1;
    return _hits;
}

bool MoleRules::isTouchVisible(float touchY, float savedY, float height) {
    // With a saved y of 270 and a height of 200 the line is 270 + 230 - 100 + 20 = 420, so a touch
    // at 419.9 is cut to 419 and misses.
    const int line = static_cast<int>(savedY + kHiddenDrop - height / 2.0f + kVisibleLineLift);
    return static_cast<int>(touchY) >= line;
}

MoleRules::Outcome MoleRules::judge(int remainSeconds) const {
    if (remainSeconds > 0) return Outcome::Playing;
    // Reaching the target exactly is a win.
    return _hits >= _level.hitsNeeded ? Outcome::Won : Outcome::Lost;
}
