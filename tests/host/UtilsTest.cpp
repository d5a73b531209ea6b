// The utilities: file names, strings, geometry, Bezier paths, folders and
// files, click throttling, first run, time and random numbers.
#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Boxed.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "tests/host/HostTestEnvironment.h"

namespace fs = std::filesystem;

// Pins down the results of the QXUtils helpers, above all at their edges: empty or null input,
// names that are too long, missing files. Text and number helpers are plain tests without a
// runtime. Helpers that need nodes, files, time or scenes run on HostTest, whose manual clock,
// temporary folder and recording host make the results repeatable. Tables of cases use
// SCOPED_TRACE or a streamed message, so that a failure names its input.
TEST(QXUtilsNames, CreateFileListPadsAndNumbers) {
    // The numbers are the count, the first number and the minimum digits. The result is a bare
    // array of string pointers that does not carry its length, so deleteFileList() must get the
    // same count.
    std::string** list = QXUtils::createFileList("a/b", 3, 1, 2);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(*list[0], "a/b01.png");
    EXPECT_EQ(*list[1], "a/b02.png");
    EXPECT_EQ(*list[2], "a/b03.png");
    QXUtils::deleteFileList(list, 3);

    list = QXUtils::createFileList(std::string(120, 'p'), 1, 7, 3);
    // The full name would have 127 characters, 120 for the prefix and 7 for "007.png"; it is cut
    // to 99.
    EXPECT_EQ(list[0]->size(), 99u);
    QXUtils::deleteFileList(list, 1);
    // A count of 0 gives null instead of an empty array, so there is nothing to delete afterwards.
    EXPECT_EQ(QXUtils::createFileList("x", 0, 1, 2), nullptr);
}

TEST(QXUtilsNames, FileNameBuilders) {
    EXPECT_EQ(QXUtils::createFileName("hat", 7, 3), "hat007.png");
    // The digit count is a minimum: 12 with one digit stays "12".
    EXPECT_EQ(QXUtils::createFileName("hat", 12, 1, ".jpg"), "hat12.jpg");
    EXPECT_EQ(QXUtils::createFileName("hat", 5, 2, "%s%n"), "hat05%s%n");  // an ending is text, not a pattern
    // The limit of 29 covers the number and the ending together, not the name: "01" leaves room
    // for 27 of the 40 letters.
    EXPECT_EQ(QXUtils::createFileName("h", 1, 2, std::string(40, 'e').c_str()).size(), 1u + 29u);
    EXPECT_EQ(QXUtils::createFileNameSuffix("star", 2, 13, 2), "star02-13.png");
    std::string text = "level";
    QXUtils::stringAddInt(text, 3, 2);
    EXPECT_EQ(text, "level03");
    EXPECT_EQ(QXUtils::stringAddInt("coin", 25), "coin25");
}

TEST(QXUtilsNames, FileSuffixes) {
    struct Case {
        const char* file;
        const char* separator;
        const char* suffix;
        const char* added;
        const char* removed;
    };
    for (const Case& c : {
             // An existing suffix is replaced, not stacked: "x_1.png" becomes "x_2.png". The
             // separator counts only in the file name, and without an extension the suffix goes to
             // the end of the text.
             Case{"x.png", "_", "2", "x_2.png", "x.png"},
             Case{"x_1.png", "_", "2", "x_2.png", "x.png"},
             Case{"button/menu.png", "_", "opened", "button/menu_opened.png", "button/menu.png"},
             Case{"button/menu_opened.png", "_", "closed", "button/menu_closed.png", "button/menu.png"},
             Case{"a_b/c.png", "_", "2", "a_b/c_2.png", "a_b/c.png"},  // the "_" is in a folder
             Case{"noext_1", "_", "2", "noext_1_2", "noext_1"},
         }) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(QXUtils::addFileSuffix(c.file, c.separator, c.suffix), c.added);
        EXPECT_EQ(QXUtils::removeFileSuffix(c.file, c.separator), c.removed);
    }
    EXPECT_EQ(QXUtils::addFileSuffix("x_1.png", "_", 2), "x_2.png");
}

