/*
 * Checks the JSON reports and pictures made from layout and skeleton files, and the exit codes of
 * the two commands that offer them. The report tests call the functions directly with an options
 * struct and get the text in `json` or the reason in `error`; the command test goes through `run`
 * with an argument list. The fixture points the asset root at the layout fixtures before each
 * test, so layout files are named relative to it, while skeleton files are given by full path. Two
 * reports must match a committed copy byte for byte; the others are parsed or searched for single
 * members.
 */
#include <gtest/gtest.h>

#include <cjson/cJSON.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/base/Ref.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Image.h"
#include "tools/tumblepaw-tool/inspect/InspectCommands.h"

namespace {

std::string fixtures() { return std::string(TP_FIXTURES_DIR); }
// Returns the whole file. One that cannot be opened gives an empty string, so a missing committed
// copy shows up as a mismatch in the comparison, not as an error here.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
// With TP_UPDATE_REPORTS set, the committed copy is rewritten from the report
// (review the diff before committing it).
std::string expectedReport(const std::string& path, const std::string& actual) {
    // The temporary stream is closed at the end of this statement, so readFile below sees the new
    // text. Only the presence of the variable counts, not its value; with it set, the comparison
    // checks the file against the report just written to it.
    if (std::getenv("TP_UPDATE_REPORTS")) std::ofstream(path) << actual;
    return readFile(path);
}
// The names carry no process id, so each test that writes a picture uses a name of its own.
std::string tempPath(const std::string& name) { return (std::filesystem::temp_directory_path() / name).string(); }

class InspectReportTest : public ::testing::Test {
protected:
    void SetUp() override { eng::FileUtils::instance().setAssetRoot(fixtures() + "/layout/"); }
};

// Calls a command as main would, with args[0] as the command's own name, and returns its exit
// code. `args` is a copy because the command takes writable char pointers; they point into these
// strings, which live until the return. Both output streams are captured and dropped to keep usage
// texts and reports out of the test log, and each capture must be ended before the next call can
// start one.
int run(int (*command)(int, char**), std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int code = command(static_cast<int>(argv.size()), argv.data());
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    return code;
}

}  // namespace

// The reports are compared with committed copies: scripts read them, so any
// change of member order or number format shows up here.
TEST_F(InspectReportTest, LayoutReportIsStable) {
    std::string json, error;
    ASSERT_TRUE(tptool::layoutReport({.file = "placement.json"}, json, error)) << error;
    // `json` is passed twice: as the text to check and as the new copy if the committed one is
    // being rewritten.
    EXPECT_EQ(json, expectedReport(fixtures() + "/layout/placement.report.json", json));
    // A byte match alone would also pass if report and copy were malformed in the same way, so the
    // text is parsed too.
    cJSON* doc = cJSON_Parse(json.c_str());
    ASSERT_NE(doc, nullptr) << "the report is JSON";
    cJSON_Delete(doc);

    // Label sizes depend on the font, so this one is checked member by member.
    ASSERT_TRUE(tptool::layoutReport({.file = "widgets.json"}, json, error)) << error;
    doc = cJSON_Parse(json.c_str());
    ASSERT_NE(doc, nullptr);
    const cJSON* nodes = cJSON_GetObjectItem(doc, "nodes");
    // Fatal on a mismatch, because the code below reads items up to index 13 without checking for
    // null.
    ASSERT_EQ(cJSON_GetArraySize(nodes), 16);
    // `index` is the place in the report's "nodes" array, so the table fixes the order of the
    // nodes as well. It is needed as well as the key: "twin" occurs twice, as a picture and as a
    // label. Eight of the sixteen nodes are listed; the gaps are not checked.
    struct Row {
        int index;
        const char *key, *kind, *cls;
    } rows[] = {
        {0, "twin", "ImageView", "QXSprite"},       {1, "twin", "Label", "eng::Label"},
        {2, "plain", "Button", "QXButton"},         {5, "score", "LabelBMFont", "eng::LabelBMFont"},
        {6, "bear1", "VNSpineView", "QXSkeletonAnimation"}, {8, "hscroll", "ScrollView", "QXHScrollLayer"},
        {11, "pages", "PageView", "QXVScrollLayer"}, {13, "list", "ListView", "QXVScrollLayer"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key);
        const cJSON* n = cJSON_GetArrayItem(nodes, r.index);
        EXPECT_STREQ(cJSON_GetObjectItem(n, "key")->valuestring, r.key);
        EXPECT_STREQ(cJSON_GetObjectItem(n, "kind")->valuestring, r.kind);
        EXPECT_STREQ(cJSON_GetObjectItem(n, "class")->valuestring, r.cls);
    }
    const cJSON* plain = cJSON_GetArrayItem(nodes, 2);
    EXPECT_TRUE(cJSON_IsTrue(cJSON_GetObjectItem(plain, "clickable")));
    const cJSON* box = cJSON_GetObjectItem(plain, "box");
    // Whole numbers are exact in a double, so plain equality is enough.
    EXPECT_EQ(cJSON_GetObjectItem(box, "x")->valuedouble, 260);
    EXPECT_EQ(cJSON_GetObjectItem(box, "w")->valuedouble, 80);
    EXPECT_STREQ(cJSON_GetObjectItem(cJSON_GetArrayItem(nodes, 1), "text")->valuestring, "second twin");
    EXPECT_EQ(cJSON_GetObjectItem(cJSON_GetArrayItem(nodes, 0), "text"), nullptr) << "text only for labels";
    // cJSON_IsTrue is also false for a missing member, so this accepts "visible" being false or
    // left out.
    EXPECT_FALSE(cJSON_IsTrue(cJSON_GetObjectItem(cJSON_GetArrayItem(nodes, 0), "visible")));
    const cJSON* bear = cJSON_GetObjectItem(cJSON_GetArrayItem(nodes, 6), "box");
    EXPECT_EQ(cJSON_GetObjectItem(bear, "x")->valuedouble, 680) << "a skeleton's box is its drawn extent";
    // `nodes`, `plain`, `box` and `bear` all point into this document, so it is freed after their
    // last use.
    cJSON_Delete(doc);
    ASSERT_TRUE(tptool::layoutReport({.file = "timeline.json"}, json, error)) << error;
    // Searching for the raw text pins the member order, spacing and number format of a timeline
    // entry, not just its values.
    EXPECT_NE(json.find(R"({"name": "intro", "duration": 2.5, "loop": false})"), std::string::npos) << json;
    EXPECT_NE(json.find(R"({"name": "spin", "duration": 0.5, "loop": true})"), std::string::npos) << json;
}

