/*
 * Pins down how CSVParse turns text into rows and cells, and cells into numbers. The tests go from
 * the inside out: splitting one line, cutting a text into lines, looking cells up, converting
 * them, and at last reading a file. Most are tables of input and expected result, with the input
 * printed on failure. Bad input is part of the contract: it gives a default, a clamped number or a
 * log line, and the parser carries on.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "game/config/CSVParse.h"
#include "tests/game/config/ConfigTestSupport.h"

using Cells = std::vector<std::string>;
using Rows = std::vector<Cells>;

TEST(CSVParseSplit, CellsOfOneLine) {
    struct Case {
        const char* line;
        Cells cells;
        bool closed;
    };
    // Quotes have a meaning only when the cell begins with one. In "ab"c"d" the second quote
    // closes the quoted part, and from there on the text is plain, so the later quotes stay and
    // the cell reads abc"d". Inside the quoted part a doubled quote stands for one quote.
    const Case cases[] = {
        {"a,b,c", {"a", "b", "c"}, true},
        {"", {}, true},
        {"a", {"a"}, true},
        {"a,,b", {"a", "", "b"}, true},
        {"a,b,", {"a", "b", ""}, true},            // trailing separator: one empty cell more
        {",", {"", ""}, true},
        {"\"a,b\",c", {"a,b", "c"}, true},         // separator inside quotes
        {"\"say \"\"hi\"\"\",x", {"say \"hi\"", "x"}, true},  // doubled quotes
        {"\"\"", {""}, true},
        {"\"\"\"\"", {"\""}, true},
        {"\"ab\"cd,e", {"abcd", "e"}, true},       // text after the closing quote joins the cell
        {"\"ab\"c\"d\",e", {"abc\"d\"", "e"}, true},
        {"x\"y\",z", {"x\"y\"", "z"}, true},       // a quote inside a plain cell is text
        {"a ,\"b\"", {"a ", "b"}, true},
        {"\"{1,4,7}\",9", {"{1,4,7}", "9"}, true},
        {"\"open,x", {"open,x"}, false},           // no closing quote: to the end of the line
        {"a,\"open", {"a", "open"}, false},
    };
    CSVParse csv(",");
    for (const Case& c : cases) {
        Cells cells;
        EXPECT_EQ(csv.split(cells, c.line), c.closed) << c.line;
        EXPECT_EQ(cells, c.cells) << c.line;
    }
}

TEST(CSVParseSplit, SeparatorIsASetOfCharacters) {
    // Both ; and | split here, while the comma is ordinary text because it isn't in the set.
    CSVParse csv(";|");
    Cells cells;
    csv.split(cells, "a;b|c,d");
    EXPECT_EQ(cells, (Cells{"a", "b", "c,d"}));
}

TEST(CSVParseSplit, StringSplitSkipsRunsOfSeparators) {
    Cells lines;
    // Unlike split(), which keeps an empty cell between two separators, this drops empty pieces,
    // at the start as well as in the middle. Blank lines in a text vanish in the same way.
    CSVParse::StringSplit("\n\na\n\n\nb\nc", "\n", lines);
    EXPECT_EQ(lines, (Cells{"a", "b", "c"}));
}

TEST(CSVParseText, LinesBecomeRows) {
    const Rows expected = {{"h1", "h2"}, {"1", "2"}, {"3", "4"}};
    struct Case {
        const char* name;
        std::string text;
        Rows rows;
    };
    // A CR is removed only as part of a line end; elsewhere it belongs to the cell. Rows keep the
    // length they were written with and are neither padded nor cut to the header's.
    const Case cases[] = {
        {"plain", "h1,h2\n1,2\n3,4\n", expected},
        {"no final line feed", "h1,h2\n1,2\n3,4", expected},
        {"blank lines anywhere", "\n\nh1,h2\n\n1,2\n\n\n3,4\n\n", expected},
        {"CRLF", "h1,h2\r\n1,2\r\n3,4\r\n", expected},
        {"CRLF blank lines", "h1,h2\r\n\r\n1,2\r\n\r\n3,4", expected},
        {"lone CR inside a line stays", "h1,h2\n1\r,2\n3,4", {{"h1", "h2"}, {"1\r", "2"}, {"3", "4"}}},
        {"missing cells", "h1,h2\n1\n3,4,5", {{"h1", "h2"}, {"1"}, {"3", "4", "5"}}},
        {"empty", "", {}},
        {"only line ends", "\r\n\n\r\n", {}},
    };
    for (const Case& c : cases) {
        CSVParse csv(",");
        csv.parseText(c.text);
        EXPECT_EQ(csv.getRows(), c.rows) << c.name;
    }
}

TEST(CSVParseText, UnclosedQuoteIsLoggedAndKept) {
    eng::LogCapture log;
    CSVParse csv(",");
    csv.parseText("h\n\"broken,1\n2", "t.csv");
    EXPECT_EQ(csv.getRows(), (Rows{{"h"}, {"broken,1"}, {"2"}}));
    EXPECT_TRUE(log.contains("t.csv line 2")) << log.text();
}

TEST(CSVParseAccess, MissingRowsAndColumnsAnswerDefaults) {
    CSVParse csv(",");
    // Row 2 has one cell, so column 1 is missing there, while row 9 doesn't exist at all. Both
    // cases must answer alike.
    csv.parseText("a,b\n1,2.5,x\n7");
    EXPECT_EQ(csv.getData(1, 2), "x");
    EXPECT_EQ(csv.getConvertToIntData(2, 0), 7);
    EXPECT_FLOAT_EQ(csv.getConvertToFloatData(1, 1), 2.5f);

    EXPECT_EQ(csv.getData(2, 1), "");
    // A missing cell reads as -1 for an int but 0 for a float, and this -1 differs from the 0 that
    // toInt() gives for empty text.
    EXPECT_EQ(csv.getConvertToIntData(2, 1), -1);
    EXPECT_EQ(csv.getConvertToFloatData(2, 1), 0.0f);
    EXPECT_EQ(csv.getData(9, 0), "");
    EXPECT_EQ(csv.getConvertToIntData(9, 0), -1);
    EXPECT_EQ(csv.getConvertToFloatData(9, 0), 0.0f);
    EXPECT_EQ(csv.getColCount(1), 3u);
    EXPECT_EQ(csv.getColCount(9), 0u);
}

TEST(CSVParseAccess, FindColsDataMatchesExactTextFirstRow) {
    CSVParse csv(",");
    csv.parseText("key,v\nlv.1,1\nlv.10,2\nlv.1,3\n");
    // Returns a row index, the header being row 0. "lv.1" stands in rows 1 and 3 and the first
    // wins; "lv.10" must not match it as a prefix.
    EXPECT_EQ(csv.findColsData(0, "lv.1"), 1);
    EXPECT_EQ(csv.findColsData(0, "lv.10"), 2);
    EXPECT_EQ(csv.findColsData(0, "lv"), -1);
    EXPECT_EQ(csv.findColsData(1, "3"), 3);
    EXPECT_EQ(csv.findColsData(5, "1"), -1);
    EXPECT_EQ(csv.findColsData(-1, "1"), -1);
    EXPECT_EQ(csv.findColsData(0, nullptr), -1);
}

TEST(CSVParseConvert, NumbersLikeTheCLibraryWithoutOverflow) {
    struct Case {
        const char* cell;
        int asInt;
        float asFloat;
    };
    // The int stops at the first character that isn't a digit, so "1e3" gives 1, while the float
    // reads the exponent and gives 1000. Ints out of range are clamped to INT_MIN or INT_MAX.
    const Case cases[] = {
        {"42", 42, 42.0f},
        {"  7", 7, 7.0f},
        {"\t-3", -3, -3.0f},
        {"+5", 5, 5.0f},
        {"12abc", 12, 12.0f},
        {"20\r", 20, 20.0f},
        {"3.9", 3, 3.9f},
        {"0.7", 0, 0.7f},
        {".5", 0, 0.5f},
        {"-2.25", -2, -2.25f},
        {"1e3", 1, 1000.0f},
        {"abc", 0, 0.0f},
        {"", 0, 0.0f},
        {"-", 0, 0.0f},
        {"--1", 0, 0.0f},
        {" 1 2", 1, 1.0f},
        {"99999999999", INT_MAX, 99999999999.0f},
        {"-99999999999", INT_MIN, -99999999999.0f},
        {"2147483647", INT_MAX, 2147483647.0f},
        {"-2147483648", INT_MIN, -2147483648.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CSVParse::toInt(c.cell), c.asInt) << '"' << c.cell << '"';
        EXPECT_FLOAT_EQ(CSVParse::toFloat(c.cell), c.asFloat) << '"' << c.cell << '"';
    }
    EXPECT_TRUE(std::isinf(CSVParse::toFloat("1e99")));
    EXPECT_EQ(CSVParse::toFloat("1e-99"), 0.0f);
}

// Hundreds of digits, written out: the value they stand for, rounded to a
// float; only a value too large for a float reads as infinity.
TEST(CSVParseConvert, VeryLongDecimalsReadAsTheNumberTheyWrite) {
    // Long enough to leave the range of a double as well if the digits were read without the
    // exponent. With 400 zeros, "1" + zeros + "e-399" is 10^(400-399) = 10, and "0." + zeros +
    // "1e405" is 10^(405-401) = 10000.
    const std::string zeros(400, '0');
    std::string pi = "3.";
    for (int i = 0; i < 30; ++i) pi += "1415926535";
    struct Case {
        std::string cell;
        float value;
    } cases[] = {
        {"0." + zeros + "1", 0.0f},
        {"-0." + zeros + "1", 0.0f},
        {"0." + zeros + "1,7", 0.0f},
        {"1" + zeros + "e-399", 10.0f},
        {"0." + zeros + "1e405", 10000.0f},
        {pi, 3.14159265f},
        {"00000000000000000000000000000000000000000000000000000000000002.5", 2.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell.substr(0, 12) + "... (" + std::to_string(c.cell.size()) + " characters)");
        EXPECT_FLOAT_EQ(CSVParse::toFloat(c.cell), c.value);
    }
    EXPECT_TRUE(std::isinf(CSVParse::toFloat("1" + zeros)));
    EXPECT_TRUE(std::isinf(CSVParse::toFloat("-1" + zeros + ".5")));
    // isinf() accepts either sign, so the sign of the overflow is checked apart.
    EXPECT_LT(CSVParse::toFloat("-1" + zeros), 0.0f);
}

class CSVParseFile : public FixtureAssetRoot {};

TEST_F(CSVParseFile, ReadsAnAssetNameOrAbsolutePath) {
    CSVParse byName(",");
    ASSERT_TRUE(byName.openFile("synthetic/ring.csv"));
    CSVParse byPath(",");
    ASSERT_TRUE(byPath.openFile(gameFixture("synthetic/ring.csv").c_str()));
    EXPECT_EQ(byName.getRows(), byPath.getRows());
    // Equal rows alone would also pass if both ways of opening read the same wrong content, so one
    // known cell is checked.
    EXPECT_EQ(byName.getData(1, 0), "lv.1");
}

TEST_F(CSVParseFile, MissingOrEmptyFileGivesNoRowsAndALogLine) {
    for (const char* name : {"synthetic/nothing.csv", "empty.csv", ""}) {
        eng::LogCapture log;
        CSVParse csv(",");
        // Fills the parser first, so that a row count of 0 shows that a failed openFile() also
        // discards the old rows.
        csv.parseText("a\nb");
        EXPECT_FALSE(csv.openFile(name)) << name;
        EXPECT_EQ(csv.getRowCount(), 0u) << name;
        EXPECT_TRUE(log.contains("CSVParse::openFile")) << name;
    }
    CSVParse csv(",");
    EXPECT_FALSE(csv.openFile(nullptr));
}