TEST(QXUtilsNames, PathParts) {
    // The path keeps its trailing slash, so path and name joined give the input again. Without a
    // folder the path is empty.
    EXPECT_EQ(QXUtils::getFilePath("pics/a/12.png"), "pics/a/");
    EXPECT_EQ(QXUtils::getFilePath("12.png"), "");
    EXPECT_EQ(QXUtils::getFileName("pics/a/12.png"), "12.png");
    EXPECT_EQ(QXUtils::getFileName("12.png"), "12.png");
    // The number is read between the last slash and the dot after it. If either is missing the
    // answer is -1, and in "pi.cs/12" the dot comes before the slash, so it does not count.
    EXPECT_EQ(QXUtils::getFileNameNo("pics/12.png"), 12);
    EXPECT_EQ(QXUtils::getFileNameNo("12.png"), -1);
    EXPECT_EQ(QXUtils::getFileNameNo("pics/12"), -1);
    EXPECT_EQ(QXUtils::getFileNameNo("pi.cs/12"), -1);
}

TEST(QXUtilsStrings, ReplaceStartEndEquals) {
    std::string text = "a-b-c";
    EXPECT_TRUE(QXUtils::replace(text, "-", "+"));
    // Only the first match is replaced; the second "-" is still there for replaceAll() below.
    EXPECT_EQ(text, "a+b-c");
    EXPECT_FALSE(QXUtils::replace(text, "x", "y"));
    EXPECT_EQ(QXUtils::replace("a-b", "-", "=", 0), "a=b");
    QXUtils::replaceAll(text, "-", "");
    EXPECT_EQ(text, "a+bc");
    text = "aa";
    QXUtils::replaceAll(text, "a", "ab");  // would never end if repeated literally
    // The search goes on behind the inserted text, so each of the two original letters is replaced
    // once.
    EXPECT_EQ(text, "abab");

    EXPECT_TRUE(QXUtils::startWith("iPhone5", "iPhone"));
    EXPECT_FALSE(QXUtils::startWith("myiPhone", "iPhone"));
    EXPECT_TRUE(QXUtils::endWith("a.png", ".png"));
    EXPECT_FALSE(QXUtils::endWith("a.png.png", ".png"));  // the first occurrence must end the text
    EXPECT_FALSE(QXUtils::endWith("png", ".png"));
    EXPECT_TRUE(QXUtils::endWith(static_cast<const char*>("x.jpg"), ".jpg"));
    EXPECT_FALSE(QXUtils::endWith(static_cast<const char*>(nullptr), ".jpg"));
    EXPECT_TRUE(QXUtils::equals("a", "a"));
    EXPECT_FALSE(QXUtils::equals(static_cast<const char*>("a"), nullptr));
}

TEST(QXUtilsStrings, Split) {
    struct Case {
        const char* text;
        const char* delimiters;
        std::vector<std::string> tokens;
    };
    for (const Case& c : {
             // Each character of the delimiter text separates on its own, and a run of them counts
             // as one. A leading delimiter gives one empty token but a trailing one gives none,
             // which is why ",," yields a single empty string.
             Case{"a,b,c", ",", {"a", "b", "c"}},
             Case{"a,,b", ",", {"a", "b"}},
             Case{",a", ",", {"", "a"}},
             Case{"a,b,,", ",", {"a", "b"}},
             Case{"a;b c", "; ", {"a", "b", "c"}},
             Case{"", ",", {}},
             Case{",,", ",", {""}},
         }) {
        SCOPED_TRACE(c.text);
        // The vector starts with an entry to show that split() appends and does not clear; callers
        // who reuse a vector must empty it themselves.
        std::vector<std::string> out{"kept"};
        QXUtils::split(c.text, c.delimiters, out);
        std::vector<std::string> expected{"kept"};
        expected.insert(expected.end(), c.tokens.begin(), c.tokens.end());
        EXPECT_EQ(out, expected);
    }
}