TEST_F(InspectReportTest, LayoutReportOfABrokenFileIsEmpty) {
    std::string json, error;
    // A layout file that exists but is cut short still gives a report, with both lists empty. Only
    // a file that is not there makes the call fail.
    ASSERT_TRUE(tptool::layoutReport({.file = "truncated.json"}, json, error)) << error;
    EXPECT_EQ(json, "{\n  \"nodes\": [],\n  \"timelines\": []\n}\n");
    EXPECT_FALSE(tptool::layoutReport({.file = "missing.json"}, json, error));
    EXPECT_NE(error.find("missing.json"), std::string::npos);
}

TEST_F(InspectReportTest, LayoutRenderAfterPlayingTheTimelines) {
    const std::string out = tempPath("tp-layout-render.png");
    std::string json, error;
    // 2.5 is the duration of "intro" in the report test above, so the picture shows that timeline
    // at its end.
    ASSERT_TRUE(tptool::layoutReport({.file = "timeline.json", .renderOut = out, .time = 2.5f}, json, error)) << error;
    eng::Image* image = eng::Image::createWithFile(out);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width(), 1024);
    EXPECT_EQ(image->height(), 768);
    // The 400 x 300 root is centred: its own (0, 0) is at (312, 234). Every
    // timeline played, in name order, each stopping what the one before ran on
    // its widgets: "c" ends 100 below the centre ("intro"), "b" is held at the
    // centre by "spin", "a" faded out at (300, 200) ("intro").
    // Image rows count from the top.
    EXPECT_EQ(image->pixelAt(512, 768 - 284).b, 255);
    // The centre of the root, (200, 150), is at (312 + 200, 234 + 150) = (512, 384), where "b" is
    // held.
    EXPECT_EQ(image->pixelAt(512, 768 - 384).b, 255);
    // (412, 384) is (100, 150) in the root, left of the centre: no blue may be there.
    EXPECT_EQ(image->pixelAt(412, 768 - 384).b, 0);
    // 312 + 300 = 612 and 234 + 200 = 434: the place where "a" has faded out.
    EXPECT_EQ(image->pixelAt(612, 768 - 434).b, 0);
    // A height of 600 is above the root, which ends at 234 + 300 = 534, so this pixel shows the
    // background alone.
    EXPECT_EQ(image->pixelAt(600, 768 - 600).a, 255) << "opaque background";
    // Set TP_KEEP to keep the picture and look at it when a pixel check fails.
    if (!std::getenv("TP_KEEP")) std::filesystem::remove(out);
}

