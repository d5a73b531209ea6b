// The samples' pages of the shared widgets, played by the headless runner
// with the desktop host behind them: the tour script opens and closes the
// popup menus, a modal dialog and the snapshot layer; the pages' events say
// what reached them; two runs of the program give the same pictures.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/main/HostedApplication.h"
#include "app/samples/DialogPage.h"
#include "app/samples/SamplePages.h"
#include "app/samples/SamplesApplication.h"
#include "app/samples/SamplesNodeLookup.h"
#include "app/samples/SamplesScene.h"
#include "app/samples/SnapshotPage.h"
#include "app/samples/ToolbarPage.h"
#include "engine/core/Director.h"
#include "host/QXUtils.h"
#include "tests/support/HeadlessSessionFixture.h"
#include "widgets/dialog/VNModalDialog.h"
#include "widgets/snapshot/VNSnapshotLayer.h"
#include "widgets/toolbar/VNPopupMenu.h"

namespace {

namespace fs = std::filesystem;
using namespace tpsamples;
using Events = std::vector<std::string>;

// Runs the samples inside HostedApplication with a journal of the requests made to the host, so
// tests can compare what a page reports in its events with what the host was asked to do.
class WidgetPagesTest : public tp::testing::HeadlessSessionFixture {
protected:
    std::unique_ptr<eng::Application> makeApplication() override {
        setup.nodeLookup = &keys;
        setup.hostJournal = &journal;
        SamplesOptions options;
        // Both the tour script and the toolbar test start on this page without turning to it
        // first.
        options.firstPage = findSamplePage("toolbar");
        auto app = std::make_unique<tpapp::HostedApplication>(std::make_unique<SamplesApplication>(options));
        // The host belongs to the application, so the journal can be joined to it only once that
        // exists. Returning the unique_ptr moves ownership, not the object, so the address stays
        // good.
        journal.setHost(&app->host());
        return app;
    }

    template <class Page>
    Page* page() {
        auto* scene = dynamic_cast<SamplesScene*>(eng::Director::instance().getRunningScene());
        return scene ? dynamic_cast<Page*>(scene->page()) : nullptr;
    }
    // The assertion ends only this helper, not the test that called it; the test goes on with the
    // failure recorded.
    void showPage(const char* name) {
        auto* scene = dynamic_cast<SamplesScene*>(eng::Director::instance().getRunningScene());
        ASSERT_NE(scene, nullptr);
        scene->showPage(findSamplePage(name));
    }
    int hostRequests(int code) const {
        int n = 0;
        // The comparison adds one for a match and zero otherwise.
        for (const platform::HostRequest& r : journal.requests()) n += r.code == code;
        return n;
    }

