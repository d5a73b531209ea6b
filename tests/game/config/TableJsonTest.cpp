/*
 * Checks how config tables are written as JSON, first through ConfigTableJson and then through the
 * table command that prints it. Raw output is the parsed CSV, a list of rows of strings with the
 * header included. Typed output goes through a game's config class and gives an object of rows by
 * key, with numbers as numbers. The command tests call the tool's entry function in this process
 * with captured output streams, and compare exit code, output and messages.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "game/config/CSVParse.h"
#include "game/config/ConfigTableJson.h"
#include "game/config/MagicConfig.h"
#include "game/config/RingConfig.h"
#include "tests/game/config/ConfigTestSupport.h"

namespace tptool {
int runTable(int argc, char** argv);
}

namespace {

struct ToolRun {
    int code;
    std::string out;
    std::string err;
};

// Takes the arguments by value because the tool wants writable char pointers into strings that
// live through the call. The command name goes in first, as inserting it later would move the
// strings and leave the pointers dangling.
ToolRun runTool(std::vector<std::string> args) {
    args.insert(args.begin(), "table");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    int code = tptool::runTable(static_cast<int>(argv.size()), argv.data());
    // Text still in the stdio buffers has to reach the captured streams before they are read back.
    std::fflush(stdout);
    std::fflush(stderr);
    std::string out = ::testing::internal::GetCapturedStdout();
    std::string err = ::testing::internal::GetCapturedStderr();
    return {code, out, err};
}

}  // namespace

TEST(ConfigTableJson, QuotesStringsAsJson) {
    struct Case {
        // A string and not a char pointer, so that text with a NUL inside keeps its full length:
        // the case built with length 5 has one as its fourth character.
        std::string text;
        const char* json;
    };
    // Valid UTF-8 is copied unchanged, while invalid input is replaced byte by byte: the three
    // bytes of the encoded surrogate give three replacement characters, not one.
    const Case cases[] = {
        {"lv.1", "\"lv.1\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"a\\b", "\"a\\\\b\""},
        {"tab\there\r\n", "\"tab\\there\\r\\n\""},
        {std::string("nul\0x", 5), "\"nul\\u0000x\""},
        {"\x01", "\"\\u0001\""},
        {"caf\xc3\xa9", "\"caf\xc3\xa9\""},            // UTF-8 passes through
        {"bad\xff", "\"bad\\ufffd\""},                 // a stray byte is replaced
        {"\xc3", "\"\\ufffd\""},                       // a cut sequence too
        {"\xed\xa0\x80", "\"\\ufffd\\ufffd\\ufffd\""},  // an encoded surrogate
    };
    for (const Case& c : cases) EXPECT_EQ(ConfigTableJson::quote(c.text), c.json);
}

// The shortest text that gives the same float is expected, 0.7 and not 0.699999988. A whole number
// keeps its .0 so that it still looks like a float. JSON has no infinity or NaN, so both become
// null.
TEST(ConfigTableJson, FloatsReadBackAsFloats) {
    EXPECT_EQ(ConfigTableJson::number(0.7f), "0.7");
    EXPECT_EQ(ConfigTableJson::number(1.0f), "1.0");
    EXPECT_EQ(ConfigTableJson::number(-2.25f), "-2.25");
    EXPECT_EQ(ConfigTableJson::number(1e20f), "1e+20");
    EXPECT_EQ(ConfigTableJson::number(std::numeric_limits<float>::infinity()), "null");
    EXPECT_EQ(ConfigTableJson::number(std::nanf("")), "null");
}

// Raw rows are not padded to the width of the header: the last row keeps its two cells. Its quoted
// cell holds a comma and a doubled quote, which is read as a,"b and then escaped again for JSON.
TEST(ConfigTableJson, RawAndTypedLayout) {
    CSVParse csv(",");
    csv.parseText("level,hats,moves,swap,admission,reward\n1,3,4,0.7,15,20\n\"a,\"\"b\",x\n");
    EXPECT_EQ(ConfigTableJson::rawRows(csv),
              "{\"rows\": [\n"
              "  [\"level\", \"hats\", \"moves\", \"swap\", \"admission\", \"reward\"],\n"
              "  [\"1\", \"3\", \"4\", \"0.7\", \"15\", \"20\"],\n"
              "  [\"a,\\\"b\", \"x\"]\n"
              "]}\n");
    // A parser that was given no text writes an empty list on one line.
    CSVParse empty(",");
    EXPECT_EQ(ConfigTableJson::rawRows(empty), "{\"rows\": []}\n");

    // No frame loop runs here to empty the pool, so the test does it before the next one starts.
    eng::AutoreleasePool::instance().drain();
}

// The column names come from the model's fields and not from the header of the file. An empty
// table still gives a complete JSON object.
TEST(ConfigTableJson, TypedRowsOfAFixture) {
    MagicConfig* magic = MagicConfig::createWithFile(gameFixture("magic_messy.csv"));
    EXPECT_EQ(ConfigTableJson::typedRows(*magic),
              "{\"rows\": {\n"
              "  \"1\": {\"levelId\": 1, \"hatCount\": 3, \"shuffleMoves\": 4, \"swapTime\": 0.7, \"admission\": 15, "
              "\"reward\": 20},\n"
              "  \"2\": {\"levelId\": 2, \"hatCount\": 3, \"shuffleMoves\": 8, \"swapTime\": 0.6, \"admission\": 15, "
              "\"reward\": 30}\n"
              "}}\n");
    RingConfig* none = RingConfig::createWithFile(gameFixture("empty.csv"));
    EXPECT_EQ(ConfigTableJson::typedRows(*none), "{\"rows\": {}}\n");
    eng::AutoreleasePool::instance().drain();
}

TEST(TableCommand, PrintsRawOrTypedRows) {
    ToolRun raw = runTool({gameFixture("synthetic/ring.csv")});
    EXPECT_EQ(raw.code, 0) << raw.err;
    EXPECT_EQ(raw.out,
              "{\"rows\": [\n"
              "  [\"area\", \"admission\", \"reward\"],\n"
              "  [\"lv.1\", \"15\", \"5\"],\n"
              "  [\"lv.2\", \"16\", \"10\"],\n"
              "  [\"1\", \"99\", \"98\"]\n"
              "]}\n");

    // The typed rows follow the order of the keys, so the row "1" moves from last in the file to
    // first.
    ToolRun typed = runTool({gameFixture("synthetic/ring.csv"), "--game", "ringBell"});
    EXPECT_EQ(typed.code, 0) << typed.err;
    EXPECT_EQ(typed.out,
              "{\"rows\": {\n"
              "  \"1\": {\"name\": \"1\", \"admission\": 99, \"reward\": 98},\n"
              "  \"lv.1\": {\"name\": \"lv.1\", \"admission\": 15, \"reward\": 5},\n"
              "  \"lv.2\": {\"name\": \"lv.2\", \"admission\": 16, \"reward\": 10}\n"
              "}}\n");

    // The option may also stand before the file name.
    ToolRun baseball = runTool({"--game", "baseball", gameFixture("synthetic/baseball.csv")});
    EXPECT_EQ(baseball.code, 0) << baseball.err;
    EXPECT_NE(baseball.out.find("\"places\": \"{1,4,7}\""), std::string::npos) << baseball.out;
    eng::AutoreleasePool::instance().drain();
}

// Exit code 2 means that the arguments were wrong, 1 that the file could not be read.
TEST(TableCommand, UsageAndFileErrors) {
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* message;
    };
    const std::string ring = gameFixture("synthetic/ring.csv");
    // Game names are matched with their case, so Shooting is refused. An empty file and a folder
    // count as unreadable for the command, although a config class turns an empty file into an
    // empty table.
    const Case cases[] = {
        {{}, 2, "usage:"},
        {{ring, ring}, 2, "usage:"},
        {{ring, "--game"}, 2, "usage:"},
        {{ring, "--bogus"}, 2, "usage:"},
        {{ring, "--game", "Shooting"}, 2, "not a game with a level table"},
        {{ring, "--game", "camera"}, 2, "not a game with a level table"},
        {{gameFixture("nothing.csv")}, 1, "cannot read"},
        {{gameFixture("empty.csv")}, 1, "cannot read"},
        {{std::string(TP_FIXTURES_DIR) + "/game"}, 1, "cannot read"},
    };
    for (const Case& c : cases) {
        ToolRun run = runTool(c.args);
        EXPECT_EQ(run.code, c.code) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // Errors leave standard output empty, so a caller that redirects it does not mistake a
        // message for JSON.
        EXPECT_EQ(run.out, "");
    }
    // Help that was asked for is a success and goes to standard output, unlike the usage message
    // of a wrong call.
    ToolRun help = runTool({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("ringBell"), std::string::npos);
    EXPECT_EQ(help.out.find("camera"), std::string::npos);
}