TEST(QXUtilsStrings, ParsersOfPointsColoursAndIntegers) {
    float x = -1, y = -1;
    QXUtils::parsePositionCString("{12.5,-3}", x, y);
    EXPECT_FLOAT_EQ(x, 12.5f);
    EXPECT_FLOAT_EQ(y, -3.0f);
    // The value 7 tells an untouched output from one that was read as 0.
    x = y = 7;
    QXUtils::parsePositionCString("{12.5}", x, y);  // no comma: untouched
    EXPECT_FLOAT_EQ(x, 7.0f);
    QXUtils::parsePositionCString(nullptr, x, y);
    EXPECT_FLOAT_EQ(y, 7.0f);
    // Host answers and plist entries that are not point strings read safely.
    struct PointCase {
        const char* text;
        float x, y;
    };
    // Once there is a comma both outputs are written: an empty side reads as 0, and a third number
    // is ignored.
    for (const PointCase& c : {PointCase{",5}", 0, 5}, PointCase{",", 0, 0}, PointCase{"{,}", 0, 0},
                               PointCase{"{3,}", 3, 0}, PointCase{"{1,2,3}", 1, 2}}) {
        SCOPED_TRACE(c.text);
        x = y = 7;
        QXUtils::parsePositionCString(c.text, x, y);
        EXPECT_FLOAT_EQ(x, c.x);
        EXPECT_FLOAT_EQ(y, c.y);
    }

    eng::Color3B c = QXUtils::parseColorString("255|128|300");
    EXPECT_EQ(c.r, 255);
    EXPECT_EQ(c.g, 128);
    // A channel is one byte and wraps instead of stopping at 255: 300 & 0xFF is 44.
    EXPECT_EQ(c.b, 300 & 0xFF);
    c = QXUtils::parseColorString("10|20");
    // Two fields are not enough for a colour, so the 10 that could be read is not used either.
    EXPECT_EQ(c.r, 0);
    EXPECT_EQ(c.b, 0);

    std::vector<int> ints;
    QXUtils::parseIntString("0,12,-3,4", ints);
    EXPECT_EQ(ints, (std::vector<int>{0, 12, -3, 4}));
    ints.clear();
    QXUtils::parseIntString(",5", ints);  // a field is at least one character
    // The leading comma is taken into the first field, so the whole text is one field. It does not
    // begin with a digit and reads as 0, and the 5 is lost.
    EXPECT_EQ(ints, (std::vector<int>{0}));
    ints.clear();
    QXUtils::parseIntString("", ints);
    EXPECT_TRUE(ints.empty());
}

TEST(QXUtilsStrings, VectorHelpers) {
    std::vector<std::string> to{"x"};
    QXUtils::vectorCopy({"a", "b"}, to, false);
    // With false the new entries go in front, in their own order; with true they go to the end.
    EXPECT_EQ(to, (std::vector<std::string>{"a", "b", "x"}));
    QXUtils::vectorCopy({"c"}, to, true);
    EXPECT_EQ(to, (std::vector<std::string>{"a", "b", "x", "c"}));
    // Source and target are the same vector. The copy must not follow its own growth: four entries
    // become eight.
    QXUtils::vectorCopy(to, to, true);
    EXPECT_EQ(to.size(), 8u);
    const char* array[2];
    QXUtils::vectorToArray({"p", "q"}, array);  // the temporary lives through the call only
    std::vector<std::string> back;
    const char* fixed[] = {"p", nullptr};
    QXUtils::arrayToVector(fixed, 2, back);
    // A null pointer in the array becomes an empty string, since a std::string cannot be built
    // from null.
    EXPECT_EQ(back, (std::vector<std::string>{"p", ""}));
}

