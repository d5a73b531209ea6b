// The play-test harness: the tool's JSON lines are the same for the same seed
// and differ for another, --list names the games, --plot writes a picture;
// in process, a better player wins more and the bot's touches land where the
// skill says.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Ref.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefaults.h"
#include "engine/render/Image.h"
#include "game/common/Common.h"
#include "game/playtest/Playtest.h"
#include "tests/support/RuntimeFixture.h"

namespace {

// What one run of the tool gave. `status` is its exit code, or -1 if the pipe could not be opened
// or the tool did not exit normally; a real exit code is never negative, so the two cannot be
// confused.
struct Output {
    int status = -1;
    std::string text;
};

// stdout, or with `errors` stdout and stderr together.
Output tool(const std::string& args, bool errors = false) {
    // The line goes through the shell, with `args` inserted as they are, so callers put quotes
    // around paths themselves.
    const std::string command =
        std::string("'") + TP_TOOL_PATH + "' playtest " + args + (errors ? " 2>&1" : " 2>/dev/null");
    Output out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return out;
    // Output is appended by byte count until the pipe ends, so its length does not depend on the
    // buffer. Reading to the end also lets the tool finish writing before the pipe is closed.
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.text.append(buffer, n);
    // pclose waits for the process and returns a wait status, which the next line turns into an
    // exit code.
    const int status = ::pclose(pipe);
    out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

// Splits at newlines and keeps only lines that end in one: "a\nb\n" gives "a" and "b", while
// "a\nb" gives just "a". A last line cut off in the middle is therefore missing from the count.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        out.push_back(text.substr(start, end - start));
    return out;
}

TEST(PlaytestCommandTest, SameSeedSameRunsAnotherSeedOthers) {
    // Everything but the seed is fixed here, so the seed is the only difference between the three
    // calls.
    const std::string args = "frameTest --level 4 --runs 6 --reaction 500 --aim 25 --assets '" TP_ASSETS_DIR "'";
    const Output first = tool(args + " --seed 11");
    const Output again = tool(args + " --seed 11");
    const Output other = tool(args + " --seed 12");
    ASSERT_EQ(first.status, 0) << first.text;
    EXPECT_EQ(first.text, again.text);
    EXPECT_NE(first.text, other.text);
    const std::vector<std::string> rows = lines(first.text);
    // Fatal on a mismatch, because rows[0] and rows[6] are read below.
    ASSERT_EQ(rows.size(), 7u) << "six runs and the summary";
    // rfind with position 0 can match only at the start, so this is a prefix test. Runs are
    // numbered from 1.
    EXPECT_EQ(rows[0].rfind("{\"run\": 1, \"won\": ", 0), 0u) << rows[0];
    EXPECT_NE(rows[0].find("\"score\": "), std::string::npos);
    EXPECT_NE(rows[0].find("\"seconds\": "), std::string::npos);
    // The summary follows the six runs and repeats the game, level and run count it was asked for.
    EXPECT_EQ(rows[6].rfind("{\"game\": \"frameTest\", \"level\": 4, \"runs\": 6, \"wins\": ", 0), 0u) << rows[6];
    EXPECT_NE(rows[6].find("\"win_rate\": "), std::string::npos);
}

TEST(PlaytestCommandTest, ListNamesTheGamesAndUnknownOnesAreRefused) {
    const Output list = tool("--list");
    ASSERT_EQ(list.status, 0);
    const std::vector<std::string> names = lines(list.text);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    for (const char* name : {"frameTest", "frameTestClock", "moleAttack", "shooting"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    // An unknown game and a count that is not a number both end with exit code 2.
    EXPECT_EQ(tool("noSuchGame --runs 1").status, 2);
    EXPECT_EQ(tool("frameTest --runs zero").status, 2);
}

TEST(PlaytestCommandTest, PlotIsAPicture) {
    // The process id keeps test runs at the same time from overwriting each other's plot.
    const std::string out =
        (std::filesystem::temp_directory_path() / ("tp_playtest_plot_" + std::to_string(::getpid()) + ".png")).string();
    const Output run = tool("frameTestClock --runs 2 --levels 3 --seed 4 --plot '" + out + "' --assets '" TP_ASSETS_DIR "'");
    ASSERT_EQ(run.status, 0) << run.text;
    // The RefPtr holds the image for the size checks and lets it go at the end of the test.
    eng::RefPtr<eng::Image> image(eng::Image::createWithFile(out));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 800);
    EXPECT_EQ(image->height(), 500);
    std::filesystem::remove(out);
}

// The garden's holes are render textures: the tool's runs have a renderer for
// them, so the moles are composed and drawn as in the game.
TEST(PlaytestCommandTest, GamesWithRenderTexturesGetThem) {
    // Takes stderr as well: the two messages that must not appear would otherwise go unseen and
    // the checks would pass without proving anything. With both streams mixed, the summary is
    // searched for anywhere in the text.
    const Output run = tool("moleAttack --level 1 --runs 1 --seed 2 --assets '" TP_ASSETS_DIR "'", true);
    ASSERT_EQ(run.status, 0) << run.text;
    EXPECT_EQ(run.text.find("needs a renderer"), std::string::npos) << run.text;
    EXPECT_EQ(run.text.find("not drawn"), std::string::npos) << run.text;
    EXPECT_NE(run.text.find("{\"game\": \"moleAttack\", \"level\": 1, \"runs\": 1, "), std::string::npos) << run.text;
}

// In process: the harness itself.
class PlaytestHarnessTest : public tp::testing::RuntimeFixture {
protected:
    // Prepares the process-wide state the games use, on top of the base fixture: assets, a new
    // user-defaults file in a folder of its own, recorded audio, the shared effects and the list
    // of games. findGame needs the registration at the end to have been done.
    void SetUp() override {
        RuntimeFixture::SetUp();
        // A writable array, because mkdtemp replaces the X's in place with the name it has chosen.
        char pattern[] = "/tmp/tp-playtest-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
        eng::FileUtils::instance().setAssetRoot(TP_ASSETS_DIR);
        eng::UserDefaults::instance().open(dir + "/" + eng::UserDefaults::kFileName);
        // Installed before loadEffect(), so audio calls made while the effects load go to the
        // recorder too.
        eng::AudioEngine::instance().setBackend(std::make_unique<eng::RecordingAudioBackend>());
        Common::loadEffect();
        tp::playtest::registerFrameTestGames();
    }
    // The base fixture is taken down first, and only then is the folder with the user-defaults
    // file deleted. The error_code overload does not throw, so a failed removal does not fail the
    // test.
    void TearDown() override {
        RuntimeFixture::TearDown();
        std::error_code error;
        std::filesystem::remove_all(dir, error);
    }
    int wins(const std::vector<tp::playtest::RunResult>& runs) {
        int n = 0;
        // `won` adds 1 for a run that was won and 0 for one that was lost.
        for (const auto& r : runs) n += r.won;
        return n;
    }
    std::string dir;
};

TEST_F(PlaytestHarnessTest, AQuickSureHandWinsWhereASlowShakyOneLoses) {
    const tp::playtest::GameEntry* game = tp::playtest::findGame("frameTest");
    ASSERT_NE(game, nullptr);
    tp::playtest::Options options;
    options.level = 5;
    options.runs = 6;
    options.seed = 3;
    options.skill = {250, 0};
    const auto sure = tp::playtest::play(*game, options);
    // Level, run count and seed stay the same, so any difference in the results comes from the
    // skill.
    options.skill = {1500, 80};
    const auto shaky = tp::playtest::play(*game, options);
    ASSERT_EQ(sure.size(), 6u);
    EXPECT_EQ(wins(sure), 6);
    EXPECT_EQ(wins(shaky), 0);
    for (const auto& r : sure) {
        // A won run at this level has all five balloons, so the score is the same in each run;
        // only the time may vary, within the bounds below.
        EXPECT_EQ(r.score, 5);
        EXPECT_GT(r.seconds, 2.0) << "five balloons, each after a gap and a reaction";
        EXPECT_LT(r.seconds, 10.0);
    }
    // Falling short of five in every run shows that the losses come from missed balloons.
    for (const auto& r : shaky) EXPECT_LT(r.score, 5);
}

}  // namespace
