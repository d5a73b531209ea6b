// Every runner command against the samples catalogue at its evening page, in
// process: a headless GL context, the manual clock and the recording audio
// backend, as the headless program uses them.
#include "platform/headless/HeadlessShell.h"

#include "app/samples/EveningPage.h"
#include "app/samples/SamplePages.h"
#include "app/samples/SamplesApplication.h"
#include "app/samples/SamplesScene.h"

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefaults.h"
#include "engine/render/nodes/Sprite.h"
#include "platform/gl/EglHeadlessContext.h"
#include "platform/runner/ScriptRunner.h"
#include "tests/support/HeadlessSessionFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace platform;

// A test plays short scripts one after another on a single session and, between them, reads the
// evening page, the application's counters, the director and the clock. Nothing is reset between
// two calls of play, so a finger left down, a paused application or a changed scale carries over
// into the next script. The return value is the number of failed checks, and their texts are in
// failures.
class SamplesCommandsTest : public tp::testing::HeadlessSessionFixture {
protected:
    std::unique_ptr<eng::Application> makeApplication() override {
        tpsamples::SamplesOptions options;
        options.firstPage = tpsamples::findSamplePage("evening");
        auto app = std::make_unique<tpsamples::SamplesApplication>(options);
        // Ownership goes to the caller; this plain pointer is kept for reading the counters and is
        // valid as long as the session keeps the application.
        samplesApp = app.get();
        return app;
    }

    // Gives the scripts a fixed name and hides the base version, which is why that one is called
    // by its full name.
    int play(const std::string& script) { return HeadlessSessionFixture::play(script, "demo.script"); }

    // Null when the catalogue is not running or shows another page.
    tpsamples::EveningPage* layer() {
        auto* scene = dynamic_cast<tpsamples::SamplesScene*>(eng::Director::instance().getRunningScene());
        return scene ? dynamic_cast<tpsamples::EveningPage*>(scene->page()) : nullptr;
    }

    tpsamples::SamplesApplication* samplesApp = nullptr;
};

TEST_F(SamplesCommandsTest, TimeRunsOnTheVirtualClockOnly) {
    int64_t start = clock.nowMillis();
    uint64_t frames = eng::Director::instance().getTotalFrames();
    ASSERT_EQ(play("wait 1\nframes 30\nadvance-clock 3600"), 0);
    // wait 1 is 60 frames and frames 30 adds 30. advance-clock adds none: it moves the time by
    // 3600 s without a tick, so the clock shows 1500 ms of frames plus 3'600'000 ms.
    EXPECT_EQ(eng::Director::instance().getTotalFrames() - frames, 90u);
    EXPECT_EQ(clock.nowMillis() - start, 1500 + 3'600'000);
}

TEST_F(SamplesCommandsTest, TouchesReachThePageInDesignPoints) {
    ASSERT_EQ(play("drag 100 100 300 200 0.5\nexpect-sound button"), 0) << failures[0];
    EXPECT_TRUE(layer()->paw()->getPosition().fuzzyEquals({300, 200}, 0.01f));

    // Finger 4 stays down at the end of this script and is lifted by the next one.
    ASSERT_EQ(play("touch-down 4 50 60\ntouch-move 4 70 80\nframes 1"), 0);
    EXPECT_TRUE(layer()->paw()->getPosition().fuzzyEquals({70, 80}, 0.01f));
    // The single failure is the second expect-sound, as the lift played the sound once.
    ASSERT_EQ(play("touch-up 4 70 80\nexpect-sound button\nexpect-sound button"), 1)
        << "one lift, one sound";

    float before = layer()->carousel()->getScaleX();
    // With one number after the centre the pinch is a scale factor, here 2 over 0.5 s. With two,
    // as below, they are the finger distances at start and end: 150 / 300 halves the scale and
    // brings it back to where it was.
    ASSERT_EQ(play("pinch 400 330 2 0.5"), 0);
    EXPECT_NEAR(layer()->carousel()->getScaleX(), before * 2.0f, 1e-3f);
    ASSERT_EQ(play("pinch 400 330 300 150 0.25"), 0);
    EXPECT_NEAR(layer()->carousel()->getScaleX(), before, 1e-3f);
}

