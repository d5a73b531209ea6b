// The program `tumblepaw` as a user runs it: exit codes, the out folder,
// deterministic headless runs, and the window under Xvfb.
#include "engine/render/Image.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Outcome {
    // A process exits with 0 to 255, so -1 cannot be mistaken for a real exit code.
    int exitCode = -1;
    std::string output;  // stdout and stderr
};

// A file that is missing or cannot be opened reads as an empty string without an error, so callers
// check the size or look for text inside.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time apart. Tests within one
        // process share the name, which is why TearDown removes the folder each time.
        dir = fs::temp_directory_path() / ("tp_program_" + std::to_string(getpid()));
        fs::create_directories(dir / "writable");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Every path here is made by the test itself; quoting keeps spaces safe.
    Outcome run(const std::string& arguments, const std::string& prefix = "") {
        // Each run overwrites this file, so the text is read back into the Outcome before another
        // run can replace it.
        fs::path log = dir / "output.txt";
        // The prefix goes in front of the program unquoted, so it can be a wrapper command with
        // its own options, and it must end with a space. The arguments follow the default
        // --assets, which lets a case name a different assets folder after it.
        std::string command = prefix + "'" + std::string(TP_PROGRAM_PATH) + "' --assets '" + TP_ASSETS_DIR +
                              "' --writable '" + (dir / "writable").string() + "' " + arguments + " >'" +
                              log.string() + "' 2>&1";
        int status = std::system(command.c_str());
        Outcome result;
        // std::system returns a wait status, not the exit code, so the code has to be unpacked; a
        // status that is not a normal exit becomes -1.
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.output = readFile(log);
        return result;
    }

    static std::string script(const char* name) { return std::string(TP_FIXTURES_DIR) + "/scripts/" + name; }

    fs::path dir;
};

TEST_F(ProgramTest, HeadlessScriptRunsAreIdentical) {
    // The two runs differ only in their out folder; both use the same writable folder.
    for (const char* out : {"a", "b"}) {
        Outcome r = run("--demo --headless --script '" + script("demo_tour.script") + "' --out '" + (dir / out).string() + "'");
        ASSERT_EQ(r.exitCode, 0) << r.output;
    }
    for (const char* shot : {"start.png", "end.png"}) {
        std::string a = readFile(dir / "a" / shot), b = readFile(dir / "b" / shot);
        // Two missing shots would both read as empty strings and compare equal, so the size is
        // checked before the comparison.
        ASSERT_GT(a.size(), 10'000u) << shot;
        // Comparing inside EXPECT_TRUE keeps a failure from printing the bytes of both pictures.
        EXPECT_TRUE(a == b) << shot << " differs between two runs of the same script";
    }
    EXPECT_NE(readFile(dir / "a" / "start.png"), readFile(dir / "a" / "end.png")) << "the demo moves";
    std::string log = readFile(dir / "a" / "run.log");
    // The leading 7 is the number of the script line, as run.log starts its entries with it.
    EXPECT_NE(log.find("7 expect-sound button -> ok"), std::string::npos) << log;
    EXPECT_NE(log.find("result: passed"), std::string::npos) << log;
}

TEST_F(ProgramTest, FailedExpectationsAreReportedAndExitNonZero) {
    Outcome r = run("--demo --headless --script '" + script("demo_failing.script") + "' --out '" + (dir / "o").string() + "'");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("demo_failing.script:2: expect-scene Hub: expected scene Hub, saw SamplesScene, EveningPage"),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("demo_failing.script:4: expect-sound coin: expected effect coin"), std::string::npos);
    EXPECT_NE(r.output.find("still running"), std::string::npos) << "the run goes on after a failure";
    EXPECT_NE(r.output.find("audio: recording"), std::string::npos) << "the audio backend is named in the log";
    EXPECT_NE(readFile(dir / "o" / "run.log").find("result: 2 failed"), std::string::npos);
}

