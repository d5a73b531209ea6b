/*
 * Checks how property-list XML becomes a tree of null, scalar, array and dictionary values, and
 * how that tree answers lookups and conversions. Most tests wrap a fragment in a plist document,
 * read it from memory and query the result; the fixture at the end reads real files through the
 * asset root instead. Two promises recur: dictionaries keep document order, and bad input or a
 * wrong lookup gives an empty or null value rather than a failure. What the reader drops as broken
 * is checked through a log capture that is set up before the read.
 */
#include "engine/io/Plist.h"

#include <climits>
#include <string>

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

namespace eng {
namespace {

// The body is inserted as it stands, without escaping, so a caller can pass broken markup on
// purpose and must write entities such as &amp; itself.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>";
}

TEST(PlistTest, DictionaryKeysEnumerateInDocumentOrder) {
    PlistValue small = readPlistText(plist(
        "<dict><key>zeta</key><string>z</string><key>alpha</key><string>a</string>"
        "<key>mu</key><integer>3</integer></dict>"));
    ASSERT_TRUE(small.isDictionary());
    EXPECT_EQ(small.keys(), (std::vector<std::string>{"zeta", "alpha", "mu"}));
    EXPECT_EQ(small.at(1).asString(), "a");
    EXPECT_EQ(small["mu"].asInt(), 3);

    // Large enough to be looked up through the index; order still from the document.
    std::string body = "<dict>";
    std::vector<std::string> expected;
    // Counting down gives k40 to k1, which is neither numeric nor alphabetical order, so an index
    // that leaked its own order into keys() would show up here.
    for (int i = 40; i > 0; --i) {
        expected.push_back("k" + std::to_string(i));
        body += "<key>k" + std::to_string(i) + "</key><integer>" + std::to_string(i * 10) + "</integer>";
    }
    PlistValue large = readPlistText(plist(body + "</dict>"));
    EXPECT_EQ(large.keys(), expected);
    EXPECT_EQ(large["k7"].asInt(), 70);
    EXPECT_TRUE(large.contains("k40"));
    EXPECT_FALSE(large.contains("k41"));
    EXPECT_TRUE(large["k41"].isNull());
}

TEST(PlistTest, RepeatedKeyKeepsFirstPositionAndLaterValue) {
    for (int count : {3, 20}) {  // linear search and indexed
        std::string body = "<dict><key>dup</key><string>first</string>";
        for (int i = 0; i < count; ++i) body += "<key>x" + std::to_string(i) + "</key><true/>";
        body += "<key>dup</key><string>second</string></dict>";
        PlistValue value = readPlistText(plist(body));
        // The repeated key counts once: dup plus x0 and x1 and x2 makes 4 entries for a count of
        // 3, and 21 for a count of 20.
        EXPECT_EQ(value.size(), static_cast<size_t>(count + 1));
        EXPECT_EQ(value.entries().front().key, "dup");
        EXPECT_EQ(value["dup"].asString(), "second") << count;
    }
}

TEST(PlistTest, NestedArraysAndDictionaries) {
    PlistValue value = readPlistText(plist(
        "<dict><key>curves</key><array>"
        "  <array><string>{0,0}</string><string>{10,5}</string></array>"
        "  <array/>"
        "  <dict><key>speed</key><real>1.5</real></dict>"
        "</array><key>empty</key><dict/></dict>"));
    const PlistValue& curves = value["curves"];
    ASSERT_TRUE(curves.isArray());
    // The spaces between the child elements add no entries, and the empty array still takes its
    // place at index 1.
    ASSERT_EQ(curves.size(), 3u);
    EXPECT_EQ(curves.at(0).at(1).asString(), "{10,5}");
    EXPECT_TRUE(curves.at(1).isArray());
    EXPECT_EQ(curves.at(1).size(), 0u);
    EXPECT_FLOAT_EQ(curves.at(2)["speed"].asFloat(), 1.5f);
    EXPECT_TRUE(value["empty"].isDictionary());
    // An index one past the end answers null, just as an absent key does.
    EXPECT_TRUE(curves.at(3).isNull());
    // Wrong-kind lookups answer null instead of failing.
    EXPECT_TRUE(curves["speed"].isNull());
    // at(0).at(0) is the scalar "{0,0}"; looking up "x" in it gives null, and "y" in that null
    // gives null again, so a chain of lookups needs no check at each step.
    EXPECT_TRUE(value["curves"].at(0).at(0)["x"]["y"].isNull());
    EXPECT_EQ(value["missing"].asInt(), 0);
}

// One element and what each conversion must answer for it; the expected float is asDouble
// narrowed, so it has no field of its own.
struct ScalarCase {
    const char* element;
    std::string text;
    int asInt;
    double asDouble;
    bool asBool;
};

TEST(PlistTest, ScalarsConvertByTheirLeadingNumber) {
    // asInt reads leading integer digits and does not truncate the double: "1e3" is 1 as an int
    // but 1000 as a double. Integers out of range stop at INT_MAX or INT_MIN, while a double out
    // of range, as in "1e999", answers 0. As a bool, the empty text, "0" and exactly "false" are
    // false here; "FALSE", "no" and blanks are true. Numbers lose the blanks around them, strings
    // keep theirs.
    const ScalarCase cases[] = {
        {"<integer>42</integer>", "42", 42, 42.0, true},
        {"<integer> -7 </integer>", "-7", -7, -7.0, true},
        {"<integer>0</integer>", "0", 0, 0.0, false},
        {"<real>-2.75</real>", "-2.75", -2, -2.75, true},
        {"<real>1e3</real>", "1e3", 1, 1000.0, true},
        {"<real>.5</real>", ".5", 0, 0.5, true},
        {"<true/>", "1", 1, 1.0, true},
        {"<false/>", "0", 0, 0.0, false},
        {"<string>12abc</string>", "12abc", 12, 12.0, true},
        {"<string>+8.5px</string>", "+8.5px", 8, 8.5, true},
        {"<string>abc</string>", "abc", 0, 0.0, true},
        {"<string></string>", "", 0, 0.0, false},
        {"<string/>", "", 0, 0.0, false},
        {"<string>false</string>", "false", 0, 0.0, false},
        {"<string>FALSE</string>", "FALSE", 0, 0.0, true},
        {"<string>no</string>", "no", 0, 0.0, true},
        {"<string>  </string>", "  ", 0, 0.0, true},
        {"<string>inf</string>", "inf", 0, 0.0, true},
        {"<string>-</string>", "-", 0, 0.0, true},
        {"<string>99999999999</string>", "99999999999", INT_MAX, 99999999999.0, true},
        {"<string>-99999999999</string>", "-99999999999", INT_MIN, -99999999999.0, true},
        {"<string>1e999</string>", "1e999", 1, 0.0, true},
        {"<string>a &amp; b &lt;c&gt;</string>", "a & b <c>", 0, 0.0, true},
        {"<string><![CDATA[<raw>]]></string>", "<raw>", 0, 0.0, true},
    };
    for (const ScalarCase& c : cases) {
        // The element is copied out with at(0) before the temporary array goes away at the end of
        // the statement; the copy stays usable.
        PlistValue value = readPlistText(plist(std::string("<array>") + c.element + "</array>")).at(0);
        ASSERT_TRUE(value.isScalar()) << c.element;
        EXPECT_EQ(value.asString(), c.text) << c.element;
        EXPECT_EQ(value.asInt(), c.asInt) << c.element;
        EXPECT_DOUBLE_EQ(value.asDouble(), c.asDouble) << c.element;
        EXPECT_FLOAT_EQ(value.asFloat(), static_cast<float>(c.asDouble)) << c.element;
        EXPECT_EQ(value.asBool(), c.asBool) << c.element;
    }
}

TEST(PlistTest, DateAndDataAreIgnored) {
    PlistValue value = readPlistText(plist(
        "<dict><key>when</key><date>2020-01-01T00:00:00Z</date><key>blob</key><data>AAEC</data>"
        "<key>kept</key><string>yes</string>"
        "<key>list</key><array><data>AA==</data><integer>5</integer><date>2020</date></array></dict>"));
    // An ignored value takes its key with it, and in an array the later items move up: the integer
    // stood second but is found at index 0.
    EXPECT_EQ(value.keys(), (std::vector<std::string>{"kept", "list"}));
    ASSERT_EQ(value["list"].size(), 1u);
    EXPECT_EQ(value["list"].at(0).asInt(), 5);
}

TEST(PlistTest, BrokenEntriesAreSkippedWithALogLine) {
    LogCapture log;
    PlistValue value = readPlistText(plist(
        "<dict><key>lonely</key><key>a</key><string>A</string>"
        "<string>no key</string>"
        "<key>odd</key><widget>?</widget>"
        "<key>b</key><integer>2</integer><key>dangling</key></dict>"),
        "broken.plist");
    // "lonely" is followed by another key and "dangling" by nothing, the string has no key before
    // it and widget is no known element. Each costs only its own entry, so reading goes on and
    // still reaches b.
    EXPECT_EQ(value.keys(), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(log.contains("broken.plist"));
    EXPECT_TRUE(log.contains("lonely"));
    EXPECT_TRUE(log.contains("widget"));
    EXPECT_TRUE(log.contains("dangling"));
}

// The label doubles as the source name given to the reader, which is how the test finds it in the
// log.
struct BrokenCase {
    const char* label;
    std::string xml;
};

TEST(PlistTest, UnusableDocumentsGiveAnEmptyDictionary) {
    // The 400 levels are properly closed, so only their depth can make this document unusable.
    std::string deep;
    for (int i = 0; i < 400; ++i) deep += "<array>";
    for (int i = 0; i < 400; ++i) deep += "</array>";
    const BrokenCase cases[] = {
        {"empty text", ""},
        {"not xml", "hello, world"},
        {"unclosed element", plist("<dict><key>a</key><string>b</string>")},
        {"mismatched tags", plist("<dict><key>a</key><string>b</dict></string>")},
        {"wrong root", "<dict><key>a</key><string>b</string></dict>"},
        {"empty plist", plist("")},
        {"only a date", plist("<date>2020-01-01T00:00:00Z</date>")},
        {"unknown top element", plist("<set/>")},
        {"nesting too deep", plist(deep)},
    };
    for (const BrokenCase& c : cases) {
        // A new capture for each case, so that a line logged for an earlier document cannot
        // satisfy this one.
        LogCapture log;
        PlistValue value = readPlistText(c.xml, c.label);
        EXPECT_TRUE(value.isDictionary()) << c.label;
        // Several cases hold a complete entry "a" before the fault; it must not survive, since a
        // document is not returned in part.
        EXPECT_EQ(value.size(), 0u) << c.label;
        EXPECT_TRUE(log.contains(c.label)) << c.label;
    }
}

TEST(PlistTest, TopLevelArrayIsKept) {
    PlistValue value = readPlistText(plist("<array><integer>1</integer><integer>2</integer></array>"));
    ASSERT_TRUE(value.isArray());
    EXPECT_EQ(value.size(), 2u);
}

TEST(PlistTest, ValuesStayValidAfterTheDocumentIsGone) {
    PlistValue frame;
    {
        PlistValue document = readPlistText(plist("<dict><key>f</key><dict><key>x</key><string>v</string></dict></dict>"));
        // The document is destroyed at the closing brace, so this copy has to keep its part of the
        // tree alive by itself.
        frame = document["f"];
    }
    EXPECT_EQ(frame["x"].asString(), "v");
    PlistValue copy = frame;
    EXPECT_EQ(&copy["x"], &frame["x"]);  // copies share the tree
}

TEST(PlistTest, BuiltValuesBehaveLikeReadOnes) {
    // "b" comes before "a" to show that built dictionaries keep the given order too, without
    // sorting.
    PlistValue value = PlistValue::dictionary({{"b", PlistValue::scalar("2")},
                                               {"a", PlistValue::array({PlistValue::scalar("x")})}});
    EXPECT_EQ(value.keys(), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(value["a"].at(0).asString(), "x");
    EXPECT_TRUE(PlistValue().isNull());
    EXPECT_EQ(PlistValue().size(), 0u);
    EXPECT_EQ(PlistValue().asString(), "");
}

// The asset root belongs to the shared FileUtils instance, so the old one is saved and put back;
// otherwise tests that run later in the same process would look for their assets among these
// fixtures.
class PlistFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        _oldRoot = FileUtils::instance().assetRoot();
        FileUtils::instance().setAssetRoot(std::string(TP_FIXTURES_DIR) + "/io/plists/");
    }
    void TearDown() override { FileUtils::instance().setAssetRoot(_oldRoot); }

private:
    std::string _oldRoot;
};

TEST_F(PlistFileTest, ReadsASheetByAssetNameAndByAbsolutePath) {
    // The bare name is resolved against the asset root set by the fixture, the absolute path must
    // work as it is, and both must give the same content.
    for (const std::string& name :
         {std::string("sheet.plist"), std::string(TP_FIXTURES_DIR) + "/io/plists/sheet.plist"}) {
        PlistValue sheet = readPlistFile(name);
        const PlistValue& frames = sheet["frames"];
        EXPECT_EQ(frames.keys(), (std::vector<std::string>{"zebra.png", "ant.png"})) << name;
        EXPECT_EQ(frames["zebra.png"]["frame"].asString(), "{{2,2},{64,32}}");
        EXPECT_FALSE(frames["zebra.png"]["rotated"].asBool());
        EXPECT_TRUE(frames["ant.png"]["rotated"].asBool());
        EXPECT_EQ(sheet["metadata"].keys(), (std::vector<std::string>{"format", "textureFileName"}));
        EXPECT_EQ(sheet["metadata"]["format"].asInt(), 2);
    }
}

TEST_F(PlistFileTest, BadFilesGiveAnEmptyDictionaryAndALogLine) {
    for (const char* name : {"malformed.plist", "wrong_root.plist", "missing.plist"}) {
        LogCapture log;
        PlistValue value = readPlistFile(name);
        // The result looks the same whatever went wrong, so a caller cannot tell a missing file
        // from a malformed one by the value; only the log names the file.
        EXPECT_TRUE(value.isDictionary()) << name;
        EXPECT_EQ(value.size(), 0u) << name;
        EXPECT_TRUE(log.contains(name)) << name;
    }
}

}  // namespace
}  // namespace eng
