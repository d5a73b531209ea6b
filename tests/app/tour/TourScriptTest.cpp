// The whole game under one script: `tumblepaw --headless` plays
// tests/fixtures/scripts/tour.script (splash, title, hub, each game from its
// facility with its bot, the background in the middle of a game, the door
// home) and passes every expectation. It plays it twice, in two fresh
// programs with the same seed at once, and the two runs must draw the same
// pictures to the byte: a run depends on nothing but its script and seed.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "engine/base/Ref.h"
#include "engine/render/Image.h"

namespace {

namespace fs = std::filesystem;

struct TourRun {
    fs::path dir;
    int status = -1;
    std::string log;  // run.log

    fs::path out() const { return dir / "out"; }
};

void play(TourRun& run) {
    fs::remove_all(run.dir);
    fs::create_directories(run.dir / "writable");
    const std::string command = std::string("'") + TP_PROGRAM_PATH + "' --headless --seed 7 --assets '" +
                                TP_ASSETS_DIR + "' --writable '" + (run.dir / "writable").string() +
                                "' --script '" + TP_FIXTURES_DIR + "/scripts/tour.script' --out '" +
                                run.out().string() + "' >'" + (run.dir / "output.txt").string() + "' 2>&1";
    run.status = std::system(command.c_str());
    std::stringstream text;
    text << std::ifstream(run.out() / "run.log").rdbuf();
    run.log = text.str();
}

std::set<std::string> pictures(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().extension() == ".png") names.insert(entry.path().filename().string());
    return names;
}

std::string bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Where two pictures of the same name differ, for the failure message.
std::string difference(const fs::path& a, const fs::path& b) {
    eng::Image* first = eng::Image::createWithFile(a.string());
    eng::Image* second = eng::Image::createWithFile(b.string());
    const eng::RefPtr<eng::Image> keepFirst(first), keepSecond(second);
    eng::AutoreleasePool::instance().drain();
    if (!first || !second) return "one of them does not decode";
    if (first->width() != second->width() || first->height() != second->height()) return "their sizes differ";
    int changed = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < first->height(); ++y) {
        for (int x = 0; x < first->width(); ++x) {
            const eng::Color4B p = first->pixelAt(x, y), q = second->pixelAt(x, y);
            if (p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a) continue;
            if (changed++ == 0) firstX = x, firstY = y;
        }
    }
    if (changed == 0) return "the same pixels, other bytes";
    return std::to_string(changed) + " pixels differ, the first at (" + std::to_string(firstX) + ", " +
           std::to_string(firstY) + ") from the top left";
}

TEST(TourScriptTest, TheTourPassesAndTwoRunsDrawTheSamePictures) {
    const fs::path base = fs::temp_directory_path() / ("tp_tour_" + std::to_string(getpid()));
    TourRun first{base / "first"}, second{base / "second"};
    std::thread other([&second] { play(second); });
    play(first);
    other.join();

    for (const TourRun* run : {&first, &second}) {
        ASSERT_TRUE(WIFEXITED(run->status) && WEXITSTATUS(run->status) == 0)
            << run->dir << " failed:\n" << run->log;
        ASSERT_NE(run->log.find("result: passed"), std::string::npos) << run->log;
    }
    const std::set<std::string> names = pictures(first.out());
    EXPECT_GE(names.size(), 10u) << "a picture in every scene";
    EXPECT_EQ(names, pictures(second.out()));
    for (const std::string& name : names) {
        if (!fs::exists(second.out() / name)) continue;
        EXPECT_TRUE(bytes(first.out() / name) == bytes(second.out() / name))
            << name << ": the two runs drew different pictures: "
            << difference(first.out() / name, second.out() / name);
    }
    // TP_TOUR_OUT=DIR keeps the first run's log and pictures there.
    if (const char* keep = std::getenv("TP_TOUR_OUT")) {
        fs::create_directories(keep);
        fs::copy(first.out(), keep, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    if (!::testing::Test::HasFailure()) fs::remove_all(base);
}

}  // namespace
