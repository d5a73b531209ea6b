/*
 * Checks the table that turns a level number into its theme: target pictures, break animation and
 * skin, path files and anchor count. It needs no stage, since a theme is a plain value made by
 * forLevel and then asked.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/minigames/shooting/ShootingTheme.h"

namespace {

// The break animation follows the level and the digit before ".png" of the
// target's picture; the pictures themselves come from the theme.
TEST(ShootingThemeTest, TargetsAndTheirBreaksFollowTheLevel) {
    struct Case {
        int level;
        const char* image;  // as drawn for 0 and 1, or the saucer
        const char* json;
        const char* skin;
    };
    // The skin is not simply the digit: on level 3 digit 1 gives skin 4 and on level 4 digit 2
    // gives skin 3. On level 5 digit 1 has a skeleton of its own, while 7 falls back to the same
    // skin as 3.
    const Case cases[] = {
        {1, "game/shooting/desert/monster001.png", "game/shooting/skeleton/banzi.json", "1"},
        {2, "game/shooting/desert/monster002.png", "game/shooting/skeleton/banzi.json", "2"},
        {3, "game/shooting/ocean/monster01.png", "game/shooting/skeleton/banzi.json", "4"},
        {4, "game/shooting/ocean/monster02.png", "game/shooting/skeleton/banzi.json", "3"},
        {5, "game/shooting/outerSpace/monster0001.png", "game/shooting/skeleton/feidie.json", "1"},
        {5, "game/shooting/outerSpace/monster0002.png", "game/shooting/skeleton/banzitaikong.json", "2"},
        {5, "game/shooting/outerSpace/monster0003.png", "game/shooting/skeleton/banzitaikong.json", "3"},
        {5, "game/shooting/outerSpace/monster0007.png", "game/shooting/skeleton/banzitaikong.json", "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        const ShootingTheme theme = ShootingTheme::forLevel(c.level);
        const ShootingBreak b = theme.breakFor(c.image);
        EXPECT_EQ(b.json, c.json);
        EXPECT_EQ(b.skin, c.skin);
    }
    EXPECT_EQ(ShootingTheme::forLevel(2).targetImage(0), "game/shooting/desert/monster001.png");
    EXPECT_EQ(ShootingTheme::forLevel(4).targetImage(1), "game/shooting/ocean/monster02.png");
    EXPECT_EQ(ShootingTheme::forLevel(5).targetImage(1), "game/shooting/outerSpace/monster0003.png");
    // Path numbers go into the file name with two digits, so 2 becomes ocean02. A level without
    // paths answers an empty name.
    EXPECT_EQ(ShootingTheme::forLevel(3).pathFile(2), "game/shooting/ocean02.plist");
    EXPECT_EQ(ShootingTheme::forLevel(5).pathFile(3), "game/shooting/space03.plist");
    EXPECT_EQ(ShootingTheme::forLevel(1).pathFile(1), "");
}

TEST(ShootingThemeTest, LevelsOutsideOneToFiveHaveNoStage) {
    // A level without a stage still yields a usable theme whose answers are empty or 0, even for a
    // picture name that level 1 would know.
    for (int level : {0, 6, -1}) {
        const ShootingTheme theme = ShootingTheme::forLevel(level);
        EXPECT_EQ(theme.kind, ShootingTheme::Kind::None);
        EXPECT_EQ(theme.layoutFile, "");
        EXPECT_EQ(theme.anchorCount(), 0);
        EXPECT_EQ(theme.breakFor("x/monster001.png").json, "");
    }
    EXPECT_EQ(ShootingTheme::forLevel(1).anchorCount(), 6);
    EXPECT_EQ(ShootingTheme::forLevel(3).anchorCount(), 9);
    EXPECT_EQ(ShootingTheme::forLevel(5).anchorCount(), 9);
}

}  // namespace