TEST_F(ProgramTest, UserErrorsGiveOneClearLine) {
    struct Case { std::string args; int exitCode; const char* line; };
    // The temporary stream is closed at the end of the statement, so the file exists before the
    // first case. It blocks an out folder of that name and also any folder below it.
    std::ofstream(dir / "taken") << "a file, not a folder";
    // Code 2 stands for a command line or script that cannot be used, in contrast to the 1 of a
    // run whose expectations failed.
    for (const Case& c : std::vector<Case>{
             {"--headless --frames many", 2, "tumblepaw: --frames must be a whole number"},
             {"--headless --wobble", 2, "tumblepaw: unknown option '--wobble' (see --help)"},
             {"--headless --assets /nonexistent/assets", 2, "tumblepaw: assets folder not found: '/nonexistent/assets'"},
             {"--headless --script /nonexistent/s.script", 2, "tumblepaw: cannot read the script '/nonexistent/s.script'"},
             {"--headless --script '" + script("demo_broken.script") + "'", 2, "demo_broken.script:2: wait: SECONDS must be"},
             // A folder reads as an empty script, an unusable out folder loses run.log: neither
             // may end as a run that passed.
             {"--headless --script '" + dir.string() + "'", 2, "tumblepaw: cannot read the script '"},
             {"--headless --script '" + script("demo_failing.script") + "' --out '" + (dir / "taken").string() + "'", 2,
              "tumblepaw: cannot use '"},
             {"--headless --frames 1 --out '" + (dir / "taken" / "below").string() + "'", 2, "tumblepaw: cannot use '"},
             {"--help", 0, "usage: tumblepaw"},
         }) {
        Outcome r = run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.line), std::string::npos) << c.args << "\n" << r.output;
    }
    // The variables are removed for the child process only. The options are valid here and just
    // the display is lacking, so the code is 1 and not 2.
    Outcome noDisplay = run("--frames 1", "env -u DISPLAY -u WAYLAND_DISPLAY ");
    EXPECT_EQ(noDisplay.exitCode, 1) << noDisplay.output;
    EXPECT_NE(noDisplay.output.find("tumblepaw: no display for window mode"), std::string::npos) << noDisplay.output;
}

TEST_F(ProgramTest, WindowModeStartsAndEndsUnderXvfb) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    fs::path shot = dir / "window.png";
    // The -a option lets xvfb-run pick a free display number, so parallel runs do not collide. The
    // virtual screen of 1600x1200 is larger than the window, which therefore fits at its full
    // size.
    Outcome r = run("--demo --frames 60 --size 1280x720 --screenshot '" + shot.string() + "'",
                "xvfb-run -a -s '-screen 0 1600x1200x24' ");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    eng::Image* image = eng::Image::createWithFile(shot.string());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width(), 1280);
    EXPECT_EQ(image->height(), 720);
    // The samples catalogue's first page: sky at the top, grass at the bottom.
    auto pixel = [image](int x, int y) {
        // Pixels are four bytes each in rows without padding, counted from the top. At width 1280,
        // pixel (20, 5) starts at byte (5 * 1280 + 20) * 4 = 25680. The cast comes first so that
        // the product is computed as size_t.
        const uint8_t* p = image->data() + (std::size_t(y) * image->width() + x) * 4;
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    // Row 5 is close to the top edge and row 715 close to the bottom one of the 720 rows. The
    // lambda reads the image's memory, so the pixels are copied out before the pool is drained.
    std::array<int, 3> sky = pixel(20, 5), grass = pixel(20, 715);
    EXPECT_GT(sky[2], sky[1]) << "sky is blue-violet";
    EXPECT_GT(grass[1], grass[0] + 40) << "grass is green";
    EXPECT_GT(grass[1], grass[2] + 40);
    eng::AutoreleasePool::instance().drain();
}

}  // namespace

namespace {

TEST_F(ProgramTest, TheGameStartsInAWindowWithItsTitle) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    fs::path shot = dir / "title.png";
    // 150 frames of at least 1/60 s each: well past the splash's half-second fade.
    Outcome r = run("--frames 150 --size 1024x768 --screenshot '" + shot.string() + "'",
                "xvfb-run -a -s '-screen 0 1600x1200x24' ");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    eng::Image* image = eng::Image::createWithFile(shot.string());
    ASSERT_NE(image, nullptr);
    auto pixel = [image](int x, int y) {
        // The same layout as in the test above, but with rows of 1024 pixels: (300, 700) starts at
        // byte (700 * 1024 + 300) * 4 = 2868400.
        const uint8_t* p = image->data() + (std::size_t(y) * image->width() + x) * 4;
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    // The title at dusk: a violet sky under the bunting, the meadow below.
    std::array<int, 3> sky = pixel(980, 180), meadow = pixel(300, 700);
    // The channels are compared with each other and with wide limits, not with exact colours, so
    // slight changes in shading still pass.
    EXPECT_GT(sky[2], sky[0] + 20) << "a dusk sky";
    EXPECT_LT(sky[1], 80);
    EXPECT_GT(meadow[1], meadow[0] + 40) << "the meadow is green";
    eng::AutoreleasePool::instance().drain();
}

}  // namespace
