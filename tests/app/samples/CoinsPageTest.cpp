// The coins page of the samples catalogue, played by scripts: spending and a
// reward flying in from the stand, checked with expect-gold and
// expect-default gold; the program run twice gives the same pictures.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/main/GameCommands.h"
#include "app/main/LayoutNodeLookup.h"
#include "app/samples/CoinsPage.h"
#include "app/samples/SamplePages.h"
#include "app/samples/SamplesApplication.h"
#include "app/samples/SamplesNodeLookup.h"
#include "app/samples/SamplesScene.h"
#include "engine/core/Director.h"
#include "engine/io/UserDefaults.h"
#include "engine/render/text/Label.h"
#include "game/gold/Gold.h"
#include "tests/support/HeadlessSessionFixture.h"

namespace {

namespace fs = std::filesystem;
using namespace tpsamples;

// The fixture opens the samples application straight on the coins page, and scripts press its
// buttons by key through the joined node lookup. A press changes the stored coins and adds a line
// to the page's events, so the tests compare the script's checks with the page's own record and
// its display. The last test does not use the fixture: it starts the built program twice as a
// separate process and compares the files it writes.
class CoinsPageTest : public tp::testing::HeadlessSessionFixture {
protected:
    void SetUp() override {
        HeadlessSessionFixture::SetUp();
        // Adds expect-gold, which the scripts below depend on.
        tpapp::addGameCommands(table);
    }
    std::unique_ptr<eng::Application> makeApplication() override {
        // The lookup is a member of the fixture, so the session can keep using it after this
        // function returns.
        setup.nodeLookup = &keys;
        SamplesOptions options;
        options.firstPage = findSamplePage("coins");
        return std::make_unique<SamplesApplication>(options);
    }
    // Null when another scene is running or the catalogue shows another page.
    CoinsPage* page() {
        auto* scene = dynamic_cast<SamplesScene*>(eng::Director::instance().getRunningScene());
        return scene ? dynamic_cast<CoinsPage*>(scene->page()) : nullptr;
    }

    tpapp::LayoutNodeLookup layoutKeys;
    // Built on a pointer to layoutKeys, which is therefore declared before it.
    SamplesNodeLookup keys{&layoutKeys};
};

TEST_F(CoinsPageTest, SpendingAndARewardThroughTheButtons) {
    // 150 - 15 = 135 when the spend button is pressed, and the reward of 20 is added only once the
    // coins land: still 135 after 0.5 s, 155 after 1.5 s. The countdown node shows while the count
    // is below 150 and hides again at 155, so the reward may pass the refill's cap.
    ASSERT_EQ(play("expect-scene CoinsPage\n"
                   "expect-gold 150\n"
                   "expect-node time hidden\n"
                   "tap-key coins-spend\n"
                   "wait 0.2\n"
                   "expect-gold 135\n"
                   "expect-default gold 135\n"
                   "expect-node time visible\n"
                   "tap-key coins-reward\n"
                   "wait 0.5\n"
                   "expect-gold 135\n"  // the coins are still flying
                   "wait 1\n"
                   "expect-gold 155\n"
                   "expect-default gold 155\n"
                   "expect-sound coin\n"
                   "expect-node time hidden\n"),
              0)
        << failures[0];
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(page()->events(), (std::vector<std::string>{"spent 15", "reward 20"}));
    EXPECT_EQ(page()->display()->getNumberLabel()->getString(), "155");
}

TEST_F(CoinsPageTest, SpendingNeedsTheCoinsAndAWrongCountFailsTheScript) {
    // 10 is less than the price of 15, so the press must leave the coins alone and report why.
    eng::UserDefaults::instance().setInt(Gold::kGoldKey, 10);
    Gold::subGold(0);  // announced, so the display shows 10
    ASSERT_EQ(play("expect-gold 10\ntap-key coins-spend\nwait 0.2\nexpect-gold 10"), 0) << failures[0];
    EXPECT_EQ(page()->events().back(), "not enough coins");
    // play returns the number of failed checks.
    EXPECT_EQ(play("expect-gold 11"), 1);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("expected 11 coins, saw 10 coins"), std::string::npos) << failures[0];
}

// Two runs of the program from fresh folders give the same pictures, byte for byte.
TEST(CoinsProgramTest, TwoRunsGiveIdenticalScreenshots) {
    // The process id keeps test processes that run at the same time out of each other's folders; a
    // leftover folder with the same id is removed first.
    const fs::path dir = fs::temp_directory_path() / ("tp_coins_program_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        // The inner block closes the file, so the script is fully on disk before the program reads
        // it.
        std::ofstream script(dir / "coins.script");
        script << "expect-scene CoinsPage\ntap-key coins-spend\nwait 0.3\nshot spent\n"
                  "tap-key coins-reward\nwait 0.3\nshot flying\nwait 1.2\nexpect-gold 155\nshot paid\n";
    }
    auto run = [&](const std::string& name) {
        // Each run gets its own empty data folder; with a shared one the second would start from
        // the coins the first had left. It also has to exist before the shell opens the log beside
        // it.
        fs::create_directories(dir / name / "writable");
        const fs::path log = dir / name / "output.txt";
        // The single quotes keep a path with spaces together as one argument.
        const std::string command = std::string("'") + TP_PROGRAM_PATH + "' --assets '" + TP_ASSETS_DIR +
                                    "' --writable '" + (dir / name / "writable").string() +
                                    "' --headless --demo coins --script '" + (dir / "coins.script").string() +
                                    "' --out '" + (dir / name / "out").string() + "' >'" + log.string() + "' 2>&1";
        const int status = std::system(command.c_str());
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        // The exit code means something only after a normal exit, so WIFEXITED is tested first;
        // the program's output is shown on failure.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text.str();
    };
    run("first");
    run("second");
    // A file that cannot be opened gives an empty string.
    auto bytes = [&](const std::string& name, const std::string& shot) {
        std::ifstream in(dir / name / "out" / (shot + ".png"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    for (const char* shot : {"spent", "flying", "paid"}) {
        const std::string first = bytes("first", shot);
        // Without this, two missing pictures would compare as equal and the test would pass.
        EXPECT_FALSE(first.empty()) << shot;
        EXPECT_EQ(first, bytes("second", shot)) << shot << " differs between the runs";
    }
    fs::remove_all(dir);
}

}  // namespace
