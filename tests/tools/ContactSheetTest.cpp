// The contact sheet: pictures and skeletons of a small pack end up in one PNG
// of the expected size; a skeleton that cannot be drawn is named, not fatal.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/base/Ref.h"
#include "engine/render/Image.h"
#include "tools/tumblepaw-tool/sheet/ContactSheet.h"

namespace fs = std::filesystem;

namespace {

// Builds a fresh pack for one test: a picture with its "@2x" variant, and a skeleton made of JSON,
// atlas and page, the page also with a variant. The process id and `name` in the path keep
// parallel runs and tests apart. The folder belongs to the caller, which removes it at the end.
fs::path makePack(const std::string& name) {
    fs::path dir = fs::temp_directory_path() / ("tp-sheet-" + std::to_string(getpid()) + "-" + name);
    // Clears what an earlier process with the same id may have left: copy_file throws when its
    // target exists.
    fs::remove_all(dir);
    fs::create_directories(dir / "skel");
    const fs::path assets = TP_ASSETS_DIR;
    fs::copy_file(assets / "game/common/gold.png", dir / "coin.png");
    fs::copy_file(assets / "game/common/gold@2x.png", dir / "coin@2x.png");
    fs::copy_file(assets / "game/common/skeleton/123@2x.png", dir / "skel/123@2x.png");
    for (const char* ext : {".json", ".atlas", ".png"})
        fs::copy_file(assets / (std::string("game/common/skeleton/123") + ext), dir / (std::string("skel/123") + ext));
    return dir;
}

}  // namespace

TEST(ContactSheet, DrawsPicturesAndSkeletonsIntoOnePicture) {
    fs::path dir = makePack("ok");
    // Both scales read the same pack, so the counts below must not depend on the scale.
    for (int scale : {1, 2}) {
        // Written beside the pack: a sheet inside it would be a picture of the next run.
        const fs::path out = dir.string() + "-sheet.png";
        // The cell grows with the scale: 100 at scale 1, 200 at scale 2.
        tptool::ContactSheetOptions options{.assetDir = dir.string(), .output = out.string(), .columns = 4,
                                            .cell = 100 * scale, .scale = float(scale)};
        tptool::ContactSheetResult result;
        std::string error;
        ASSERT_TRUE(tptool::writeContactSheet(options, result, error)) << error;
        // The atlas page is shown through its skeleton only; a "@2x" file is a variant, not a picture.
        EXPECT_EQ(result.images, 1) << "scale " << scale;
        EXPECT_EQ(result.skeletons, 1);
        EXPECT_TRUE(result.problems.empty());
        eng::Image* image = eng::Image::createWithFile(options.output);
        ASSERT_NE(image, nullptr);
        // Compared with the size the writer reported, so one check serves both scales.
        EXPECT_EQ(image->width(), result.width);
        EXPECT_EQ(image->height(), result.height);
        // Nothing may touch `image` after this: the test took no reference of its own, so the
        // drain can free it.
        eng::AutoreleasePool::instance().drain();
        // The sheet lies beside the pack, where the remove_all below does not reach it.
        fs::remove(out);
    }
    fs::remove_all(dir);
}

TEST(ContactSheet, NamesASkeletonItCannotDraw) {
    fs::path dir = makePack("broken");
    // Opening the stream truncates the copied file, and the temporary closes at the end of the
    // statement, so the bad text is on disk before the sheet is made. Atlas and page stay as they
    // were.
    std::ofstream(dir / "skel/123.json") << "{ not json";
    // The output may lie inside the pack here, because the sheet is written once and goes away
    // with the folder.
    tptool::ContactSheetOptions options{.assetDir = dir.string(), .output = (dir / "sheet.png").string()};
    tptool::ContactSheetResult result;
    std::string error;
    // The call still succeeds: a failed skeleton is reported in `problems`, while `false` and
    // `error` are for a sheet that could not be made at all.
    ASSERT_TRUE(tptool::writeContactSheet(options, result, error)) << error;
    ASSERT_EQ(result.problems.size(), 1u);
    EXPECT_NE(result.problems[0].find("skel/123.json"), std::string::npos) << result.problems[0];
    EXPECT_EQ(result.images, 1);
    fs::remove_all(dir);
}

