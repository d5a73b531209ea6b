// The game's trips to the background and back, and the idle coin refill, on
// the manual clock with the recording host: what is persisted, which
// notifications are scheduled, when a return is a new session.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/application/GameApplication.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "engine/io/UserDefaults.h"
#include "game/config/ConfigManager.h"
#include "game/gold/Gold.h"
#include "host/HostSettings.h"
#include "host/QXUtils.h"
#include "host/RecordingHost.h"
#include "tests/support/RuntimeFixture.h"

namespace {

// A test sets the coins and the countdown, sends GameApplication to the background, moves the
// manual clock and brings it back, then reads the outcome from three places: the stored defaults,
// Gold's minute and second, and the requests in the recording host. The numbers below are the
// action codes by which those requests are told apart. Moving the clock alone runs no timers; what
// depends on the session timer needs run(), which also drives the director. The cases work with
// refill periods of 120 s, 5 coins a period and a cap of 150.
constexpr int kClearNotifications = 49;
constexpr int kAddNotification = 50;
constexpr int kChartboost = 31;
constexpr int kMoreGameData = 21;
constexpr int kRatingCheck = 22;
constexpr int kPrepareFullScreen = 41;

// Has no behaviour of its own; its address is the key under which a callback is added and later
// removed.
struct Observer : eng::Ref {};

// Starts on a whole second, so that "now in seconds" is exact.
constexpr int64_t kStartMillis = 1'700'000'000'000;

// Puts the clock, defaults, audio, host and settings in place before it creates the application,
// and takes the application down first.
class GameApplicationTest : public tp::testing::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/tp-gameapp-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
        eng::setEngineClock(&clock);
        // A fresh folder for each test means no coins or pause time carry over from an earlier
        // one.
        ASSERT_TRUE(eng::UserDefaults::instance().open(dir + "/defaults.sqlite"));
        eng::AudioEngine::instance().setBackend(std::make_unique<eng::RecordingAudioBackend>());
        QXUtils::setHost(&host);
        HostSettings settings;
        settings.moreGamesServiceId = "TPMOREGAMES01";
        settings.storeUrl = "https://store.example.com/app/tumblepaw";
        settings.bannerUnitId = "a0123456789abcd";
        HostSettings::setShared(settings);
        app = std::make_unique<GameApplication>();
    }

    void TearDown() override {
        // The application goes before the runtime it works on; the folder with the defaults file
        // goes last.
        app.reset();
        RuntimeFixture::TearDown();
        std::filesystem::remove_all(dir);
    }

    // Writes the stored value directly and not through Gold, so a test can start from any count,
    // even one above the cap.
    void setGold(int coins) {
        eng::UserDefaults::instance().setInt("gold", coins);
    }
    int gold() { return Gold::getTotalGold(); }
    // 0.0 doubles as "no pause time stored", which the refill treats as nothing to pay.
    double pauseTime() { return eng::UserDefaults::instance().getDouble("pausetime", 0.0); }
    int64_t nowSeconds() { return clock.nowMillis() / 1000; }

    // Runs frames of 1/60 s for `seconds` (timers fire on the director's ticks).
    void run(double seconds) {
        // Adding 0.5 rounds to the nearest frame, so a product such as 1.9 * 60 that lands just
        // under 114 does not lose one.
        const int count = static_cast<int>(seconds * 60.0 + 0.5);
        for (int i = 0; i < count; ++i) {
            // The clock moves before the frame, so whatever ticks in it already sees the new time.
            clock.advance(1.0 / 60.0);
            eng::Director::instance().mainLoop(1.0f / 60.0f);
        }
    }
    // Away for `millis`, in the background.
    void away(int64_t millis) {
        app->applicationDidEnterBackground();
        clock.advanceMillis(millis);
        // Drops what leaving has sent, so that the journal holds just the requests of the return.
        host.clear();
        app->applicationWillEnterForeground();
    }
    // The arguments of the scheduled notifications, in the order they were requested.
    std::vector<std::string> notifications() {
        std::vector<std::string> out;
        for (const auto& r : host.requestsFor(kAddNotification)) out.push_back(r.argument);
        return out;
    }

    std::string dir;
    eng::ManualClock clock{kStartMillis};
    RecordingHost host;
    std::unique_ptr<GameApplication> app;
};

