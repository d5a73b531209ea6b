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

fs::path makePack(const std::string& name) {
    fs::path dir = fs::temp_directory_path() / ("tp-sheet-" + std::to_string(getpid()) + "-" + name);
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
    for (int scale : {1, 2}) {
        // Written beside the pack: a sheet inside it would be a picture of the next run.
        const fs::path out = dir.string() + "-sheet.png";
        tptool::ContactSheetOptions options{.assetDir = dir.string(), .output = out.string(), .columns = 4,
                                            .cell = 100 * scale, .scale = scale};
        tptool::ContactSheetResult result;
        std::string error;
        ASSERT_TRUE(tptool::writeContactSheet(options, result, error)) << error;
        // The atlas page is shown through its skeleton only; a "@2x" file is a variant, not a picture.
        EXPECT_EQ(result.images, 1) << "scale " << scale;
        EXPECT_EQ(result.skeletons, 1);
        EXPECT_TRUE(result.problems.empty());
        eng::Image* image = eng::Image::createWithFile(options.output);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->width(), result.width);
        EXPECT_EQ(image->height(), result.height);
        eng::AutoreleasePool::instance().drain();
        fs::remove(out);
    }
    fs::remove_all(dir);
}

TEST(ContactSheet, NamesASkeletonItCannotDraw) {
    fs::path dir = makePack("broken");
    std::ofstream(dir / "skel/123.json") << "{ not json";
    tptool::ContactSheetOptions options{.assetDir = dir.string(), .output = (dir / "sheet.png").string()};
    tptool::ContactSheetResult result;
    std::string error;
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
    EXPECT_FALSE(tptool::writeContactSheet({.assetDir = (dir / "absent").string(), .output = "x.png"}, result, error));
    fs::remove_all(dir);
}
