// The samples catalogue page by page: the buttons (and their script keys) turn
// it round, every page shows its feature, and the program opens it with --demo.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/samples/FrameworkSampleLayer.h"
#include "app/samples/LabelsPage.h"
#include "app/samples/LayoutPage.h"
#include "app/samples/ParticlesPage.h"
#include "app/samples/ProgressPage.h"
#include "app/samples/RenderTexturePage.h"
#include "app/samples/SamplePages.h"
#include "app/samples/SamplesApplication.h"
#include "app/samples/SamplesNodeLookup.h"
#include "app/samples/SamplesScene.h"
#include "app/samples/SkeletonPage.h"
#include "engine/core/Director.h"
#include "engine/render/Image.h"
#include "engine/render/nodes/ProgressTimer.h"
#include "engine/render/particles/ParticleSystem.h"
#include "engine/render/text/LabelBMFont.h"
#include "framework/QXSprite.h"
#include "framework/skeleton/QXSkeletonAnimation.h"
#include "layouts/QXLayerJson.h"
#include "tests/support/HeadlessSessionFixture.h"

namespace {

namespace fs = std::filesystem;
using namespace tpsamples;

// Each page and the class the runner's expect-scene sees for it.
struct PageClass {
    // The name findSamplePage() takes; the tour also uses it to name the page's screenshot.
    const char* page;
    const char* className;
};
// The order is part of the check: entry i must match samplePages()[i], and the tour expects the
// next button to walk the pages in this order, so a new page goes in at the same place in both
// tables.
constexpr PageClass kPageClasses[] = {
    {"evening", "EveningPage"},   {"buttons", "ButtonsPage"},     {"dragging", "DraggingPage"},
    {"scroll", "ScrollStripsPage"}, {"labels", "LabelsPage"},     {"particles", "ParticlesPage"},
    {"progress", "ProgressPage"}, {"render-texture", "RenderTexturePage"}, {"skeleton", "SkeletonPage"},
    {"layout", "LayoutPage"},     {"toolbar", "ToolbarPage"},     {"dialog", "DialogPage"},
    {"snapshot", "SnapshotPage"}, {"coins", "CoinsPage"},
};

class SamplesTourTest : public tp::testing::HeadlessSessionFixture {
protected:
    // The lookup is handed over as a pointer to a fixture member, so it lives as long as the test
    // that plays scripts through it.
    std::unique_ptr<eng::Application> makeApplication() override {
        setup.nodeLookup = &keys;
        return std::make_unique<SamplesApplication>();
    }

    // Null when no scene runs or the running one is not a SamplesScene, since dynamic_cast passes
    // a null pointer through.
    SamplesScene* catalogue() { return dynamic_cast<SamplesScene*>(eng::Director::instance().getRunningScene()); }
    template <class Page>
    Page* page() {
        // Null also when the page showing is of another class, so asking for the wrong page type
        // shows up as a null pointer and not as a bad cast.
        return catalogue() ? dynamic_cast<Page*>(catalogue()->page()) : nullptr;
    }
    // A written picture with more than a handful of colours (not an empty screen).
    int colourCount(const std::string& name) {
        eng::Image* image = eng::Image::createWithFile((dir / "out" / (name + ".png")).string());
        // An unread picture counts as no colours and so fails the caller's minimum.
        if (!image) return 0;
        std::vector<uint32_t> seen;
        // Every 16th pixel both ways is enough to tell a drawn page from a blank one: a 320 by 160
        // picture is read at 20 by 10 points.
        for (int y = 0; y < image->height(); y += 16) {
            for (int x = 0; x < image->width(); x += 16) {
                eng::Color4B c = image->pixelAt(x, y);
                // Red, green and blue packed into one number, for example (255, 128, 0) into
                // 0xFF8000. Alpha is left out, so pixels differing only in alpha count as one
                // colour.
                uint32_t key = uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
                if (std::find(seen.begin(), seen.end(), key) == seen.end()) seen.push_back(key);
            }
        }
        return static_cast<int>(seen.size());
    }