TEST(QXUtilsGeometry, TwoPointRadianNormalCoversEveryDirection) {
    const float pi = 3.1415927f;
    struct Case {
        eng::Vec2 p;
        float expected;
    };
    // The angle runs counterclockwise from the positive x axis and stays between 0 and two pi. For
    // (-1, -1) atan2 alone would give -3 pi / 4; the expected value is that plus a full turn, 5 pi
    // / 4.
    for (const Case& c : {Case{{1, 0}, 0.0f}, Case{{1, 1}, pi / 4}, Case{{0, 1}, pi / 2}, Case{{-1, 1}, 3 * pi / 4},
                          Case{{-1, 0}, pi}, Case{{-1, -1}, 5 * pi / 4}, Case{{0, -1}, 3 * pi / 2},
                          Case{{1, -1}, 7 * pi / 4}}) {
        SCOPED_TRACE(std::to_string(c.p.x) + "," + std::to_string(c.p.y));
        // Both points are shifted by (5, 5), so the result can depend only on their difference,
        // first minus second.
        EXPECT_NEAR(QXUtils::twoPointRadianNormal(c.p + eng::Vec2{5, 5}, {5, 5}), c.expected, 1e-5);
    }
    EXPECT_FLOAT_EQ(QXUtils::twoPointRadian({3, 2}, {1, 2}), 0.0f);
    EXPECT_FLOAT_EQ(QXUtils::twoPointRadian({1, 5}, {1, 2}), 1.5707964f);
}

TEST(QXUtilsGeometry, SubDegreeAndConversions) {
    struct Case {
        float a, b, expected;
    };
    // The result is the shorter way round, whatever the order: 350 and 10 differ by 340, and 360 -
    // 340 gives 20. It cannot exceed 180.
    for (const Case& c : {Case{10, 20, 10}, Case{20, 10, 10}, Case{350, 10, 20}, Case{10, 350, 20},
                          Case{0, 180, 180}, Case{180, 0, 180}}) {
        EXPECT_FLOAT_EQ(QXUtils::subDegree(c.a, c.b), c.expected) << c.a << " - " << c.b;
    }
    EXPECT_FLOAT_EQ(QXUtils::radianToDegree(1.0f), 57.295776f);
    EXPECT_FLOAT_EQ(QXUtils::degreeToRadian(180.0f), 180.0f * 0.017453292f);
    // Zooming keeps the centre (60, 45). The doubled size is 200 x 100, so the origin moves to 60
    // - 100 = -40 and 45 - 50 = -5.
    eng::Rect zoomed = QXUtils::zoomRect({10, 20, 100, 50}, 2.0f);
    EXPECT_EQ(zoomed, eng::Rect(-40, -5, 200, 100));
}

TEST_F(HostTest, NodeGeometryHelpers) {
    eng::RefPtr<eng::Node> parent(eng::Node::create());
    eng::Node* child = eng::Node::create();
    parent->addChild(child);
    parent->setPosition(100, 50);
    child->setContentSize({40, 20});
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(10, 10);
    child->setScale(2.0f);

    eng::Rect world = QXUtils::calculateAABBInWorld(child);
    // The child's centre is at (110, 60) in the world. Scaled by 2 it measures 80 x 40, so its box
    // starts at (70, 40).
    EXPECT_EQ(world, eng::Rect(70, 40, 80, 40));
    EXPECT_EQ(QXUtils::calculateAABBInWorld(parent.get()), parent->getBoundingBox());
    // The child's box reaches to x = 150 and y = 80, and the given rectangle pulls the origin down
    // to (0, 0).
    EXPECT_EQ(QXUtils::combineAABBInWorld(eng::Rect(0, 0, 1, 1), child), eng::Rect(0, 0, 150, 80));
    // This overload takes a list of nodes that must end with nullptr.
    EXPECT_EQ(QXUtils::combineAABBInWorld(child, child, nullptr), world);

    // Moving the anchor keeps the node where it is on screen.
    QXUtils::setNodeAnchorPoint(child, {0, 0});
    // The anchor moves by half the scaled size, 40 and 20, and the position has to move by the
    // same amount: 10 - 40 = -30 and 10 - 20 = -10.
    EXPECT_EQ(child->getPosition(), eng::Vec2(-30, -10));
    EXPECT_EQ(QXUtils::calculateAABBInWorld(child), world);

    EXPECT_TRUE(QXUtils::isVisibleInParent(child));
    // The child's own flag stays set; the answer changes because the check also looks at the
    // parent.
    parent->setVisible(false);
    EXPECT_FALSE(QXUtils::isVisibleInParent(child));
    EXPECT_FALSE(QXUtils::isVisibleInParent(nullptr));
}