TEST_F(GameApplicationTest, BackgroundStoresTheStartOfTheRunningPeriodAndPausesEverything) {
    setGold(100);
    // 1:00 left of a 120 s period means that it began 60 s ago, hence the t - 60 expected below.
    Gold::resetTimeLable(1, 0);
    int pauses = 0;
    Observer observer;
    eng::NotificationCenter::instance().addObserverFunction(&observer, [&](eng::Ref*) { ++pauses; }, "pausegame");
    const int64_t t = nowSeconds();
    app->applicationDidEnterBackground();
    // The callback refers to locals of this test, so it must be gone before they are.
    eng::NotificationCenter::instance().removeAllObservers(&observer);

    EXPECT_EQ(pauseTime(), static_cast<double>(t - 60));
    // The pause instant is kept in milliseconds, while the stored pause time is in seconds.
    EXPECT_EQ(app->getPauseInstant(), clock.nowMillis());
    EXPECT_TRUE(eng::Director::instance().isPaused());
    EXPECT_FALSE(eng::Director::instance().isAnimating());
    EXPECT_EQ(pauses, 1);
}

// 100 coins, 1:00 left when leaving at T: back at T + 600 s, 660 s of refill
// time have passed: 5 periods, 25 coins, and 1:00 left of the sixth.
TEST_F(GameApplicationTest, ReturnAfterTenMinutesPaysFivePeriodsAndKeepsTheCountdownPhase) {
    setGold(100);
    Gold::resetTimeLable(1, 0);
    int timeChanged = 0;
    Observer observer;
    eng::NotificationCenter::instance().addObserverFunction(&observer, [&](eng::Ref*) { ++timeChanged; }, "timeChanged");
    away(600'000);
    eng::NotificationCenter::instance().removeAllObservers(&observer);

    EXPECT_EQ(gold(), 125);
    EXPECT_EQ(Gold::getMinuteTime(), 1);
    EXPECT_EQ(Gold::getSecondTime(), 0);
    // One announcement for the whole return, not one for each of the five periods paid.
    EXPECT_EQ(timeChanged, 1);
    EXPECT_FALSE(eng::Director::instance().isPaused());
    EXPECT_TRUE(eng::Director::instance().isAnimating());
}

TEST_F(GameApplicationTest, MaximizedNotificationCountsTheMissingPeriods) {
    // An argument is text, delay in seconds, 0 and sound, joined by bars. 604800 s is seven days,
    // and this reminder is expected at any coin count.
    const std::string missing = std::string(GameApplication::kMissingYouText) + "|604800.000000|0|sound/cat.mp3";
    struct Case { int coins; std::vector<std::string> expected; };
    // The delay is the missing coins divided by 5, rounded up, times 120 s: 143 lacks 7, so 2
    // periods and 240 s; 149 lacks 1, so still a full 120 s; 0 lacks 150, so 30 periods and 3600
    // s. At 150 and above nothing is missing and the first notification is left out.
    for (const Case& c : std::vector<Case>{
             {143, {std::string(GameApplication::kMaximizedText) + "|240.000000|0|sound/coin.wav", missing}},
             {145, {std::string(GameApplication::kMaximizedText) + "|120.000000|0|sound/coin.wav", missing}},
             {149, {std::string(GameApplication::kMaximizedText) + "|120.000000|0|sound/coin.wav", missing}},
             {0, {std::string(GameApplication::kMaximizedText) + "|3600.000000|0|sound/coin.wav", missing}},
             {150, {missing}},
             {400, {missing}},
         }) {
        setGold(c.coins);
        host.clear();
        app->applicationDidEnterBackground();
        EXPECT_EQ(notifications(), c.expected) << c.coins << " coins";
        app->applicationWillEnterForeground();
    }
}

TEST_F(GameApplicationTest, ReturnThatWouldPassTheCapStopsAtTheCapAndLeavesTheCountdown) {
    setGold(140);
    // 0:30 left puts the period's start 90 s before leaving, so 1290 s count on return: 10 whole
    // periods, and 140 + 50 is cut to 150.
    Gold::resetTimeLable(0, 30);
    app->applicationDidEnterBackground();
    Gold::resetTimeLable(1, 23);  // what a display would show; the refill must not touch it
    clock.advanceMillis(1'200'000);    // 10 periods would be 50 coins
    app->applicationWillEnterForeground();
    EXPECT_EQ(gold(), 150);
    EXPECT_EQ(Gold::getMinuteTime(), 1);
    EXPECT_EQ(Gold::getSecondTime(), 23);
}

TEST_F(GameApplicationTest, ThirtySecondsAwayMakesANewSession) {
    struct Case { int64_t awayMs; bool newSession; };
    // The limit is inclusive: 30'000 ms is a new session, one millisecond less is not.
    for (const Case& c : {Case{29'999, false}, Case{30'000, true}, Case{45'000, true}}) {
        setGold(100);
        Gold::resetTimeLable(0, 10);  // the period ends 10 s after leaving
        away(c.awayMs);
        // Checked before any frame runs, because this request is sent during the return itself;
        // the next two wait for the session timer.
        EXPECT_EQ(host.requestsFor(kChartboost).size(), c.newSession ? 1u : 0u) << c.awayMs;
        run(SessionTimer::kDelaySeconds + 0.1);
        EXPECT_EQ(host.requestsFor(kMoreGameData).size(), c.newSession ? 1u : 0u) << c.awayMs;
        EXPECT_EQ(host.requestsFor(kRatingCheck).size(), c.newSession ? 1u : 0u) << c.awayMs;
        EXPECT_TRUE(host.requestsFor(kPrepareFullScreen).empty()) << "only the launch prepares one";
        // The refill applies either way: one period has ended 10 s after leaving.
        EXPECT_EQ(gold(), 105) << c.awayMs;
    }
}

TEST_F(GameApplicationTest, NoRefillAtTheCapOrWithoutAPauseTime) {
    // An hour would be worth 30 periods, so unchanged coins show that the cap, not a short
    // absence, stops the refill.
    eng::UserDefaults::instance().setDouble("pausetime", static_cast<double>(nowSeconds() - 3600));
    for (int coins : {150, 151, 999}) {
        setGold(coins);
        host.clear();
        app->onAddGoldInTime();
        EXPECT_EQ(gold(), coins);
        // The call still clears the notifications when it has no coins to pay.
        ASSERT_EQ(host.count(), 1u);
        EXPECT_EQ(host.requests()[0].action, kClearNotifications);
    }
    eng::UserDefaults::instance().setDouble("pausetime", 0.0);
    setGold(10);
    Gold::resetTimeLable(1, 7);
    app->onAddGoldInTime();
    EXPECT_EQ(gold(), 10);
    EXPECT_EQ(Gold::getMinuteTime(), 1);
    EXPECT_EQ(Gold::getSecondTime(), 7);
}

TEST_F(GameApplicationTest, EveryReturnClearsNotificationsBeforeTheRefill) {
    setGold(100);
    // 600 s is past the 30 s limit, so the return counts as a new session and the interstitial
    // request comes first.
    away(600'000);
    std::vector<int> actions;
    for (const auto& r : host.requests()) actions.push_back(r.action);
    ASSERT_FALSE(actions.empty());
    EXPECT_EQ(actions, (std::vector<int>{kChartboost, kClearNotifications}))
        << "the interstitial, then the clearing; the refill itself sends nothing";
}

TEST_F(GameApplicationTest, SessionStartAsksForTheSessionServicesOnceAndClearsTheFirstRunFlag) {
    app->getSessionTimer().sessionStart();
    // 114 frames stay short of the delay; the 12 frames that follow bring the total to 2.1 s and
    // pass it.
    run(1.9);
    EXPECT_EQ(host.count(), 0u);
    run(0.2);
    std::vector<int> actions;
    for (const auto& r : host.requests()) actions.push_back(r.action);
    EXPECT_EQ(actions, (std::vector<int>{kMoreGameData, kRatingCheck, kPrepareFullScreen}));
    EXPECT_EQ(host.requestsFor(kMoreGameData)[0].argument, ",1,TPMOREGAMES01");
    EXPECT_EQ(host.requestsFor(kRatingCheck)[0].argument,
              std::string(",") + SessionTimer::kRatingMessage + ",https://store.example.com/app/tumblepaw,0");
    EXPECT_EQ(host.requestsFor(kPrepareFullScreen)[0].argument, "a0123456789abcd");
    // The fallback is true, so false can only come from a stored value.
    EXPECT_FALSE(eng::UserDefaults::instance().getBool("isFirstRunAfterInstall", true));
    run(5);
    EXPECT_EQ(host.count(), 3u) << "the timer fires once";
}

}  // namespace