    SamplesNodeLookup keys;
};

TEST_F(SamplesTourTest, TheTableNamesEveryPageOnce) {
    // Fatal on purpose: the loop below indexes samplePages() by this table's length and would run
    // past its end if that list were shorter.
    ASSERT_EQ(samplePages().size(), std::size(kPageClasses));
    for (std::size_t i = 0; i < std::size(kPageClasses); ++i) {
        EXPECT_STREQ(samplePages()[i].name, kPageClasses[i].page);
    }
    struct Case { const char* name; int index; };
    // A page is found by its exact name or by its number counted from one, so "10" gives index 9
    // and "15" is past the fourteen pages. An empty name means the first page; wrong case,
    // trailing letters, zero and negative numbers give -1.
    for (Case c : {Case{"", 0}, Case{"evening", 0}, Case{"labels", 4}, Case{"1", 0}, Case{"10", 9}, Case{"14", 13}, Case{"15", -1},
                   Case{"0", -1}, Case{"-1", -1}, Case{"3x", -1}, Case{"Labels", -1}, Case{"nosuch", -1}}) {
        EXPECT_EQ(findSamplePage(c.name), c.index) << c.name;
    }
}

TEST_F(SamplesTourTest, NextVisitsEveryPageWithAPictureAndComesRoundToTheFirst) {
    std::string script;
    // Each round checks the page, lets it run for half a second, takes its picture and only then
    // turns on. After fourteen taps the catalogue must be back at the first page, which the line
    // after the loop expects.
    for (const PageClass& p : kPageClasses) {
        script += std::string("expect-scene ") + p.className + "\nwait 0.5\nshot page-" + p.page +
                  "\ntap-key samples-next\nwait 0.1\n";
    }
    script += "expect-scene EveningPage\n";
    // The message is evaluated only when the assertion fails, so failures[0] is not touched after
    // a clean run with an empty list.
    ASSERT_EQ(play(script), 0) << failures[0];
    for (const PageClass& p : kPageClasses) {
        EXPECT_GT(colourCount(std::string("page-") + p.page), 8) << p.page << ": an empty picture";
    }
    ASSERT_NE(catalogue(), nullptr);
    EXPECT_EQ(catalogue()->pageIndex(), 0);
}

TEST_F(SamplesTourTest, PreviousWrapsToTheLastPageAndTapsOnTheButtonsTurnToo) {
    // Going back from index 0 lands on index 13, which the heading shows counted from one as "14 /
    // 14".
    ASSERT_EQ(play("tap-key samples-previous\nwait 0.1\nexpect-scene CoinsPage"), 0) << failures[0];
    EXPECT_NE(catalogue()->heading().find("14 / 14"), std::string::npos) << catalogue()->heading();
    // The same point is tapped twice and turns forward each time: from the last page round to the
    // first, then on to the second.
    ASSERT_EQ(play("tap 968 740\nwait 0.1\nexpect-scene EveningPage\ntap 968 740\nwait 0.1\nexpect-scene ButtonsPage"),
              0)
        << failures[0];
    // This application's lookup is SamplesNodeLookup, which does not know the layout's key, so the
    // one command fails and play() returns 1.
    EXPECT_EQ(play("tap-key facilities005"), 1) << "other keys are the layouts'";
}

TEST_F(SamplesTourTest, EveryPageShowsItsFeature) {
    SamplesScene* scene = catalogue();
    ASSERT_NE(scene, nullptr);

    // Pages are opened by index from here on, without the buttons. After each showPage() the page
    // is fetched again through page<>(), because the earlier page is no longer the one showing.
    scene->showPage(findSamplePage("buttons"));
    ASSERT_EQ(play("tap 250 110\nwait 1\nexpect-sound button"), 0) << failures[0];
    EXPECT_EQ(page<FrameworkSampleLayer>()->clickCount("ok"), 1);

    scene->showPage(findSamplePage("dragging"));
    ASSERT_EQ(play("drag 300 430 420 520 0.5\nwait 0.2"), 0);
    // The animal must end where the drag ended, give or take one unit.
    EXPECT_TRUE(page<FrameworkSampleLayer>()->animal(0)->getPosition().fuzzyEquals({420, 520}, 1.0f));

    scene->showPage(findSamplePage("scroll"));
    ASSERT_NE(page<FrameworkSampleLayer>()->pagedStrip(), nullptr);
    EXPECT_NE(page<FrameworkSampleLayer>()->freeStrip(), nullptr);

    scene->showPage(findSamplePage("labels"));
    // The counter depends on game time, so the wait and the expected score belong together:
    // changing one means checking the other.
    ASSERT_EQ(play("wait 1.1"), 0);
    EXPECT_EQ(page<LabelsPage>()->counter()->getString(), "SCORE 2");

    scene->showPage(findSamplePage("particles"));
    ASSERT_EQ(play("wait 1"), 0);
    // The count is fixed first, because the loop after it would pass without checking anything on
    // an empty list.
    ASSERT_EQ(page<ParticlesPage>()->systems().size(), 3u) << "every property list read";
    for (eng::ParticleSystem* system : page<ParticlesPage>()->systems()) EXPECT_GT(system->getParticleCount(), 0u);

    scene->showPage(findSamplePage("progress"));
    ASSERT_EQ(play("wait 1"), 0);
    ASSERT_EQ(page<ProgressPage>()->timers().size(), 4u);
    // After one second each timer must stand between 45 and 55 percent.
    for (eng::ProgressTimer* timer : page<ProgressPage>()->timers()) EXPECT_NEAR(timer->getPercentage(), 50.0f, 5.0f);

    scene->showPage(findSamplePage("render-texture"));
    ASSERT_EQ(play("drag 400 300 600 300 0.3\nwait 0.1\nshot painted"), 0);
    EXPECT_GT(page<RenderTexturePage>()->strokes(), 2);
    eng::Image* painted = eng::Image::createWithFile((dir / "out" / "painted.png").string());
    ASSERT_NE(painted, nullptr);
    // The stroke runs along y = 300 from x = 400 to 600, so x = 500 is its middle. Script points
    // count y from the bottom and picture rows from the top, hence the flip: in a picture 768
    // high, y = 300 is row 467.
    const eng::Color4B stroke = painted->pixelAt(500, painted->height() - 1 - 300);
    EXPECT_GT(stroke.r, 150);  // the brush's magenta over the cream canvas
    EXPECT_LT(stroke.g, 100);

    scene->showPage(findSamplePage("skeleton"));
    ASSERT_NE(page<SkeletonPage>()->skeleton(), nullptr) << "the countdown skeleton is in the pack";

    scene->showPage(findSamplePage("layout"));
    ASSERT_NE(page<LayoutPage>()->popup(), nullptr);
    EXPECT_GT(page<LayoutPage>()->popup()->getSubNodeCount(), 3);
}

// The program itself: --demo opens the catalogue at a page, a bad page is a
// user error of one line.
TEST(SamplesProgramTest, DemoOpensTheCatalogueAtThePageNamed) {
    // The process id keeps test processes running side by side out of each other's files.
    const fs::path dir = fs::temp_directory_path() / ("tp_samples_program_" + std::to_string(getpid()));
    fs::create_directories(dir / "writable");
    {
        // The inner block closes the stream, so the script is fully written to disk before the
        // program reads it.
        std::ofstream script(dir / "tour.script");
        script << "expect-scene LabelsPage\ntap-key samples-next\nwait 0.1\nexpect-scene ParticlesPage\n";
    }
    // Runs the program through the shell and returns its exit code, with standard output and error
    // together in output. The arguments go in unquoted, so callers quote their own paths; each run
    // overwrites the log of the one before.
    auto run = [&](const std::string& arguments, std::string& output) {
        const fs::path log = dir / "output.txt";
        const std::string command = std::string("'") + TP_PROGRAM_PATH + "' --assets '" + TP_ASSETS_DIR +
                                    "' --writable '" + (dir / "writable").string() + "' --headless " + arguments +
                                    " >'" + log.string() + "' 2>&1";
        const int status = std::system(command.c_str());
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        output = text.str();
        // system() returns a wait status, not an exit code, so it has to be unpacked. Anything but
        // a normal exit becomes -1, which matches none of the codes expected below.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    std::string output;
    EXPECT_EQ(run("--demo labels --script '" + (dir / "tour.script").string() + "' --out '" + (dir / "out").string() +
                      "'",
                  output),
              0)
        << output;
    // The number counts from one, so 5 opens the labels page again and the same script fits.
    EXPECT_EQ(run("--demo 5 --frames 2 --script '" + (dir / "tour.script").string() + "'", output), 0) << output;
    EXPECT_EQ(run("--demo nosuch", output), 2);
    EXPECT_NE(output.find("no sample page 'nosuch' (pages: evening, buttons,"), std::string::npos) << output;
    // The checks above are all non-fatal, so this clean-up is reached even when one of them fails.
    fs::remove_all(dir);
}

}  // namespace