TEST_F(HostTest, DesignAndScreenConversions) {
    // 1280 x 720: s = 1.25, viewport (0, -120).
    EXPECT_EQ(QXUtils::design2RuntimeX(100), 125);
    // The scaled design is 960 high, 240 more than the frame. Centred, half of that is cut off
    // below: 125 - 120 = 5. LeftBottom cuts nothing there and gives 125, RightTop cuts all 240 and
    // gives -115.
    EXPECT_EQ(QXUtils::design2RuntimeY(100), 5);
    EXPECT_EQ(QXUtils::design2RuntimeY(100, QXAlignmentLeftBottom), 125);
    EXPECT_EQ(QXUtils::design2RuntimeY(100, QXAlignmentRightTop), -115);
    // Sizes take the scale but no viewport offset, and they are whole pixels: 33 * 1.25 = 41.25
    // becomes 41. The way back divides and keeps fractions.
    EXPECT_EQ(QXUtils::design2RuntimeW(33), 41);
    EXPECT_EQ(QXUtils::design2RuntimeH(33), 41);
    EXPECT_FLOAT_EQ(QXUtils::runtime2DesignW(100), 80.0f);
    EXPECT_FLOAT_EQ(QXUtils::runtime2DesignH(50), 40.0f);
}

TEST_F(HostTest, ClosedBezierPathReturnsToTheFirstPoint) {
    eng::RefPtr<eng::RefArray> paths(
        QXUtils::readBezierActionPlist(std::string(TP_FIXTURES_DIR) + "/host/loop_path.plist", 2.0f, true));
    ASSERT_EQ(paths->count(), 2u);
    auto* loop = paths->atAs<eng::RefArray>(0);
    ASSERT_EQ(loop->count(), 4u);  // place, then three moves
    EXPECT_NE(loop->atAs<eng::Place>(0), nullptr);

    // Midpoint of a cubic: (P0 + 3 C1 + 3 C2 + P3) / 8.
    auto midpointFrom = [](eng::Ref* action, eng::Vec2 start, float duration = 2.0f) {
        // The position must be set before startWithTarget(), because the curve starts where the
        // node is at that moment. The duration check shows that the given time applies to each
        // move, not to the whole path.
        eng::RefPtr<eng::Node> node(eng::Node::create());
        node->setPosition(start);
        auto* move = dynamic_cast<eng::BezierTo*>(action);
        EXPECT_NE(move, nullptr);
        EXPECT_FLOAT_EQ(move->getDuration(), duration);
        move->startWithTarget(node.get());
        move->update(0.5f);
        eng::Vec2 mid = node->getPosition();
        move->update(1.0f);
        return std::make_pair(mid, node->getPosition());
    };
    // 0 -> 1: controls are point 0's out handle (10,0) and point 1's in handle (90,10).
    auto [mid1, end1] = midpointFrom(loop->at(1), {0, 0});
    EXPECT_TRUE(end1.fuzzyEquals({100, 0}));
    // This works out to (50, 3.75). Swapped or missing handles would still reach the right end
    // point, so the midpoint is what proves the controls.
    EXPECT_TRUE(mid1.fuzzyEquals({(0 + 30 + 270 + 100) / 8.0f, (0 + 0 + 30 + 0) / 8.0f}));
    // The closing move: point 2's out handle (90,110), point 0's in handle (-10,0).
    auto [mid3, end3] = midpointFrom(loop->at(3), {100, 100});
    EXPECT_TRUE(end3.fuzzyEquals({0, 0}));
    // This works out to (42.5, 53.75), with the handles taken across the seam from the last point
    // to the first.
    EXPECT_TRUE(mid3.fuzzyEquals({(100 + 270 - 30 + 0) / 8.0f, (100 + 330 + 0 + 0) / 8.0f}));

    // "1,2" closed: its only move is also the last, so it closes to point 0.
    auto* second = paths->atAs<eng::RefArray>(1);
    ASSERT_EQ(second->count(), 2u);
    EXPECT_TRUE(midpointFrom(second->at(1), {100, 0}).second.fuzzyEquals({0, 0}));

    eng::RefPtr<eng::RefArray> open(
        QXUtils::readBezierActionPlist(std::string(TP_FIXTURES_DIR) + "/host/loop_path.plist", 1.0f, false));
    auto [midOpen, endOpen] = midpointFrom(open->atAs<eng::RefArray>(1)->at(1), {100, 0}, 1.0f);
    // The same move in an open path ends at its own point 2, (100, 100), instead of turning back
    // to point 0.
    EXPECT_TRUE(endOpen.fuzzyEquals({100, 100}));
    (void)midOpen;
}

