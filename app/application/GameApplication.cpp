/*
 * Starts the game, puts it to rest in the background and wakes it again. A trip to the background
 * leaves two marks: _pauseInstant in memory, which on return decides whether a new session begins,
 * and the persisted "pausetime", which outlives the process. onAddGoldInTime turns that persisted
 * moment into coins and a countdown, both at launch and on every return. It also clears the
 * pending notifications, so those scheduled on the way out stand only while the player is away.
 */
#include "app/application/GameApplication.h"

#include <cmath>

#include "app/application/GameScenes.h"

#include "app/scenes/Middle.h"
#include "app/scenes/Splash.h"
#include "app/scenes/Welcome.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/Scene.h"
#include "engine/io/UserDefaults.h"
#include "game/common/Common.h"
#include "game/common/ScreenScale.h"
#include "game/frame/PBase.h"
#include "game/gold/Gold.h"
#include "game/hub/Ground.h"
#include "host/QXUtils.h"

namespace {

constexpr const char* kTag = "QXUtils";
constexpr const char* kPauseTimeKey = "pausetime";
constexpr int kRefillPeriodSeconds = Gold::kRefillPeriodSeconds;
constexpr int kRefillAmount = Gold::kRefillAmount;
constexpr int kRefillCap = Gold::kRefillCap;

}  // namespace

GameApplication::~GameApplication() {
    // The timer is a member of this object, so its callbacks must be dropped while it still
    // exists.
    _sessionTimer.cancel();
    eng::AudioEngine::instance().shutdown();
}

bool GameApplication::applicationDidFinishLaunching() {
    eng::Director& director = eng::Director::instance();
    director.getView().setDesignResolutionSize({1024, 768}, eng::ResolutionPolicy::NoBorder);
    const eng::Size visible = director.getVisibleSize();
    // Read only after the design resolution is set, because the visible size depends on it.
    setScreenScaleFromVisibleSize(visible.width, visible.height);
    director.setAnimationInterval(1.0 / 60.0);
    // The hub's door and home button lead to the title, its admissions through the loading scene.
    Ground::setSceneRoutes({&Welcome::scene, &Middle::scene});
    // The games leave for the hub through the loading scene.
    PBase::setLoadingSceneFactory(&Middle::scene);
    registerGameScenes();
    eng::Scene* first = Splash::scene();
    if (!first) return false;
    director.runWithScene(first);
    _sessionTimer.sessionStart();
    Common::loadEffect();
    onAddGoldInTime();
    QXUtils::start();
    return true;
}

void GameApplication::applicationDidEnterBackground() {
    eng::Director& director = eng::Director::instance();
    director.stopAnimation();
    director.pause();
    QXUtils::pauseMusic();
    _pauseInstant = QXUtils::millisecond();

    // The start of the refill period now running: it began 120 s before the
    // moment its countdown will reach zero.
    const int64_t nowSeconds = _pauseInstant / 1000;
    // With 1:30 left on the countdown at second 10000, the period began at 10000 - 120 + 90 =
    // 9970.
    const int64_t periodStart = nowSeconds - kRefillPeriodSeconds +
                                (Gold::getMinuteTime() * 60 + Gold::getSecondTime());
    auto& defaults = eng::UserDefaults::instance();
    defaults.setDouble(kPauseTimeKey, static_cast<double>(periodStart));
    defaults.flush();

    const int count = Gold::getTotalGold();
    if (count <= kRefillCap - 1) {
        const int missing = kRefillCap - count;
        // Rounds up, since a last partial refill still takes a whole period: 138 coins lack 12,
        // which is 2 full refills and a rest, so 3 periods. Each period is two minutes, hence the
        // doubled count times 60, here 360 seconds.
        const int periods = missing / kRefillAmount + (missing % kRefillAmount > 0 ? 1 : 0);
        QXUtils::addLocalNotification(kMaximizedText, static_cast<float>(periods + periods) * 60.0f, false,
                                      "sound/coin.wav");
    }
    QXUtils::addLocalNotification(kMissingYouText, kCallBackDelaySeconds, false, "sound/cat.mp3");
    eng::NotificationCenter::instance().postNotification("pausegame");
}

void GameApplication::applicationWillEnterForeground() {
    eng::Director& director = eng::Director::instance();
    director.resume();
    director.startAnimation();
    QXUtils::resumeMusic();
    const int64_t away = QXUtils::millisecond() - _pauseInstant;
    if (away >= kNewSessionAwayMs) {
        Common::showChartBoost(true, false);
        _sessionTimer.sessionResume();
    } else {
        ENG_LOGD(kTag, "%s: %s %d", "applicationWillEnterForeground", "session resume less than:",
                 static_cast<int>(kNewSessionAwayMs));
    }
    onAddGoldInTime();
}

void GameApplication::onAddGoldInTime() {
    // Comes before the early returns, so a full purse or a first run clears the notifications too.
    QXUtils::clearAllLocalNotifications();
    const double pauseTime = eng::UserDefaults::instance().getDouble(kPauseTimeKey, 0.0);
    const int count = Gold::getTotalGold();
    if (count > kRefillCap - 1) return;
    // 0.0 is the default for a key never written: no trip to the background has been recorded, so
    // there is no time to pay for.
    if (pauseTime == 0.0) return;

    const double elapsed = static_cast<double>(QXUtils::millisecond() / 1000) - pauseTime;
    // Only whole periods pay. From 9970 to 10300 is 330 seconds, so 2 periods and 10 coins; the 90
    // seconds left over put the countdown at 0:30.
    const int earned = static_cast<int>(std::trunc(elapsed / kRefillPeriodSeconds)) * kRefillAmount;
    if (count + earned <= kRefillCap) {
        if (earned > 0) Gold::addGold(earned, false);
        const int64_t intoPeriod = static_cast<int64_t>(std::trunc(elapsed)) % kRefillPeriodSeconds;
        const int remaining = static_cast<int>(kRefillPeriodSeconds - intoPeriod);
        Gold::resetTimeLable(remaining / 60, remaining % 60);
        eng::NotificationCenter::instance().postNotification("timeChanged");
    } else {
        // Tops up to the cap exactly: 148 coins with 10 earned get 2.
        Gold::addGold(kRefillCap - count, false);
    }
}
