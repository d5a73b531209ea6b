// ShootingTheme: what the shooting gallery's levels look and sound like.
//
// Levels 1 and 2 play in the desert, 3 and 4 on the ocean, 5 in outer space.
// A theme names its stage layout, its background music, its anchors (pop-up,
// path and fly-over, each a key prefix with a running number from 1), the
// pictures of its targets, the folder part of its path files and the break
// skeleton of a shot target. Any other level has no theme (kind None): no
// layout, no anchors.
#pragma once

#include <string>

struct ShootingBreak {
    std::string json;
    std::string atlas;
    std::string skin;
};

struct ShootingTheme {
    enum class Kind { None, Desert, Ocean, Space };

    Kind kind = Kind::None;
    std::string layoutFile;
    int music = 0;               // "sound/background%d.mp3"
    int popupAnchors = 0;        // "monsterc00" + n
    int pathAnchors = 0;         // "monsterb00" + n
    int flyoverAnchors = 0;      // "monstera00" + n

    static ShootingTheme forLevel(int levelId);

    int anchorCount() const { return popupAnchors + pathAnchors + flyoverAnchors; }

    // The picture of a pop-up or path target: draw is 0 or 1.
    std::string targetImage(int draw) const;
    // The path file of the path anchor numbered n ("game/shooting/ocean02.plist").
    std::string pathFile(int anchorNumber) const;
    // The break animation of a shot target, chosen by the digit before ".png"
    // of the target's picture.
    ShootingBreak breakFor(const std::string& targetImage) const;
};