TEST_F(HostTest, BezierPathFromABadFileIsEmpty) {
    std::string bad = dir() + "/bad.plist";
    std::ofstream(bad) << "<plist><dict><key>points</key><string>x</string></dict>";
    eng::RefPtr<eng::RefArray> paths(QXUtils::readBezierActionPlist(bad, 1.0f, false));
    // Both failures give an empty array and not null, so a caller can read the count without a
    // check.
    EXPECT_EQ(paths->count(), 0u);
    eng::RefPtr<eng::RefArray> missing(QXUtils::readBezierActionPlist(dir() + "/none.plist", 1.0f, true));
    EXPECT_EQ(missing->count(), 0u);
}

TEST_F(HostTest, CanClickThrottlesPerKey) {
    EXPECT_TRUE(QXUtils::canClick("k", 1000));
    EXPECT_TRUE(QXUtils::canClick("other", 1000));
    clock.advanceMillis(1000);
    EXPECT_FALSE(QXUtils::canClick("k", 1000));  // at most the interval: refused
    clock.advanceMillis(1);
    // A refused click does not restart the interval: the refusal at 1000 ms is followed by success
    // at 1001. An accepted one does, so the next call at the same instant is refused.
    EXPECT_TRUE(QXUtils::canClick("k", 1000));
    EXPECT_FALSE(QXUtils::canClick("k", 1000));
    EXPECT_TRUE(QXUtils::canClick(0));
    clock.advanceMillis(1);
    EXPECT_TRUE(QXUtils::canClick(0));
}

TEST_F(HostTest, FirstRunLastsTheWholeFirstLaunch) {
    QXUtils::start();
    EXPECT_TRUE(QXUtils::isFirstRunAfterInstall());
    // Asking does not use up the answer; it changes only with the next launch, when start() runs
    // again on the same stored data.
    EXPECT_TRUE(QXUtils::isFirstRunAfterInstall());
    relaunch();
    QXUtils::start();
    EXPECT_FALSE(QXUtils::isFirstRunAfterInstall());
    relaunch();
    QXUtils::start();
    EXPECT_FALSE(QXUtils::isFirstRunAfterInstall());
}

TEST_F(HostTest, TimeAndRandom) {
    clock.setMillis(1'700'000'123'456);
    EXPECT_EQ(QXUtils::millisecond(), 1'700'000'123'456);
    EXPECT_EQ(QXUtils::getSystemYMDHMS().size(), 14u);
    EXPECT_EQ(QXUtils::getSystemYMD(), QXUtils::getSystemYMDHMS().substr(0, 8));
    EXPECT_EQ(QXUtils::randomInt(0), 0);
    QXUtils::randomSeed(42);
    std::vector<long> first;
    for (int i = 0; i < 20; ++i) {
        long v = QXUtils::randomInt(6);
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 6);
        first.push_back(v);
    }
    QXUtils::randomSeed(42);
    // The same seed must give the same sequence. A random call added between seeding and this loop
    // would shift the values.
    for (long v : first) EXPECT_EQ(QXUtils::randomInt(6), v);
}

