/*
 * Maps a level number to a theme and derives file names from it by string building. forLevel fixes
 * the kind, and the later lookups branch on that kind alone. The digit at the end of a target
 * picture's name links the steps: targetImage writes it and breakFor reads it back to choose the
 * break skeleton and skin, so renaming pictures changes which break is played.
 */
#include "game/minigames/shooting/ShootingTheme.h"

#include <cstdlib>

namespace {

constexpr const char* kBoardJson = "game/shooting/skeleton/banzi.json";
constexpr const char* kBoardAtlas = "game/shooting/skeleton/banzi.atlas";
constexpr const char* kSaucerJson = "game/shooting/skeleton/feidie.json";
constexpr const char* kSaucerAtlas = "game/shooting/skeleton/feidie.atlas";
constexpr const char* kSpaceBoardJson = "game/shooting/skeleton/banzitaikong.json";
constexpr const char* kSpaceBoardAtlas = "game/shooting/skeleton/banzitaikong.atlas";

// The number that starts five characters from the end of "...N.png".
int digitBeforeExtension(const std::string& path) {
    // A shorter name has no fifth character from the end, so it counts as 0. Otherwise parsing
    // stops at the dot: "monster001.png" is read from "1.png" and gives 1. Only one digit is seen,
    // so a name ending in "12.png" gives 2.
    if (path.size() < 5) return 0;
    return std::atoi(path.c_str() + path.size() - 5);
}

}  // namespace

ShootingTheme ShootingTheme::forLevel(int levelId) {
    ShootingTheme t;
    switch (levelId) {
        case 1:
        case 2:
            t.kind = Kind::Desert;
            t.layoutFile = "game/shooting_desert.json";
            t.music = 8;
            t.popupAnchors = 6;
            break;
        case 3:
        case 4:
            t.kind = Kind::Ocean;
            t.layoutFile = "game/shooting_ocean.json";
            t.music = 7;
            t.popupAnchors = 4;
            t.pathAnchors = 5;
            break;
        case 5:
            t.kind = Kind::Space;
            t.layoutFile = "game/shooting_space.json";
            t.music = 6;
            t.popupAnchors = 4;
            t.pathAnchors = 3;
            t.flyoverAnchors = 2;
            break;
        // Levels outside 1 to 5 keep the defaults: kind None, an empty layout name and zero
        // anchors.
        default:
            break;
    }
    return t;
}

std::string ShootingTheme::targetImage(int draw) const {
    switch (kind) {
        case Kind::Desert: return "game/shooting/desert/monster00" + std::to_string(draw + 1) + ".png";
        case Kind::Ocean: return "game/shooting/ocean/monster0" + std::to_string(draw + 1) + ".png";
        // Space pictures start at 2, so draws 0 and 1 give monster0002 and monster0003.
        case Kind::Space: return "game/shooting/outerSpace/monster000" + std::to_string(draw + 2) + ".png";
        case Kind::None: break;
    }
    return {};
}

std::string ShootingTheme::pathFile(int anchorNumber) const {
    const char* part = kind == Kind::Ocean ? "ocean0" : kind == Kind::Space ? "space0" : nullptr;
    // Desert has no path files, and the empty result tells movePath to leave the target in place.
    // In space, anchor 3 gives "space03.plist".
    if (!part) return {};
    return std::string("game/shooting/") + part + std::to_string(anchorNumber) + ".plist";
}

ShootingBreak ShootingTheme::breakFor(const std::string& targetImage) const {
    const int v = digitBeforeExtension(targetImage);
    switch (kind) {
        case Kind::Desert: return {kBoardJson, kBoardAtlas, v == 1 ? "1" : "2"};
        case Kind::Ocean: return {kBoardJson, kBoardAtlas, v == 1 ? "4" : "3"};
        case Kind::Space:
            // targetImage never produces a 1 for space, so within the gallery this case is reached
            // only by a fly-over, whose picture comes from its anchor.
            if (v == 1) return {kSaucerJson, kSaucerAtlas, "1"};
            return {kSpaceBoardJson, kSpaceBoardAtlas, v == 2 ? "2" : "3"};
        case Kind::None: break;
    }
    // Without a theme all three names are empty; playBreak takes an empty json name to mean that
    // there is no animation to load.
    return {};
}
