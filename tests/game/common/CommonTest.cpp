/*
 * Checks the shared sound, music and advert helpers by what they send out, not by what they
 * return. The fixture puts a recording audio backend and a recording host in place of the real
 * ones, and each test calls Common and then compares the recorded calls in order. Common, QXUtils
 * and the settings are process-wide, so the fixture sets the runtime up again for a simulated
 * launch. The advert tests also follow a counter that lives across calls and picks which kind of
 * request goes out.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/common/Common.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefaults.h"
#include "host/HostSettings.h"
#include "host/QXUtils.h"
#include "host/RecordingHost.h"
#include "tests/support/RuntimeFixture.h"
#include "tests/support/TempDir.h"

namespace {

constexpr int kActionShowAds = 12;
constexpr int kActionChartboost = 31;
constexpr int kActionRewardVideo = 51;

using Call = eng::RecordingAudioBackend::Call;

}  // namespace

class CommonTest : public tp::testing::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        ASSERT_TRUE(_dir.create("tp-common"));
        configure();
    }

    // The next launch of the program.
    void relaunch() {
        // The restart must come first, because configure() then installs a new backend and points
        // the runtime at the host again. The paths under _dir stay the same, so files written
        // before the restart are found by the next launch.
        restartRuntime();
        configure();
    }

    // Keeps play and stop calls in the order they were made and drops every other kind of record,
    // so effects can't disturb a comparison.
    std::vector<std::string> music() const {
        std::vector<std::string> out;
        for (const auto& r : audio->records()) {
            if (r.call == Call::PlayMusic) out.push_back("play " + r.name);
            if (r.call == Call::StopMusic) out.push_back("stop");
        }
        return out;
    }

    std::vector<int> adRequests() const {
        std::vector<int> out;
        for (const auto& r : host.requests()) out.push_back(r.action);
        return out;
    }

    // Not replaced by relaunch(), so its requests add up over launches.
    RecordingHost host;
    // Borrowed from the AudioEngine, which owns the backend. Each configure() sets it anew, so a
    // copy taken before relaunch() must not be used afterwards.
    eng::RecordingAudioBackend* audio = nullptr;

private:
    void configure() {
        ASSERT_TRUE(eng::FileUtils::instance().setWritablePath(_dir.path() + "/writable"));
        eng::UserDefaults::instance().open(_dir.path() + "/defaults.sqlite");
        auto backend = std::make_unique<eng::RecordingAudioBackend>();
        // The raw pointer has to be taken before the move, which leaves `backend` empty.
        audio = backend.get();
        eng::AudioEngine::instance().setBackend(std::move(backend));
        QXUtils::setHost(&host);
    }

    tp::testing::TempDir _dir;
};

TEST_F(CommonTest, LoadEffectRegistersTheSharedEffectsInOrder) {
    // Registered first so that the -1 below proves loadEffect() drops earlier entries instead of
    // adding to them.
    QXUtils::addEffect("sound/left-over.mp3");
    Common::loadEffect();
    const std::vector<std::string> keys = {"button",  "camera",  "close",   "popup",   "coin",
                                           "transition", "timer", "audience", "audience2", "button2",
                                           "button3", "getlock", "star",    "win",     "fire"};
    EXPECT_EQ(QXUtils::s_effectKeyVector, keys);
    ASSERT_EQ(QXUtils::s_effectVector.size(), 15u);
    EXPECT_EQ(QXUtils::s_effectVector.front(), "sound/button.mp3");
    EXPECT_EQ(QXUtils::s_effectVector[1], "sound/camera.wav");
    EXPECT_EQ(QXUtils::s_effectVector[4], "sound/coin.wav");
    EXPECT_EQ(QXUtils::getEffectIndexByKey("left-over"), -1);
    // Loading again does not register twice.
    Common::loadEffect();
    EXPECT_EQ(QXUtils::s_effectKeyVector, keys);
}

TEST_F(CommonTest, PlayBgMusicStartsANumberOnceStopAndPlayAlwaysRestarts) {
    Common::playBgMusic(2);
    Common::playBgMusic(2);
    EXPECT_EQ(music(), (std::vector<std::string>{"play sound/background2.mp3"}));
    EXPECT_EQ(Common::getBgMusicIndex(), 2);

    Common::stopAndPlayBgMusic(2);
    Common::stopAndPlayBgMusic(2);
    // Two calls give two stop and play pairs, although number 2 was already playing.
    EXPECT_EQ(music(), (std::vector<std::string>{"play sound/background2.mp3", "stop", "play sound/background2.mp3",
                                                 "stop", "play sound/background2.mp3"}));
    Common::playBgMusic(7);
    EXPECT_EQ(music().back(), "play sound/background7.mp3");
    EXPECT_EQ(Common::getBgMusicIndex(), 7);
}

TEST_F(CommonTest, FirstPlayBgMusicOfTheProcessAlwaysStarts) {
    for (int n = 1; n <= 9; ++n) {
        // A new backend starts with no records, so music() shows this launch alone. The index is
        // back at -1, which matches no number from 1 to 9, so none is taken for already playing.
        relaunch();
        EXPECT_EQ(Common::getBgMusicIndex(), -1);
        Common::playBgMusic(n);
        EXPECT_EQ(music(), (std::vector<std::string>{"play sound/background" + std::to_string(n) + ".mp3"})) << n;
    }
}

TEST_F(CommonTest, ShowAdsSendsTheBannerWithTheSettingsUnitId) {
    HostSettings settings = HostSettings::shared();
    settings.bannerUnitId = "a0123456789abcd";
    // `settings` is a copy, so the new unit id counts only once it is stored again. It then
    // appears as the sixth of the eight comma-separated fields.
    HostSettings::setShared(settings);
    Common::showAds();
    ASSERT_EQ(host.count(), 1u);
    EXPECT_EQ(host.last()->action, kActionShowAds);
    EXPECT_EQ(host.last()->argument, "5,-2,-1,0,0,a0123456789abcd,0,0");
}

TEST_F(CommonTest, ShowChartBoostLogsAndRequestsWhateverTheFlags) {
    eng::LogCapture log;
    for (bool a : {false, true})
        for (bool b : {false, true}) Common::showChartBoost(a, b);
    EXPECT_EQ(adRequests(), (std::vector<int>(4, kActionChartboost)));
    for (const auto& r : host.requests()) EXPECT_EQ(r.argument, "");
    EXPECT_TRUE(log.contains("showChartBoost: show chart boost integration.")) << log.text();
}

TEST_F(CommonTest, HubBoundChangesAlternateVideoVideoInterstitial) {
    // The pattern has a length of three, so seven calls are two full rounds and one more video,
    // which leaves the counter at 1.
    for (int i = 0; i < 7; ++i) Common::playChartBoostAndVedio(true);
    EXPECT_EQ(adRequests(), (std::vector<int>{kActionRewardVideo, kActionRewardVideo, kActionChartboost,
                                              kActionRewardVideo, kActionRewardVideo, kActionChartboost,
                                              kActionRewardVideo}));
    EXPECT_EQ(Common::getVideoCounter(), 1);
    EXPECT_EQ(QXUtils::getLastRewardVideoLockKey(), "loading");
}

TEST_F(CommonTest, GameBoundChangeAlwaysAsksForAVideoAndLeavesTheCounter) {
    Common::playChartBoostAndVedio(true);
    Common::playChartBoostAndVedio(true);
    // These calls ask for videos without moving the counter from 2, so the next call with true is
    // the third of its round and sends kActionChartboost.
    for (int i = 0; i < 3; ++i) Common::playChartBoostAndVedio(false);
    EXPECT_EQ(Common::getVideoCounter(), 2);
    EXPECT_EQ(adRequests(), (std::vector<int>(5, kActionRewardVideo)));
    Common::playChartBoostAndVedio(true);
    EXPECT_EQ(host.last()->action, kActionChartboost);
}
