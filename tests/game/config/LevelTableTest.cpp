/*
 * Loads the level tables of the games from CSV files and checks what comes out, from the single
 * cell up to the lifetime of a row. A table is created from its default file, from a named file or
 * through ConfigManager, then asked for a row by number or text, and the row answers through typed
 * getters or as a list of generic fields. Most tests read small fixture files made for one case,
 * such as short rows, repeated keys or unreadable bytes. The last one reads the shipped tables
 * instead. Tables and rows are reference-counted and auto-released, so pointers taken here hold
 * until the pool is drained unless they are retained.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "game/config/BaseballConfig.h"
#include "game/config/BasketballConfig.h"
#include "game/config/ConfigManager.h"
#include "game/config/LuckWheelConfig.h"
#include "game/config/MagicConfig.h"
#include "game/config/MoleattackConfig.h"
#include "game/config/RacingConfig.h"
#include "game/config/RingConfig.h"
#include "game/config/ShootingConfig.h"
#include "game/config/SkeetConfig.h"
#include "game/config/WaterConfig.h"
#include "tests/game/config/ConfigTestSupport.h"

namespace {

// A field as text: ints and text as they are, floats with three decimals.
std::string fieldText(const ConfigField& f) {
    // The kind says which of the three value members counts, so no other member is read.
    switch (f.kind) {
        case ConfigFieldKind::Int: return std::to_string(f.intValue);
        case ConfigFieldKind::Float: {
            char buffer[32];
            // A fixed number of decimals gives one spelling for each value: 0.25 becomes 0.250 and
            // 1.125 stays 1.125.
            std::snprintf(buffer, sizeof buffer, "%.3f", f.floatValue);
            return buffer;
        }
        // The quotes keep an empty text or one with spaces readable in the joined line.
        case ConfigFieldKind::Text: return "'" + f.textValue + "'";
    }
    // Reached only with a kind that is none of the cases above.
    return {};
}

// Joins the fields in the order getFields lists them, so a comparison with the result checks
// names, values and order at once. The lucky wheel row A gives: name='A' unused=9 admission=20
// reward=0.
std::string describe(const ConfigModelBase& row) {
    std::string out;
    // The separator is empty while nothing has been written yet, so the line does not start with a
    // space.
    for (const ConfigField& f : row.getFields()) out += (out.empty() ? "" : " ") + f.name + "=" + fieldText(f);
    return out;
}

}  // namespace

// Adds nothing of its own: the set-up comes from FixtureAssetRoot, and the class gives the suite
// its name.
class LevelTable : public FixtureAssetRoot {};

// Each fixture table has one row whose cells are all different, so a column
// read into the wrong field, or two columns into one, shows up here.
TEST_F(LevelTable, EveryTableReadsItsColumns) {
    struct Case {
        GAME_TYPE type;
        const char* key;
        const char* fields;
        // Kept apart from the fields because not every table has a levelId column. The lucky wheel
        // and ring rows have none, and their getLevelId is expected to be 1.
        int levelId;
    };
    // Text is expected just as the cell spells it, fiexed included. The places cell {1,4,7} has
    // commas inside and still has to arrive as one field.
    const Case cases[] = {
        {GAME_SHOOTING, "7",
         "levelId=7 theme='jungle' anchorCount=2 popupTime=0.250 pathSegmentTime=1.500 flyoverTime=2.750 "
         "hitsNeeded=9 targetCount=11 admission=13 reward=17", 7},
        {GAME_WATER_RACE, "3",
         "levelId=3 timeLimit=41 hitsToFull=5 monster='minion009' hopInterval=1.250 admission=12 reward=19", 3},
        {GAME_BASKETBALL, "2",
         "levelId=2 timeLimit=44 basketsNeeded=6 hoopMode='fiexed' unused=8 admission=14 reward=21", 2},
        {GAME_MOLE_ATTACK, "4",
         "levelId=4 timeLimit=33 hitsNeeded=15 speed=460 molesPerWave=5 hatsPerWave=2 admission=16 reward=23", 4},
        {GAME_RACING, "5",
         "levelId=5 opponents=3 opponentTopSpeed=470 symbolSpeed=310 playerTopSpeed=530 admission=18 reward=27", 5},
        {GAME_MAGIC_HAT, "1", "levelId=1 hatCount=4 shuffleMoves=12 swapTime=0.450 admission=11 reward=22", 1},
        {GAME_SKEET, "6",
         "levelId=6 bulletsPerGroup=5 targetsPerGroup=3 segmentTime=1.125 groupInterval=4 hitsNeeded=12 "
         "groupCount=7 admission=19 reward=31", 6},
        {GAME_BASEBALL, "2",
         "levelId=2 targetScore=6 places='{1,4,7}' ballSpeed=130 missesAllowed=3 admission=15 reward=35", 2},
        {GAME_LUCKY_WHEEL, "A", "name='A' unused=9 admission=20 reward=0", 1},
        {GAME_RING_BELL, "lv.2", "name='lv.2' admission=16 reward=10", 1},
    };
    // Going through the manager also checks that each game type leads to its own table, since a
    // wrong table would give other field names.
    ConfigManager* config = ConfigManager::sharedConfigManager();
    for (const Case& c : cases) {
        ProcessBase* table = config->getGameConfigWithType(c.type);
        ASSERT_NE(table, nullptr) << c.type;
        // The key is passed as text even for tables with numbered levels: "7" finds the row that
        // the next test asks for with the number 7.
        ConfigModelBase* row = table->getGradeConfig(std::string(c.key));
        ASSERT_NE(row, nullptr) << c.type << " " << c.key;
        EXPECT_EQ(describe(*row), c.fields) << c.type;
        EXPECT_EQ(row->getLevelId(), c.levelId) << c.type;
        // The two are answered separately by the row, so a column added to one and not to the
        // other is caught.
        EXPECT_EQ(row->getColumnCount(), row->getFields().size());
    }
}

// Reads the same fixture rows as the test above, this time through the getters of each model. The
// field list cannot show a getter that returns the wrong member, but the distinct cell values can:
// hitsNeeded is 9 and targetCount is 11, so a swap fails.
TEST_F(LevelTable, TypedGettersAnswerTheirColumns) {
    ShootingModel* shooting = ShootingConfig::create()->getGradeConfig(7);
    ASSERT_NE(shooting, nullptr);
    EXPECT_EQ(shooting->getTheme(), "jungle");
    EXPECT_EQ(shooting->getAnchorCount(), 2);
    EXPECT_FLOAT_EQ(shooting->getPopupTime(), 0.25f);
    EXPECT_FLOAT_EQ(shooting->getPathSegmentTime(), 1.5f);
    EXPECT_FLOAT_EQ(shooting->getFlyoverTime(), 2.75f);
    EXPECT_EQ(shooting->getHitsNeeded(), 9);
    EXPECT_EQ(shooting->getTargetCount(), 11);

    WaterModel* water = WaterConfig::create()->getGradeConfig(3);
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(water->getTimeLimit(), 41);
    EXPECT_EQ(water->getHitsToFull(), 5);
    EXPECT_EQ(water->getMonster(), "minion009");
    EXPECT_FLOAT_EQ(water->getHopInterval(), 1.25f);

    BasketballModel* basketball = BasketballConfig::create()->getGradeConfig(2);
    ASSERT_NE(basketball, nullptr);
    EXPECT_EQ(basketball->getTimeLimit(), 44);
    EXPECT_EQ(basketball->getBasketsNeeded(), 6);
    // A getter hands out the text of the cell without correcting or translating it.
    EXPECT_EQ(basketball->getHoopMode(), "fiexed");
    EXPECT_EQ(basketball->getUnused(), 8);

    MoleattackModel* mole = MoleattackConfig::create()->getGradeConfig(4);
    ASSERT_NE(mole, nullptr);
    EXPECT_EQ(mole->getTimeLimit(), 33);
    EXPECT_EQ(mole->getHitsNeeded(), 15);
    EXPECT_EQ(mole->getSpeed(), 460);
    EXPECT_EQ(mole->getMolesPerWave(), 5);
    EXPECT_EQ(mole->getHatsPerWave(), 2);

    RacingModel* racing = RacingConfig::create()->getGradeConfig(5);
    ASSERT_NE(racing, nullptr);
    EXPECT_EQ(racing->getOpponents(), 3);
    EXPECT_EQ(racing->getOpponentTopSpeed(), 470);
    EXPECT_EQ(racing->getSymbolSpeed(), 310);
    EXPECT_EQ(racing->getPlayerTopSpeed(), 530);

    MagicModel* magic = MagicConfig::create()->getGradeConfig(1);
    ASSERT_NE(magic, nullptr);
    EXPECT_EQ(magic->getHatCount(), 4);
    EXPECT_EQ(magic->getShuffleMoves(), 12);
    // 0.45 has no exact binary form, so the comparison allows the few last-place steps of
    // EXPECT_FLOAT_EQ.
    EXPECT_FLOAT_EQ(magic->getSwapTime(), 0.45f);

    SkeetModel* skeet = SkeetConfig::create()->getGradeConfig(6);
    ASSERT_NE(skeet, nullptr);
    EXPECT_EQ(skeet->getBulletsPerGroup(), 5);
    EXPECT_EQ(skeet->getTargetsPerGroup(), 3);
    EXPECT_FLOAT_EQ(skeet->getSegmentTime(), 1.125f);
    EXPECT_EQ(skeet->getGroupInterval(), 4);
    EXPECT_EQ(skeet->getHitsNeeded(), 12);
    EXPECT_EQ(skeet->getGroupCount(), 7);

    BaseballModel* baseball = BaseballConfig::create()->getGradeConfig(2);
    ASSERT_NE(baseball, nullptr);
    EXPECT_EQ(baseball->getTargetScore(), 6);
    // The getter gives the raw text with its braces and commas. Splitting it into numbers is left
    // to the caller.
    EXPECT_EQ(baseball->getPlaces(), "{1,4,7}");
    EXPECT_EQ(baseball->getBallSpeed(), 130);
    EXPECT_EQ(baseball->getMissesAllowed(), 3);

    // The wheel and ring tables are asked by text, the way their rows are named.
    LuckWheelModel* wheel = LuckWheelConfig::create()->getGradeConfig("A");
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(wheel->getName(), "A");
    EXPECT_EQ(wheel->getUnused(), 9);

    RingModel* ring = RingConfig::create()->getGradeConfig("lv.1");
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->getName(), "lv.1");
}

// A number is turned into its plain decimal text and looked up as that. So 1 finds the row "1"
// with admission 99, while 2 finds nothing although there is a row "lv.2".
TEST_F(LevelTable, TextKeysAreFoundByTextOnly) {
    RingConfig* ring = RingConfig::create();
    ASSERT_NE(ring->getGradeConfig("lv.1"), nullptr);
    EXPECT_EQ(ring->getGradeConfig("lv.1")->getAdmission(), 15);
    // The number 1 is the key "1" (a row of its own here), never "lv.1".
    ASSERT_NE(ring->getGradeConfig(1), nullptr);
    EXPECT_EQ(ring->getGradeConfig(1)->getAdmission(), 99);
    EXPECT_EQ(ring->getGradeConfig(2), nullptr);
    EXPECT_EQ(ring->getGradeConfig("lv.3"), nullptr);
    // Upper and lower case are different keys.
    EXPECT_EQ(ring->getGradeConfig("LV.1"), nullptr);
    // Keys are ordered byte-wise.
    std::vector<std::string> keys;
    // The row "1" comes first because the character 1 sorts before the letter l, whatever its
    // place in the file. Code that walks getRows gets this order and not the order of the lines.
    for (const auto& entry : ring->getRows()) keys.push_back(entry.first);
    EXPECT_EQ(keys, (std::vector<std::string>{"1", "lv.1", "lv.2"}));
}

TEST_F(LevelTable, RepeatedKeyKeepsTheFirstRowBlankLinesAndCRLFChangeNothing) {
    // Created before the table, because the message is logged while the file is being read.
    eng::LogCapture log;
    MagicConfig* magic = MagicConfig::createWithFile(gameFixture("magic_messy.csv"));
    // Two rows are left after the repeated key and the blank lines have been dropped. The values
    // below are those of the first row with key 1.
    ASSERT_EQ(magic->getRowCount(), 2u);
    MagicModel* first = magic->getGradeConfig(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getHatCount(), 3);
    EXPECT_EQ(first->getAdmission(), 15);
    EXPECT_EQ(first->getReward(), 20);
    MagicModel* last = magic->getGradeConfig(2);  // the last line has no line feed
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->getReward(), 30);
    EXPECT_TRUE(log.contains("repeats an earlier row")) << log.text();
}

// The row has cells for the level, the theme and the anchor count, and seven are missing. A
// missing float reads as 0 and a missing int as -1, so callers can tell an absent int from a real
// 0. The row is still filed, and the log says how many cells it had.
TEST_F(LevelTable, ShortRowIsFiledWithMissingCellDefaults) {
    eng::LogCapture log;
    ShootingConfig* table = ShootingConfig::createWithFile(gameFixture("shooting_short.csv"));
    ShootingModel* row = table->getGradeConfig(1);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->getTheme(), "desert");
    EXPECT_EQ(row->getAnchorCount(), 3);
    EXPECT_EQ(row->getPopupTime(), 0.0f);
    EXPECT_EQ(row->getHitsNeeded(), -1);
    EXPECT_EQ(row->getAdmission(), -1);
    EXPECT_EQ(row->getReward(), -1);
    EXPECT_TRUE(log.contains("has 3 of 10 cells")) << log.text();
}

TEST_F(LevelTable, BadFilesGiveEmptyTablesAndALogLine) {
    for (const char* file : {"synthetic/missing.csv", "empty.csv"}) {
        // A new capture for each file, so a line logged for the first cannot satisfy the check for
        // the second.
        eng::LogCapture log;
        RingConfig* ring = RingConfig::createWithFile(file);
        // A file that cannot be used still gives a table and not a null pointer. Callers can go on
        // to ask for rows and get null for each.
        ASSERT_NE(ring, nullptr);
        EXPECT_EQ(ring->getRowCount(), 0u) << file;
        EXPECT_EQ(ring->getGradeConfig("lv.1"), nullptr);
        EXPECT_FALSE(log.text().empty()) << file;
    }
    // Control characters, bytes that are not text and an unclosed quote: the
    // one data row is filed with what could be read.
    eng::LogCapture log;
    SkeetConfig* skeet = SkeetConfig::createWithFile(gameFixture("garbage.csv"));
    // Fatal on failure, because the next line dereferences the first entry of the map.
    ASSERT_EQ(skeet->getRowCount(), 1u);
    // Taken by position, since the key of a garbled row is not something to look up. The map holds
    // base pointers, and the cast is valid because a SkeetConfig files SkeetModel rows.
    auto* row = static_cast<SkeetModel*>(skeet->getRows().begin()->second.get());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->getLevelId(), 0);
    EXPECT_EQ(row->getBulletsPerGroup(), 0);
    // The -1 is what a missing int cell gives, as in the short row above, whereas the first
    // columns were read as 0.
    EXPECT_EQ(row->getReward(), -1);
    EXPECT_TRUE(log.contains("without closing quote")) << log.text();
}

// Rows are auto-released; the table keeps them, so a row is valid as long as
// its table, and a retained row outlives the table.
TEST_F(LevelTable, RowsLiveWithTheirTableOrTheirRetainer) {
    RingConfig* ring = RingConfig::create();
    // create returns an auto-released table, so without this reference the drain below would free
    // it together with its rows.
    ring->retain();
    RingModel* kept = ring->getGradeConfig("lv.2");
    ASSERT_NE(kept, nullptr);
    // A second reference to the row, next to the one its table holds.
    kept->retain();
    eng::AutoreleasePool::instance().drain();
    // The table outlived the frame: its rows are still there.
    EXPECT_EQ(ring->getGradeConfig("lv.1")->getReward(), 5);
    ring->release();
    EXPECT_EQ(kept->getReward(), 10);
    // Releasing the table destroyed it and dropped its reference to the row. Of the two, the one
    // taken by the test is left, and the release below frees the row.
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
}

// Both tables are alive at the same time, so different addresses mean different objects. Tables
// and rows are not shared between calls, and a caller that wants one copy has to keep it.
TEST_F(LevelTable, EachCreateReadsTheFileAgain) {
    RingConfig* a = RingConfig::create();
    RingConfig* b = RingConfig::create();
    EXPECT_NE(a, b);
    EXPECT_NE(a->getGradeConfig("lv.1"), b->getGradeConfig("lv.1"));
}

// Does not use the LevelTable fixture, because it has to read the shipped assets.
TEST(ShippedLevelTables, HaveTheRowsTheGamesAskFor) {
    eng::FileUtils::instance().setAssetRoot(TP_ASSETS_DIR);
    ConfigManager* config = ConfigManager::sharedConfigManager();
    // Relies on the types from GAME_SHOOTING to GAME_BASEBALL being consecutive and each having a
    // table with levels 1 to 5. A type put between them without such a table fails here.
    for (int type = GAME_SHOOTING; type <= GAME_BASEBALL; ++type) {
        ProcessBase* table = config->getGameConfigWithType(static_cast<GAME_TYPE>(type));
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->getRowCount(), 5u) << table->getFileName();
        for (int level = 1; level <= 5; ++level) {
            ConfigModelBase* row = table->getGradeConfig(level);
            ASSERT_NE(row, nullptr) << table->getFileName() << " level " << level;
            EXPECT_EQ(row->getLevelId(), level);
            EXPECT_EQ(row->getColumnCount(), row->getFields().size());
            // Admission may be 0 but a reward may not. A missing cell would read as -1 and fail
            // both checks.
            EXPECT_GE(row->getAdmission(), 0) << table->getFileName() << " level " << level;
            EXPECT_GT(row->getReward(), 0) << table->getFileName() << " level " << level;
        }
    }
    // The wheel and the ring are keyed by text, so they stand outside the loop over numbered
    // levels.
    LuckWheelConfig* wheel = config->getLuckWheelConfig();
    ASSERT_NE(wheel->getGradeConfig("A"), nullptr);
    EXPECT_GT(wheel->getGradeConfig("A")->getAdmission(), 0);
    RingConfig* ring = config->getRingConfig();
    // The ring needs six rows, lv.1 to lv.6, one more than the levels of the numbered tables.
    for (int area = 1; area <= 6; ++area) {
        std::string key = "lv." + std::to_string(area);
        ASSERT_NE(ring->getGradeConfig(key), nullptr) << key;
        EXPECT_GT(ring->getGradeConfig(key)->getReward(), 0) << key;
    }
    EXPECT_GT(config->getAdmissionFromConfigWithArea("lv.1", GAME_RING_BELL), 0);
}