    // The setup holds plain pointers to this lookup and to the journal, so both are fixture
    // members and not locals of makeApplication().
    SamplesNodeLookup keys;
    tpapp::DesktopHostJournal journal;
};

TEST_F(WidgetPagesTest, TourOpensAndClosesTheMenusADialogAndASnapshot) {
    const std::string script = fixtureScript("widgets_tour.script");
    ASSERT_FALSE(script.empty()) << "script missing";
    // The guard covers a failing result that left no message, where front() on an empty list would
    // be undefined.
    ASSERT_EQ(play(script, "widgets_tour.script"), 0) << (failures.empty() ? "" : failures.front());

    // The tour has to end on the snapshot page, or this pointer is null and the events cannot be
    // read.
    SnapshotPage* snapshot = page<SnapshotPage>();
    ASSERT_NE(snapshot, nullptr);
    // The tap on the album button during the flash did nothing.
    EXPECT_EQ(snapshot->events(), (Events{"click! the picture is taken", "saved to the photo album",
                                          "the picture goes out by e-mail", "the picture is put away"}));
    EXPECT_EQ(hostRequests(kQXActionAddPictureToAlbum), 1);
    EXPECT_EQ(hostRequests(kQXActionSendEMail), 1);
    int pictures = 0;
    // Counts the files really written, next to the journal's count of requests: one picture asked
    // for must be one file in the album. A missing directory makes the iterator throw, which fails
    // the test too.
    for (const auto& entry : fs::directory_iterator(dir / "writable" / "album")) pictures += entry.is_regular_file();
    EXPECT_EQ(pictures, 1);
    EXPECT_FALSE(QXUtils::getIsBGMusicMute()) << "muted and unmuted again";
}

TEST_F(WidgetPagesTest, ToolbarPageHearsEveryButtonAndTheBackKey) {
    // The waits of 0.4 s follow the taps that open or close a menu, so the next key meets a menu
    // that has settled. The back key is expected to be heard as "home", and the second tap on
    // popup-main closes the menu again.
    ASSERT_EQ(play("tap-key popup-main\nwait 0.4\ntap-key popup-camera\ntap-key popup-music\nback\n"
                   "tap-key corner-main\nwait 0.4\ntap-key corner-more\ntap-key popup-main\nwait 0.4"),
              0)
        << failures[0];
    ToolbarPage* toolbar = page<ToolbarPage>();
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(toolbar->events(), (Events{"menu opened", "camera", "music and sounds off", "home", "corner menu opened",
                                         "more games", "menu closed"}));
    EXPECT_FALSE(toolbar->menu()->isOpened());
    EXPECT_TRUE(toolbar->cornerMenu()->isOpened());
    // The music button was tapped once here, so the mute is still on at the end, unlike in the
    // tour.
    EXPECT_TRUE(QXUtils::getIsEffectMute());
}

TEST_F(WidgetPagesTest, DialogPageKeepsTapsFromTheBearWhileThePopUpShows) {
    showPage("dialog");
    // The bear stands below the pop-up: a tap on it while the dialog shows is
    // a tap outside the pop-up.
    ASSERT_EQ(play("tap-key dialog-pop\nwait 0.6\ntap-key bear\nwait 0.7\ntap-key bear\n"
                   "tap-key dialog-grow\nwait 0.6\ntap 512 400\ntap-key dialog-ok\nwait 0.7"),
              0)
        << failures[0];
    DialogPage* dialog = page<DialogPage>();
    ASSERT_NE(dialog, nullptr);
    // Of the two taps on the bear, the first closes the pop-up and must not reach it. The tap at
    // 512, 400 during the second showing leaves no event at all, so it neither closes the dialog
    // nor counts for the bear.
    EXPECT_EQ(dialog->bearTaps(), 1);
    EXPECT_EQ(dialog->events(), (Events{"pop-up shown, popping in", "tapped outside: the pop-up closes",
                                        "the bear heard a tap (1)", "pop-up shown, growing", "ok: the pop-up closes"}));
    EXPECT_FALSE(dialog->dialog()->isVisible());
}

// The program twice over the tour: the same pictures, byte for byte.
TEST(WidgetPagesProgramTest, TwoRunsOfTheTourGiveTheSamePictures) {
    const fs::path dir = fs::temp_directory_path() / ("tp_widget_pages_" + std::to_string(getpid()));
    // Process ids come round again, and a failed run leaves its directory behind; old pictures
    // there would upset the count below.
    fs::remove_all(dir);
    const std::string script = std::string(TP_FIXTURES_DIR) + "/scripts/widgets_tour.script";
    auto run = [&](const std::string& name) {
        // Each run gets its own writable directory, so nothing the first one saves can change what
        // the second one draws.
        fs::create_directories(dir / name / "writable");
        const std::string command = std::string("'") + TP_PROGRAM_PATH + "' --assets '" + TP_ASSETS_DIR +
                                    "' --writable '" + (dir / name / "writable").string() +
                                    "' --headless --demo toolbar --script '" + script + "' --out '" +
                                    (dir / name / "out").string() + "' >'" + (dir / name / "log.txt").string() +
                                    "' 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    ASSERT_EQ(run("first"), 0) << "see " << (dir / "first" / "log.txt");
    ASSERT_EQ(run("second"), 0) << "see " << (dir / "second" / "log.txt");
    // Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty
    // string, so the loop checks that the second picture exists before comparing.
    auto bytes = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    int shots = 0;
    for (const auto& entry : fs::directory_iterator(dir / "first" / "out")) {
        if (entry.path().extension() != ".png") continue;
        ++shots;
        const fs::path other = dir / "second" / "out" / entry.path().filename();
        ASSERT_TRUE(fs::exists(other)) << other;
        // Compared as a plain truth value, so a failure prints the file name and not two whole
        // pictures.
        EXPECT_TRUE(bytes(entry.path()) == bytes(other)) << entry.path().filename() << " differs";
    }
    // The fixed number keeps the test from passing when the tour took no pictures and the loop had
    // nothing to compare.
    EXPECT_EQ(shots, 6);
    // A fatal assertion above returns before this line, which leaves the logs named in its message
    // on disk for reading.
    fs::remove_all(dir);
}

}  // namespace