TEST_F(SamplesCommandsTest, KeysAndBackgroundReachTheApplication) {
    ASSERT_EQ(play("back\nback\nmenu\nmenu"), 0);  // the menu key pauses the carousel, then resumes it
    EXPECT_EQ(layer()->backPresses(), 2);
    EXPECT_EQ(layer()->menuPresses(), 2);
    // Lets the carousel turn a little, so that the angle saved below is not zero and a standstill
    // can be told from no movement at all.
    ASSERT_EQ(play("wait 0.1"), 0);

    ASSERT_EQ(play("background"), 0);
    EXPECT_EQ(samplesApp->backgroundCount(), 1);
    EXPECT_FALSE(eng::Director::instance().isAnimating());
    EXPECT_FALSE(eng::AudioEngine::instance().isBackgroundMusicPlaying());
    float angle = layer()->carousel()->getRotation();
    EXPECT_NE(angle, 0.0f);
    // Both kinds of passing time are tried: frames that are waited for and a jump of the clock.
    ASSERT_EQ(play("wait 1\nadvance-clock 120"), 0);
    EXPECT_FLOAT_EQ(layer()->carousel()->getRotation(), angle) << "nothing ticks in the background";
    ASSERT_EQ(play("foreground\nwait 0.5"), 0);
    EXPECT_EQ(samplesApp->foregroundCount(), 1);
    EXPECT_TRUE(eng::AudioEngine::instance().isBackgroundMusicPlaying());
    EXPECT_NE(layer()->carousel()->getRotation(), angle);
}

TEST_F(SamplesCommandsTest, OnlyChangesOfBackgroundAndForegroundReachTheApplication) {
    ASSERT_EQ(play("foreground"), 0);
    EXPECT_EQ(samplesApp->foregroundCount(), 0) << "the program starts in the foreground";
    EXPECT_TRUE(eng::Director::instance().isAnimating());
    // The second background finds the application already there and is not passed on, so the count
    // stays at 1.
    ASSERT_EQ(play("background\nbackground\nwait 0.5"), 0);
    EXPECT_EQ(samplesApp->backgroundCount(), 1);
    // Three of these four are changes: foreground, background, foreground. The totals become 2 and
    // 2.
    ASSERT_EQ(play("foreground\nforeground\nbackground\nforeground"), 0);
    EXPECT_EQ(samplesApp->foregroundCount(), 2);
    EXPECT_EQ(samplesApp->backgroundCount(), 2);
    EXPECT_TRUE(eng::Director::instance().isAnimating());
}

TEST_F(SamplesCommandsTest, ExpectationsOnTheCatalogue) {
    struct Case { const char* script; const char* failure; };
    // An empty failure text means that the script must pass. The cases share one session, so their
    // order matters: the coin case names button because of the tap in the case before it.
    for (Case c : {Case{"expect-scene SamplesScene", ""}, Case{"expect-scene EveningPage", ""},
                   Case{"expect-scene Hub", "expected scene Hub, saw SamplesScene, EveningPage, QXLayer"},
                   Case{"tap 10 10\nexpect-sound button", ""},
                   Case{"expect-sound coin", "expected effect coin, saw button"},
                   Case{"tap-key facilities005", "this program has no layout-key registry"},
                   Case{"expect-node facilities005 visible", "no layout-key registry"},
                   Case{"expect-host 16", "this program has no host journal"},
                   Case{"expect-default gold 150", "expected gold = 150, saw no value"}}) {
        int failed = play(c.script);
        if (!*c.failure) {
            EXPECT_EQ(failed, 0) << c.script << ": " << (failures.empty() ? "" : failures[0]);
        } else {
            ASSERT_EQ(failed, 1) << c.script;
            // Looks for part of the message, so the runner may put the script's name and line
            // around it.
            EXPECT_NE(failures[0].find(c.failure), std::string::npos) << failures[0];
        }
    }
    // The last case failed for want of a value; with one stored the same check passes.
    eng::UserDefaults::instance().setInt("gold", 150);
    EXPECT_EQ(play("expect-default gold 150"), 0);
}

TEST_F(SamplesCommandsTest, BackgroundCommitsTheUserDefaults) {
    eng::UserDefaults::instance().setInt("playTime", 42);  // no flush of its own
    ASSERT_EQ(play("background"), 0);
    // A second reader on the same file sees what has been committed, not what the first instance
    // still holds in memory.
    eng::UserDefaults reader;
    ASSERT_TRUE(reader.open(eng::UserDefaults::instance().path()));
    EXPECT_EQ(reader.getInt("playTime", 0), 42);
}

TEST_F(SamplesCommandsTest, ShotsAreThePictureOfThePage) {
    ASSERT_EQ(play("wait 0.5\nshot demo"), 0);
    std::filesystem::path png = dir / "out" / "demo.png";
    ASSERT_TRUE(std::filesystem::exists(png));
    // The existence of the file alone would also accept a blank frame, which compresses to very
    // little.
    EXPECT_GT(std::filesystem::file_size(png), 10'000u) << "a real picture, not an empty one";
    std::ifstream log(dir / "out" / "run.log");
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_NE(text.str().find("2 shot demo -> ok"), std::string::npos) << text.str();
}

}  // namespace
