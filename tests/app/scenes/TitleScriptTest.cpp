// The program as a player starts it: `tumblepaw --headless` with the title's
// script (tests/fixtures/scripts/title.script) passes every expectation, and
// the two pictures of the title show each of its skeletons moving.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/base/Ref.h"
#include "engine/render/Image.h"

namespace {

namespace fs = std::filesystem;

struct Box {
    const char* what;
    int x0, y0, x1, y1;  // design points, y up
};

// Pixels that differ by more than a little between two pictures inside a box.
int changedPixels(eng::Image& a, eng::Image& b, const Box& box) {
    int changed = 0;
    for (int y = box.y0; y < box.y1; y += 2) {
        for (int x = box.x0; x < box.x1; x += 2) {
            const eng::Color4B p = a.pixelAt(x, a.height() - 1 - y);
            const eng::Color4B q = b.pixelAt(x, b.height() - 1 - y);
            if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 24) ++changed;
        }
    }
    return changed;
}

TEST(TitleScriptTest, TheProgramStartsTheGameAndTheTitleMoves) {
    const fs::path dir = fs::temp_directory_path() / ("tp_title_script_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "writable");
    const std::string command = std::string("'") + TP_PROGRAM_PATH + "' --headless --assets '" + TP_ASSETS_DIR +
                                "' --writable '" + (dir / "writable").string() + "' --script '" + TP_FIXTURES_DIR +
                                "/scripts/title.script' --out '" + (dir / "out").string() + "' >'" +
                                (dir / "output.txt").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    std::stringstream log;
    log << std::ifstream(dir / "out" / "run.log").rdbuf();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log.str();
    EXPECT_NE(log.str().find("result: passed"), std::string::npos) << log.str();

    eng::Image* a = eng::Image::createWithFile((dir / "out" / "title-a.png").string());
    eng::Image* b = eng::Image::createWithFile((dir / "out" / "title-b.png").string());
    const eng::RefPtr<eng::Image> keepA(a), keepB(b);
    eng::AutoreleasePool::instance().drain();
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->width(), 1024);
    for (const Box& box : {Box{"the waving cat", 170, 110, 360, 360}, Box{"the two friends", 680, 110, 970, 330},
                           Box{"the bunting", 0, 660, 1024, 768}, Box{"the balloons", 10, 230, 230, 560},
                           Box{"the marquee bulbs", 200, 480, 824, 700}}) {
        EXPECT_GT(changedPixels(*a, *b, box), 40) << box.what << " did not move between the two pictures";
    }
    // Outside the animated parts the page stays put: the meadow in front of the path.
    EXPECT_LT(changedPixels(*a, *b, Box{"the meadow", 420, 10, 600, 90}), 5);
    fs::remove_all(dir);
}

}  // namespace
