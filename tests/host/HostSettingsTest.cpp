// The build's settings file and the reader's handling of bad files.
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "host/HostSettings.h"

// Checks how HostSettings turns a JSON file or text into field values. The shipped file and a
// missing path go through loadFile, literal texts through parse, and fallbacks are compared with a
// default-constructed HostSettings or with plain values. A LogCapture is created before each call
// whose message is looked up.
TEST(HostSettings, TheBuildSettingsFileHoldsTheDeploymentValues) {
    HostSettings s = HostSettings::loadFile(std::string(TP_SOURCE_DIR) + "/settings/build.json");
    EXPECT_EQ(s.deviceType, "Desktop");
    EXPECT_FALSE(s.versionText.empty());
    EXPECT_FALSE(s.storeName.empty());
    // Lengths of the shipped identifiers: 15, 13 and 15 characters.
    EXPECT_EQ(s.bannerUnitId.size(), 15u);
    EXPECT_EQ(s.fullScreenUnitId.size(), 15u);
    EXPECT_EQ(s.moreGamesServiceId.size(), 13u);
    EXPECT_EQ(s.facebookAppId.size(), 15u);
    EXPECT_EQ(s.bannerSizes.count("0"), 1u);
    EXPECT_EQ(HostSettings::defaultPath(), std::string(TP_SOURCE_DIR) + "/settings/build.json");
}

TEST(HostSettings, BadFilesGiveTheDefaultsAndALogLine) {
    const HostSettings defaults;
    struct Case {
        const char* name;
        const char* json;
    };
    for (const Case& c : {Case{"not json", "{ nope"}, Case{"not an object", "[1, 2]"}, Case{"empty", ""}}) {
        SCOPED_TRACE(c.name);
        eng::LogCapture log;
        HostSettings s = HostSettings::parse(c.json, c.name);
        EXPECT_EQ(s.deviceType, defaults.deviceType);
        EXPECT_EQ(s.bannerUnitId, "");
        EXPECT_TRUE(log.contains("using defaults"));
    }
    eng::LogCapture log;
    // A path that cannot be read logs a different message from text that cannot be parsed, but the
    // caller still gets a usable object with default fields.
    HostSettings missing = HostSettings::loadFile("/nonexistent/build.json");
    EXPECT_TRUE(log.contains("cannot read settings file"));
    EXPECT_EQ(missing.rewardVideoSeconds, defaults.rewardVideoSeconds);
}

TEST(HostSettings, FieldsOfTheWrongTypeKeepTheirDefaults) {
    HostSettings s = HostSettings::parse(
        R"({"versionText": 3, "storeName": "S", "ads": {"bannerUnitId": ["x"], "bannerSizes": {"0": 5, "1": "{1,2}"}},
            "moreGames": {"enabled": "no"}, "desktop": {"rewardVideoSeconds": -1, "cameraPhotoSize": [100000, 5]}})",
        "typed");
    EXPECT_EQ(s.versionText, "");
    EXPECT_EQ(s.storeName, "S");
    EXPECT_EQ(s.bannerUnitId, "");
    // Entries are judged one by one: "0" holds the number 5 and is dropped, "1" holds a string and
    // stays, so one size is left.
    EXPECT_EQ(s.bannerSizes.size(), 1u);
    EXPECT_TRUE(s.moreGamesEnabled);
    // A number of the right type can still be refused: -1 seconds leaves 1.5 in place.
    EXPECT_FLOAT_EQ(s.rewardVideoSeconds, 1.5f);
    EXPECT_EQ(s.cameraPhotoWidth, 640);
}