TEST_F(InspectReportTest, LayoutRenderAtTwiceTheDesignSizeKeepsThePlacesInPoints) {
    const std::string out = tempPath("tp-layout-render-2x.png");
    std::string json, error;
    ASSERT_TRUE(tptool::layoutReport({.file = "timeline.json", .renderOut = out, .time = 2.5f, .scale = 2}, json, error))
        << error;
    eng::Image* image = eng::Image::createWithFile(out);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width(), 2048);
    EXPECT_EQ(image->height(), 1536);
    // The same places as at 1x, every coordinate doubled.
    EXPECT_EQ(image->pixelAt(1024, 1536 - 568).b, 255);
    // (512, 384) doubled is (1024, 768), again the centre where "b" is held.
    EXPECT_EQ(image->pixelAt(1024, 1536 - 768).b, 255);
    // 412 doubled is 824: the place left of the centre stays without blue.
    EXPECT_EQ(image->pixelAt(824, 1536 - 768).b, 0);
    if (!std::getenv("TP_KEEP")) std::filesystem::remove(out);
}

TEST_F(InspectReportTest, SkeletonReportIsStableAndFollowsTheAnimation) {
    const std::string dir = fixtures() + "/skeleton_node/";
    std::string json, error;
    ASSERT_TRUE(tptool::skeletonReport({.jsonFile = dir + "bear.json", .atlasFile = dir + "bear.atlas"}, json, error))
        << error;
    EXPECT_EQ(json, expectedReport(dir + "bear.report.json", json));

    // With an animation and a time the bones are reported as posed at that moment: at 0.25 into
    // "jump" the body is at (0, 70).
    ASSERT_TRUE(tptool::skeletonReport(
        {.jsonFile = dir + "bear.json", .atlasFile = dir + "bear.atlas", .animation = "jump", .time = 0.25f}, json,
        error))
        << error;
    EXPECT_NE(json.find(R"({"name": "body", "parent": "root", "x": 0, "y": 70})"), std::string::npos) << json;

    // An unknown animation fails the whole report, and the error names it.
    EXPECT_FALSE(tptool::skeletonReport(
        {.jsonFile = dir + "bear.json", .atlasFile = dir + "bear.atlas", .animation = "fly"}, json, error));
    EXPECT_NE(error.find("fly"), std::string::npos);
    // Unlike a truncated layout, a truncated skeleton is a failure and not an empty report.
    EXPECT_FALSE(tptool::skeletonReport({.jsonFile = dir + "truncated.json", .atlasFile = dir + "bear.atlas"}, json,
                                        error));
}

TEST_F(InspectReportTest, SkeletonPicture) {
    const std::string dir = fixtures() + "/skeleton_node/";
    const std::string out = tempPath("tp-skeleton-render.png");
    std::string json, error;
    ASSERT_TRUE(tptool::skeletonReport(
        {.jsonFile = dir + "bear.json", .atlasFile = dir + "bear.atlas", .out = out}, json, error))
        << error;
    eng::Image* image = eng::Image::createWithFile(out);
    ASSERT_NE(image, nullptr);
    // Lower bounds only: the picture must be wider than 72 and higher than 92 pixels, but its
    // exact size is left open.
    EXPECT_GT(image->width(), 40 + 32);
    EXPECT_GT(image->height(), 60 + 32);
    std::filesystem::remove(out);
}

TEST_F(InspectReportTest, CommandLines) {
    const std::string dir = fixtures() + "/skeleton_node/";
    // Exit codes: 2 for a command line that is refused, 1 for a valid one whose file cannot be
    // read, 0 for success. The refused ones include a missing atlas, an unknown option, a time
    // that is not a number, and a time with nothing to apply it to: no picture for a layout, no
    // animation for a skeleton.
    struct Case {
        int (*command)(int, char**);
        std::vector<std::string> args;
        int code;
    } cases[] = {
        {tptool::runLayout, {"layout"}, 2},
        {tptool::runLayout, {"layout", "placement.json", "--time", "1"}, 2},  // a time needs a picture
        {tptool::runLayout, {"layout", "placement.json", "--bogus"}, 2},
        {tptool::runLayout, {"layout", "missing.json"}, 1},
        {tptool::runLayout, {"layout", "placement.json"}, 0},
        {tptool::runSkeleton, {"skeleton", dir + "bear.json"}, 2},
        {tptool::runSkeleton, {"skeleton", dir + "bear.json", dir + "bear.atlas", "--time", "1"}, 2},
        {tptool::runSkeleton, {"skeleton", dir + "bear.json", dir + "bear.atlas", "--anim", "walk", "--time", "x"}, 2},
        {tptool::runSkeleton, {"skeleton", dir + "nothing.json", dir + "bear.atlas"}, 1},
        {tptool::runSkeleton, {"skeleton", dir + "bear.json", dir + "bear.atlas", "--anim", "walk", "--time", "1"}, 0},
    };
    for (Case& c : cases) {
        // Adds the argument list to a failure message, which would otherwise show only two exit
        // codes.
        SCOPED_TRACE(testing::PrintToString(c.args));
        EXPECT_EQ(run(c.command, c.args), c.code);
    }
}
