/*
 * Turns scene requests for sound effects, music and advertisements into QXUtils calls. Three
 * file-level values carry state between calls: the last music number, the video counter and a flag
 * that limits one log message. They are plain statics without locking, and resetState, handed to
 * the runtime through s_runtimeState, puts all of them back together.
 */
#include "game/common/Common.h"

#include "engine/base/Log.h"
#include "engine/base/Runtime.h"
#include "host/HostSettings.h"
#include "host/QXUtils.h"

namespace {
constexpr const char* kTag = "QXUtils";
// The tag the loading scene's reward video is requested under.
constexpr const char* kRewardVideoKey = "loading";
// Guards only the log line in showAds, so a missing id is reported once per runtime while the
// banner request still goes out each time.
bool g_loggedMissingId = false;
}  // namespace

int Common::s_bgMusicIndex = -1;
int Common::s_videoCounter = 0;
eng::RuntimeStatics Common::s_runtimeState("Common", eng::RuntimeRank::kGame + 10, &Common::resetState);

const std::vector<std::string>& Common::sharedEffectFiles() {
    static const std::vector<std::string> files = {
        "sound/button.mp3",   "sound/camera.wav",    "sound/close.mp3",   "sound/popup.mp3",
        "sound/coin.wav",     "sound/transition.mp3", "sound/timer.mp3",  "sound/audience.mp3",
        "sound/audience2.mp3", "sound/button2.mp3",  "sound/button3.mp3", "sound/getlock.mp3",
        "sound/star.mp3",     "sound/win.mp3",       "sound/fire.mp3",
    };
    return files;
}

void Common::loadEffect() {
    QXUtils::clearEffect();
    for (const std::string& file : sharedEffectFiles()) QXUtils::addEffect(file);
}

std::string Common::bgMusicFile(int n) { return "sound/background" + std::to_string(n) + ".mp3"; }

void Common::playBgMusic(int n) {
    if (n == s_bgMusicIndex) return;
    s_bgMusicIndex = n;
    QXUtils::playBackgroundMusic(bgMusicFile(n));
}

void Common::stopAndPlayBgMusic(int n) {
    stopBgMusic();
    s_bgMusicIndex = n;
    QXUtils::playBackgroundMusic(bgMusicFile(n));
}

// Leaves s_bgMusicIndex as it was. After a stop, playBgMusic with the same number returns early
// and stays silent; use stopAndPlayBgMusic to hear that track again.
void Common::stopBgMusic() { QXUtils::stopBackgroundMusic(); }

void Common::showAds() {
    const std::string& unitId = HostSettings::shared().bannerUnitId;
    if (unitId.empty() && !g_loggedMissingId) {
        // Sent anyway: the host decides what an empty id means (usually no banner).
        g_loggedMissingId = true;
        ENG_LOGD(kTag, "%s: %s", "Common::showAds", "no banner unit id in the build settings");
    }
    QXUtils::showAds(unitId, '5', -2, -1, 0, 0, QXAlignmentDesign, eng::Vec2(0.0f, 0.0f));
}

void Common::showChartBoost(bool, bool) {
    ENG_LOGD(kTag, "%s: %s", "showChartBoost", "show chart boost integration.");
    QXUtils::showChartboost();
}

// With alternate true, a counter at 0, 1, 2 becomes 1, 2, 0, and the third call requests the
// interstitial. Calls with alternate false leave the counter alone, so they don't shift that
// cycle.
void Common::playChartBoostAndVedio(bool alternate) {
    if (!alternate) {
        QXUtils::playGetFreeRewardVideo(kRewardVideoKey);
        return;
    }
    if (s_videoCounter < 2) {
        QXUtils::playGetFreeRewardVideo(kRewardVideoKey);
        ++s_videoCounter;
    } else {
        s_videoCounter = 0;
        showChartBoost(false, false);
    }
}

void Common::resetState() {
    s_bgMusicIndex = -1;
    s_videoCounter = 0;
    g_loggedMissingId = false;
}
