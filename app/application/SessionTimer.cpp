/*
 * Schedules two one-shot callbacks on the director's scheduler and makes the session's host
 * requests when they fire. Launch and resume share requestSessionServices; only the launch
 * callback goes on to the advertisement and the first-run flag.
 */
#include "app/application/SessionTimer.h"

#include "engine/core/Director.h"
#include "engine/io/UserDefaults.h"
#include "host/HostSettings.h"
#include "host/QXUtils.h"

void SessionTimer::sessionStart() {
    // Interval 0 and repeat 0 with a delay give a single call after kDelaySeconds.
    eng::Director::instance().getScheduler().schedule(this, &SessionTimer::onSessionStartTimer, 0.0f, 0,
                                                      kDelaySeconds, false);
}

void SessionTimer::sessionResume() {
    eng::Director::instance().getScheduler().schedule(this, &SessionTimer::onSessionResumeTimer, 0.0f, 0,
                                                      kDelaySeconds, false);
}

void SessionTimer::cancel() {
    // Both callbacks are dropped because either may be waiting when the owner goes away.
    eng::Scheduler& scheduler = eng::Director::instance().getScheduler();
    scheduler.unschedule(this, &SessionTimer::onSessionStartTimer);
    scheduler.unschedule(this, &SessionTimer::onSessionResumeTimer);
}

void SessionTimer::requestSessionServices() {
    const HostSettings& settings = HostSettings::shared();
    QXUtils::updateMoreGameData("", true, settings.moreGamesServiceId);
    QXUtils::checkRatingOnStartup("", kRatingMessage, settings.storeUrl, false);
}

void SessionTimer::onSessionStartTimer(float) {
    requestSessionServices();
    QXUtils::prepareAdsFullScreen(HostSettings::shared().bannerUnitId);
    auto& defaults = eng::UserDefaults::instance();
    // A missing key reads as true, so a fresh installation enters here once; the flush stores
    // false for later launches.
    if (defaults.getBool("isFirstRunAfterInstall", true)) {
        defaults.setBool("isFirstRunAfterInstall", false);
        defaults.flush();
    }
}

void SessionTimer::onSessionResumeTimer(float) { requestSessionServices(); }