TEST_F(HostTest, FilesAndWritableFolders) {
    std::string sub = QXUtils::getWritableFolderPath("pictures");
    EXPECT_EQ(sub, eng::FileUtils::instance().writablePath() + "pictures");
    EXPECT_TRUE(fs::is_directory(sub));
    EXPECT_EQ(QXUtils::getCachesFolderPath(), eng::FileUtils::instance().writablePath());

    std::string a = sub + "/a.txt";
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is copied.
    std::ofstream(a) << "bytes\0more";
    EXPECT_TRUE(QXUtils::fileExists(a));
    EXPECT_TRUE(QXUtils::copyFile(a, sub + "/b.txt"));
    EXPECT_TRUE(QXUtils::fileExists(sub + "/b.txt"));
    EXPECT_FALSE(QXUtils::copyFile(sub + "/none.txt", sub + "/c.txt"));
    // The copy does not create missing target folders; it reports failure.
    EXPECT_FALSE(QXUtils::copyFile(a, dir() + "/no/such/folder/c.txt"));
    // A folder is no file to copy: nothing is written.
    EXPECT_FALSE(QXUtils::copyFile(sub, sub + "/d.txt"));
    EXPECT_FALSE(QXUtils::fileExists(sub + "/d.txt"));
    EXPECT_TRUE(QXUtils::deleteFile(a));
    EXPECT_FALSE(QXUtils::fileExists(a));
    EXPECT_FALSE(QXUtils::deleteFile(a));
}

TEST_F(HostTest, FolderListingsOfOwnStorageAndOfThePackage) {
    std::string own = QXUtils::getWritableFolderPath("shots");
    // The names are written out of order to show the sorting. The hidden file, the other extension
    // and the folder called d.png must all be left out.
    for (const char* name : {"b.png", "a.png", ".hidden.png", "c.jpg"}) std::ofstream(own + "/" + name) << "x";
    fs::create_directory(own + "/d.png");
    std::vector<std::string> files{"kept"};
    QXUtils::getFolderFiles(own, files, ".png", 1);
    EXPECT_EQ(files, (std::vector<std::string>{"kept", own + "/a.png", own + "/b.png"}));
    EXPECT_EQ(host.count(), 0u);  // read directly

    host.setAnswer(28, "b.png|a.png|c.png|tail");
    files.clear();
    QXUtils::getFolderFiles("pics", files, ".png", 0);
    // Mode 0 keeps the order of the host's answer and puts the folder in front of each name. The
    // last piece, "tail", is not listed.
    EXPECT_EQ(files, (std::vector<std::string>{"pics/b.png", "pics/a.png", "pics/c.png"}));
    files.clear();
    QXUtils::getFolderFiles("pics", files, ".png", 1);
    EXPECT_EQ(files, (std::vector<std::string>{"pics/a.png", "pics/b.png", "pics/c.png"}));
    files.clear();
    QXUtils::getFolderFiles("pics", files, ".png", 2);
    // Mode 2 reverses the order received, from b, a, c to c, a, b. It is not a descending sort,
    // which would give c, b, a.
    EXPECT_EQ(files, (std::vector<std::string>{"pics/c.png", "pics/a.png", "pics/b.png"}));

    files = {"kept"};
    QXUtils::getFolderFiles(own + "/missing", files, ".png", 1);
    EXPECT_EQ(files, (std::vector<std::string>{"kept"}));
    host.setAnswer(28, "no bars at all");
    QXUtils::getFolderFiles("pics", files, ".png", 1);
    EXPECT_EQ(files, (std::vector<std::string>{"kept"}));
}

TEST_F(HostTest, ShowSceneReplacesPlainlyOrThroughAFade) {
    eng::Director& director = eng::Director::instance();
    director.runWithScene(eng::Scene::create());
    eng::Scene* plain = eng::Scene::create();
    QXUtils::showScene(plain, 0.0f);
    // showScene() only hands the scene over; the switch happens in the main loop, so a frame must
    // pass before the running scene can be checked.
    frame();
    EXPECT_EQ(director.getRunningScene(), plain);
    EXPECT_FALSE(director.isInTransition());

    eng::Scene* faded = eng::Scene::create();
    QXUtils::showScene(faded, 0.5f);
    frame();
    EXPECT_TRUE(director.isInTransition());
    // Forty frames of 1/60 s are about 0.67 s, enough to finish the fade of 0.5 s.
    for (int i = 0; i < 40; ++i) frame();
    EXPECT_FALSE(director.isInTransition());
    EXPECT_EQ(director.getRunningScene(), faded);
    QXUtils::showScene(nullptr, 0.5f);  // ignored
    frame();
    EXPECT_EQ(director.getRunningScene(), faded);
}