TEST(ContactSheet, RefusesAFolderWithoutPictures) {
    fs::path dir = fs::temp_directory_path() / ("tp-sheet-" + std::to_string(getpid()) + "-empty");
    fs::create_directories(dir);
    tptool::ContactSheetResult result;
    std::string error;
    EXPECT_FALSE(tptool::writeContactSheet({.assetDir = dir.string(), .output = (dir / "s.png").string()}, result, error));
    EXPECT_NE(error.find("no pictures"), std::string::npos) << error;
    // A folder that does not exist is refused like an empty one; only the return value is checked,
    // not the wording.
    EXPECT_FALSE(tptool::writeContactSheet({.assetDir = (dir / "absent").string(), .output = "x.png"}, result, error));
    fs::remove_all(dir);
}

TEST(ContactSheet, DrawsEachSkeletonOncePerPoseAndNamesAPoseItCannotShow) {
    fs::path dir = makePack("poses");
    tptool::ContactSheetOptions options{.assetDir = dir.string(), .output = (dir / "sheet.png").string(), .columns = 3, .cell = 100};
    options.only = "skel/";
    // Two poses that can be drawn, one with an unknown animation and one with an unknown skin. All
    // four parse, since parsing sees only the text; the names are looked up when the sheet is
    // drawn.
    for (const char* text : {"animation@0", "animation@0.3", "wobble@0", "animation@0:nosuchskin"}) {
        tptool::SheetPose pose;
        ASSERT_TRUE(tptool::parseSheetPose(text, pose)) << text;
        options.poses.push_back(pose);
    }
    tptool::ContactSheetResult result;
    std::string error;
    ASSERT_TRUE(tptool::writeContactSheet(options, result, error)) << error;
    EXPECT_EQ(result.images, 0);  // kept out by `only`
    // Counts drawn poses, not files: one skeleton at two times gives 2.
    EXPECT_EQ(result.skeletons, 2);
    // One problem for each pose that failed, in the order the poses were given.
    ASSERT_EQ(result.problems.size(), 2u);
    EXPECT_NE(result.problems[0].find("no animation wobble"), std::string::npos) << result.problems[0];
    EXPECT_NE(result.problems[1].find("no skin nosuchskin"), std::string::npos) << result.problems[1];
    // The failed poses keep their cells: four cells make two rows, so 2 * 132 + 10 = 274. With the
    // two drawn ones alone there would be one row and a height of 142.
    EXPECT_EQ(result.height, 2 * (100 + 22 + 10) + 10);  // four cells in rows of three
    fs::remove_all(dir);
}

TEST(ContactSheet, ReadsPosesAsAnimationTimeAndSkin) {
    // The last three members count only when `ok` is true. The refused texts cover a missing "@",
    // an empty animation, time or skin, a negative time, trailing characters, and "nan", which the
    // C number parsers would accept.
    struct Case {
        const char* text;
        bool ok;
        const char* animation;
        float time;
        const char* skin;
    } cases[] = {
        {"wave@0.6", true, "wave", 0.6f, ""},
        {"wave@2:cap", true, "wave", 2.0f, "cap"},
        {"wave", false, "", 0, ""},
        {"@1", false, "", 0, ""},
        {"wave@", false, "", 0, ""},
        {"wave@-1", false, "", 0, ""},
        {"wave@1x", false, "", 0, ""},
        {"wave@nan", false, "", 0, ""},
        {"wave@1:", false, "", 0, ""},
    };
    for (const Case& c : cases) {
        tptool::SheetPose pose;
        EXPECT_EQ(tptool::parseSheetPose(c.text, pose), c.ok) << c.text;
        // What a refused text leaves in `pose` is not part of the contract tested here.
        if (!c.ok) continue;
        EXPECT_EQ(pose.animation, c.animation) << c.text;
        // 0.6 has no exact binary form, so the times are compared with a tolerance of a few
        // rounding steps.
        EXPECT_FLOAT_EQ(pose.time, c.time) << c.text;
        EXPECT_EQ(pose.skin, c.skin) << c.text;
    }
}
