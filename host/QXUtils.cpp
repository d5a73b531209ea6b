// The host action channel: the three send forms, the native entry points,
// the callback handling and the wrappers of the action table.
#include "host/QXUtils.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Boxed.h"
#include "engine/base/LiveCounts.h"
#include "engine/base/Log.h"
#include "engine/base/Runtime.h"
#include "engine/base/Numeric.h"
#include "engine/io/UserDefaults.h"
#include "host/Host.h"
#include "host/QXEngineLink.h"
#include "host/QXUtilsTimer.h"

namespace {

const char* kTag = "QXUtils";

// Borrowed, not owned: whoever installs a host must take it out with setHost() before destroying
// it.
Host* g_host = nullptr;

// The single receiver of host callbacks. Retained while it is the receiver:
// the host may answer long after the object's scene has gone.
eng::RefPtr<eng::Ref> last_callback_target;
// Set together with the target. A callback is delivered only when both are present, and the
// selector must be a member of the target's own class.
SEL_QXCallback last_callback_selector = nullptr;

// Tag and action of the latest callback that got as far as being stored. They keep their values
// after delivery, so only qx_callback_value tells whether something is waiting.
int qx_callback_tag = 0;
int qx_callback_action = 0;
// The latest callback's value until it is delivered or dropped.
std::optional<std::string> qx_callback_value;
// Created on first need and kept for the life of the process.
QXUtilsTimer* qx_callback_timer = nullptr;

// Requests counted since the last one that reached the show call. Startup, resume and the play
// button all share this count.
int g_chartboostCounter = 0;

std::string boolText(bool flag) { return flag ? "1" : "0"; }

// Empty parts keep their place, so "a", "" and "c" with '|' give "a||c". Nothing is escaped: a
// separator inside a part reads as an extra field on the other side.
std::string joined(std::initializer_list<std::string> parts, char separator) {
    std::string out;
    bool first = true;
    for (const std::string& p : parts) {
        if (!first) out += separator;
        out += p;
        first = false;
    }
    return out;
}

}  // namespace

bool QXUtils::s_adsDisabled = false;
std::string QXUtils::s_lastWatchGetFreeLockKey;
std::map<std::string, bool> QXUtils::s_getFreeUnlockedMap;
std::string QXUtils::s_deviceType;
std::string QXUtils::s_platformStoreName;

// Returns the host that was installed, so a caller can put it back afterwards. The receiver and a
// waiting value are left as they are.
Host* QXUtils::setHost(Host* host) {
    Host* previous = g_host;
    g_host = host;
    return previous;
}

Host* QXUtils::getHost() { return g_host; }

// ---- send forms -------------------------------------------------------------

void QXUtils::callaction_void(int action, const char* argument) {
    // Catches this one action even when it is sent directly. The other advertisement requests that
    // the switch stops are checked in their wrappers, while hiding and removing ads still go
    // through.
    if (s_adsDisabled && action == kQXActionShowChartboost) return;
    ENG_LOGD(kTag, "%s: %s %d", "callaction_void", "actiontype", action);
    if (!g_host) return;
    g_host->actionVoid(action, argument ? argument : "");
}

void QXUtils::callaction_void_callback(int action, int tag, const char* argument, eng::Ref* target,
                                       SEL_QXCallback selector) {
    ENG_LOGD(kTag, "%s: %s %d", "callaction_void_callback", "actiontype", action);
    // The receiver is replaced before the host is called, so a host that answers inside the call
    // already finds the new one. There is only one: an answer still due from an earlier request
    // goes to the latest receiver, with the earlier request's tag.
    last_callback_target.reset(target);
    last_callback_selector = selector;
    if (!g_host) return;
    g_host->actionVoidCallback(action, tag, argument ? argument : "");
}

std::string QXUtils::callaction_retstr(int action, const char* argument) {
    // Without a host the answer is empty, and each wrapper decides what that means:
    // isNetworkAvailable() gives false, but isMoreGameEnabled() gives true.
    if (!g_host) return {};
    return g_host->actionRetString(action, argument ? argument : "");
}

// ---- native side ------------------------------------------------------------

void QXUtils::nativeCallback(int tag, const char* value, int action) {
    if (!value) {
        ENG_LOGW(kTag, "%s: %s %d", "nativeCallback", "null value from the host, read as empty; action", action);
        value = "";
    }
    // Decided by the tag alone, whatever the action. It returns before the stored callback is
    // touched, so a value waiting for delivery survives the purge.
    if (tag == kQXCallbackTagPurgeTextures) {
        qxlink::purgeUnusedTextures();
        return;
    }
    std::string text(value);
    // The limit counts bytes, and a value of exactly that length passes whole.
    if (text.size() > kMaxCallbackValue) {
        ENG_LOGW(kTag, "%s: %s %d", "nativeCallback", "value too long, cut; action", action);
        text.resize(kMaxCallbackValue);
    }
    if (action == kQXActionPostNotification) {
        // Only the first comma splits: "score,1,2" posts "score" with the text "1,2". Both "score"
        // and ",1" post nothing. This path also leaves a waiting callback alone.
        std::size_t comma = text.find(',');
        if (comma == std::string::npos || comma == 0) {
            ENG_LOGD(kTag, "%s: %s", "nativeCallback", "notification value without a name, nothing posted");
            return;
        }
        qxlink::postNotification(text.substr(0, comma), eng::BoxedString::create(text.substr(comma + 1)));
        return;
    }

    // One slot holds the callback, so a second one arriving before delivery overwrites the first
    // and the receiver gets only the later value.
    qx_callback_tag = tag;
    qx_callback_action = action;
    qx_callback_value = std::move(text);
    // Native handling goes first and is final: when it returns true the value is dropped and the
    // receiver never hears of that action.
    if (handleActionCallback()) {
        qx_callback_value.reset();
        return;
    }
    if (last_callback_target && last_callback_selector) {
        // The receiver is not called from here. The value stays in its slot until
        // deliverPendingCallback() takes it.
        if (!qx_callback_timer) qx_callback_timer = new QXUtilsTimer();
        qx_callback_timer->start();
    } else {
        // Nobody listens: the callback ends with its native handling.
        qx_callback_value.reset();
    }
}

std::string QXUtils::nativeActionRetString(int) { return {}; }

// Works on the stored tag and action, so nativeCallback() must set them first. True means the
// callback is used up; false leaves it for the receiver.
bool QXUtils::handleActionCallback() {
    switch (qx_callback_action) {
        case kQXActionQuitPrompt:
            qxlink::endMainLoop();
            return true;
        case kQXActionRewardVideoCompleted:
            // The unlock is recorded before the notification is posted, because posting is
            // synchronous and an observer may ask isGetFreeUnlocked() at once. With an empty key
            // nothing is unlocked, but the notification still goes out with the tag.
            if (!s_lastWatchGetFreeLockKey.empty()) setGetFreeUnlocked(s_lastWatchGetFreeLockKey, true);
            qxlink::postNotification("vnAdColonyNotif", eng::BoxedInt::create(qx_callback_tag));
            return true;
        // Pairs with the closed case below, which resumes both music and effects. A host that
        // reports only the opening leaves the sound paused.
        case kQXActionFullScreenOpened:
            eng::AudioEngine::instance().pauseBackgroundMusic();
            eng::AudioEngine::instance().pauseAllEffects();
            return true;
        case kQXActionFullScreenClosed:
            eng::AudioEngine::instance().resumeBackgroundMusic();
            eng::AudioEngine::instance().resumeAllEffects();
            qxlink::postNotification("vnGetFreeClosedNotif", nullptr);
            return true;
        case kQXActionAudioMayResume:
            // In this mode sound comes back by setting volumes instead of resuming. Each channel
            // is checked on its own, so one the player has muted stays silent; music returns to
            // its saved volume and effects to full.
            if (s_volume0Mute) {
                if (!getIsBGMusicMute()) eng::AudioEngine::instance().setBackgroundMusicVolume(s_bgMusicVolume);
                if (!getIsEffectMute()) eng::AudioEngine::instance().setEffectsVolume(1.0f);
            } else {
                eng::AudioEngine::instance().resumeBackgroundMusic();
                eng::AudioEngine::instance().resumeAllEffects();
            }
            return true;
        default:
            return false;
    }
}

eng::Ref* QXUtils::getCallbackTarget() { return last_callback_target.get(); }

bool QXUtils::hasPendingCallback() { return qx_callback_value.has_value(); }

void QXUtils::deliverPendingCallback() {
    // A call with nothing waiting does nothing, so a repeated call cannot deliver the same value
    // twice.
    if (!qx_callback_value) return;
    // Moved out first: the receiver may send again, and a synchronous host
    // could answer into a fresh value while this one is still being read.
    std::string value = std::move(*qx_callback_value);
    qx_callback_value.reset();
    eng::RefPtr<eng::Ref> target = last_callback_target;  // alive through the call
    // Copied like the target, because a receiver that sends a new request overwrites both globals
    // during the call. Neither is cleared afterwards, so a host that answers one request several
    // times reaches the same receiver each time.
    SEL_QXCallback selector = last_callback_selector;
    // The text belongs to the local string and ends with this function; a receiver that needs it
    // longer must copy it.
    if (target && selector) (target.get()->*selector)(qx_callback_tag, value.c_str());
}

namespace {

// Each run starts with no host, no receiver, no pending value, the reward-video
// state and the ads switch cleared and the Chartboost count at zero.
void resetChannel() {
    g_host = nullptr;
    last_callback_target.reset();
    last_callback_selector = nullptr;
    qx_callback_tag = 0;
    qx_callback_action = 0;
    qx_callback_value.reset();
    QXUtils::s_adsDisabled = false;
    QXUtils::s_lastWatchGetFreeLockKey.clear();
    QXUtils::s_getFreeUnlockedMap.clear();
    g_chartboostCounter = 0;
}

eng::RuntimeStatics g_channelState("QXUtils channel", eng::RuntimeRank::kHost + 10, &resetChannel);

// The receiver keeps whatever it is alive: one left by a scene that has gone keeps that scene.
eng::LiveCounter g_receivers("host receivers", eng::RuntimeRank::kHost + 1,
                             [] { return QXUtils::getCallbackTarget() ? 1LL : 0LL; });

}  // namespace

// ---- action table -----------------------------------------------------------

void QXUtils::openURL(const std::string& url) { callaction_void(kQXActionOpenURL, url); }

// Always sends four fields. Without an attachment the argument simply ends in the separator, as in
// "to|subject|body|".
void QXUtils::sendEMail(const std::string& to, const std::string& subject, const std::string& body,
                        const std::string& attachmentPath) {
    callaction_void(kQXActionSendEMail, joined({to, subject, body, attachmentPath}, '|'));
}

void QXUtils::showMessageYesNo(const std::string& message, int tag, eng::Ref* target, SEL_QXCallback selector) {
    callaction_void_callback(kQXActionShowMessageYesNo, tag, message, target, selector);
}

// Passing null clears the current receiver as well. If a yes/no question is still open, its answer
// then finds nobody and is dropped.
void QXUtils::showMessage(const std::string& message) {
    callaction_void_callback(kQXActionShowMessage, -1, message, nullptr, nullptr);
}

void QXUtils::facebookUploadPhoto(const std::string& photoPath, const std::string& message,
                                  const std::string& appId) {
    _facebookUploadPhoto(photoPath, message, appId);
}

// The wire order differs from the parameter order: the app id comes first, then the path, then the
// message.
void QXUtils::_facebookUploadPhoto(const std::string& photoPath, const std::string& message,
                                   const std::string& appId) {
    callaction_void(kQXActionFacebookUploadPhoto, joined({appId, photoPath, message}, '|'));
}

void QXUtils::showAds(const std::string& unitId, char type, int x, int y, int width, int height,
                      QXAlignment alignment, eng::Vec2 offset) {
    if (s_adsDisabled) return;
    // Negative positions are placement codes for the host and pass unchanged.
    int px = x >= 0 ? design2RuntimeX(static_cast<float>(x), alignment) : x;
    // Zero is a real position and is converted, while -1 reaches the host as -1.
    int py = y >= 0 ? design2RuntimeY(static_cast<float>(y), alignment) : y;
    // Only positive sizes are scaled; zero and negative ones go out as given.
    int pw = width > 0 ? design2RuntimeW(static_cast<float>(width)) : width;
    int ph = height > 0 ? design2RuntimeH(static_cast<float>(height)) : height;
    // The offset loses its fraction before scaling, so 10.9 counts as 10 and -10.9 as -10. Unlike
    // the position, a negative offset is a distance and is converted too.
    int ox = design2RuntimeW(static_cast<float>(static_cast<int>(offset.x)));
    int oy = design2RuntimeH(static_cast<float>(static_cast<int>(offset.y)));
    char buffer[255];
    // Type '0' at -1, -1 with no size starts the argument with "0,-1,-1,0,0,", followed by the
    // unit id and the two offsets.
    std::snprintf(buffer, sizeof buffer, "%c,%d,%d,%d,%d,%s,%d,%d", type, px, py, pw, ph, unitId.c_str(), ox, oy);
    callaction_void(kQXActionShowAds, buffer);
}

void QXUtils::hideAds() { callaction_void(kQXActionHideAds, ""); }

void QXUtils::showMoreGameButton(int x, int y, int width, int height, const std::string& text1,
                                 const std::string& text2, QXAlignment alignment, char type) {
    int px = x >= 0 ? design2RuntimeX(static_cast<float>(x), alignment) : x;
    int py = y >= 0 ? design2RuntimeY(static_cast<float>(y), alignment) : y;
    // Scaled whatever their sign, unlike the sizes in showAds(), so no special values can be
    // passed here.
    int pw = design2RuntimeW(static_cast<float>(width));
    int ph = design2RuntimeH(static_cast<float>(height));
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%d,%d,%d,%d,%c", px, py, pw, ph, type);
    // The texts are appended outside the buffer, which holds only numbers and the type character,
    // so their length is not bound by its size.
    callaction_void(kQXActionShowMoreGameButton, std::string(buffer) + "," + text1 + "," + text2);
}

void QXUtils::hideMoreGameButton() { callaction_void(kQXActionHideMoreGameButton, ""); }

void QXUtils::updateMoreGameData(const std::string& text, bool flag, const std::string& serviceId) {
    callaction_void(kQXActionUpdateMoreGameData, joined({text, boolText(flag), serviceId}, ','));
}

void QXUtils::checkRatingOnStartup(const std::string& title, const std::string& message,
                                   const std::string& storeUrl, bool flag) {
    callaction_void(kQXActionCheckRatingOnStartup, joined({title, message, storeUrl, boolText(flag)}, ','));
}

void QXUtils::promptForRating(const std::string& title, const std::string& message, const std::string& storeUrl,
                              bool flag) {
    callaction_void(kQXActionPromptForRating, joined({title, message, storeUrl, boolText(flag)}, ','));
}

void QXUtils::setMoreGameFolder(const std::string& path) { callaction_void(kQXActionSetMoreGameFolder, path); }

void QXUtils::showMoreGameDialog(const std::string& serviceId, const std::string& storeSearchUrl) {
    callaction_void(kQXActionShowMoreGameDialog, joined({serviceId, storeSearchUrl}, ','));
}

void QXUtils::showAwardDialog(const std::string& a, const std::string& b) {
    callaction_void(kQXActionShowAwardDialog, joined({a, b}, '|'));
}

// The unnamed float is not sent. The flags go out as f1 to f5 in a row, so a path "p" with f1 and
// f5 set and no extra gives "p|1|0|0|0|1|".
void QXUtils::showARCamera(int tag, const std::string& framePicturePath, bool f1, bool f2, bool f3, bool f4,
                           eng::Ref* target, SEL_QXCallback selector, float, bool f5, const std::string& extra) {
    callaction_void_callback(kQXActionShowARCamera, tag,
                             joined({framePicturePath, boolText(f1), boolText(f2), boolText(f3), boolText(f4),
                                     boolText(f5), extra},
                                    '|'),
                             target, selector);
}

void QXUtils::showChartboost(int location) {
    if (s_adsDisabled) return;
    callaction_void(kQXActionShowChartboost, std::to_string(location));
}

// Sends an empty argument, which names no location, whereas the overload above sends a number such
// as "2".
void QXUtils::showChartboost() {
    if (s_adsDisabled) return;
    callaction_void(kQXActionShowChartboost, "");
}

// Only the first character counts, so a longer answer beginning with '1' is also true and an empty
// one is false.
bool QXUtils::backPressed() {
    std::string answer = callaction_retstr(kQXActionBackPressed, "");
    return !answer.empty() && answer[0] == '1';
}

std::string QXUtils::getDeviceType() {
    // Only a non-empty answer is kept. Asking before a host is installed therefore does no harm:
    // the next call asks again.
    if (s_deviceType.empty()) s_deviceType = callaction_retstr(kQXActionGetDeviceType, "");
    return s_deviceType;
}

void QXUtils::removeAds() { callaction_void(kQXActionRemoveAds, ""); }

// Needs exactly "Y". The answers use two conventions, and isGetFreeRewardVideoReady() compares
// with "1", so a host must use the right one for each action.
bool QXUtils::isAdsVisible() { return callaction_retstr(kQXActionIsAdsVisible, "") == "Y"; }

bool QXUtils::isAdsReallyVisible() { return callaction_retstr(kQXActionIsAdsReallyVisible, "") == "Y"; }

std::string QXUtils::getTemporaryFolderPath() { return callaction_retstr(kQXActionGetTemporaryFolder, ""); }

void QXUtils::prepareAdsFullScreen(const std::string& unitId) {
    if (s_adsDisabled) return;
    callaction_void(kQXActionPrepareAdsFullScreen, unitId);
}

void QXUtils::showAdsFullScreen() {
    if (s_adsDisabled) return;
    callaction_void(kQXActionShowAdsFullScreen, "");
}

// The list must end with a null pointer and hold nothing but C strings, since the loop reads until
// it meets the null. A call with "play", "3" and nullptr sends "play,3". A null event is read as
// an empty name.
void QXUtils::umengEvent(const char* event, ...) {
    std::string argument = event ? event : "";
    va_list values;
    va_start(values, event);
    while (const char* value = va_arg(values, const char*)) {
        argument += ",";
        argument += value;
    }
    va_end(values);
    callaction_void(kQXActionUmengEvent, argument);
}

void QXUtils::umengEvent0(const std::string& event) { callaction_void(kQXActionUmengEvent, event); }

void QXUtils::umengEvent1(const std::string& event, const std::string& value) {
    callaction_void(kQXActionUmengEvent, event + "," + value);
}

// Floats are written with six decimals and the flag as one character: 0.5, 1, 2, true, 3 becomes
// "0.500000,1.000000,2.000000,1,3.000000".
void QXUtils::talkingStartRecord(float a, float b, float c, bool flag, float e, int tag, eng::Ref* target,
                                 SEL_QXCallback selector) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "%f,%f,%f,%c,%f", a, b, c, flag ? '1' : '0', e);
    callaction_void_callback(kQXActionTalkingStartRecord, tag, buffer, target, selector);
}

void QXUtils::talkingStopRecord() { callaction_void(kQXActionTalkingStopRecord, ""); }

void QXUtils::talkingStartPlayLast(float pitch, int tag, eng::Ref* target, SEL_QXCallback selector) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%f", pitch);
    callaction_void_callback(kQXActionTalkingStartPlayLast, tag, buffer, target, selector);
}

void QXUtils::talkingStopPlaying(bool flag) { callaction_void(kQXActionTalkingStopPlaying, boolText(flag)); }

void QXUtils::clearAllLocalNotifications() { callaction_void(kQXActionClearLocalNotifications, ""); }

// A message "Hi" in 60 seconds with the flag off and no extra is sent as "Hi|60.000000|0|".
void QXUtils::addLocalNotification(const std::string& message, float delaySeconds, bool flag,
                                   const std::string& extra) {
    char delay[64];
    std::snprintf(delay, sizeof delay, "%f", delaySeconds);
    callaction_void(kQXActionAddLocalNotification, joined({message, delay, boolText(flag), extra}, '|'));
}

void QXUtils::playGetFreeRewardVideo(const std::string& key) {
    // Stored before the send, so that it is in place even if the host reports completion inside
    // the call. Only the latest key is remembered, so starting another video replaces it.
    s_lastWatchGetFreeLockKey = key;
    callaction_void(kQXActionPlayRewardVideo, "");
}

void QXUtils::adColonyPlayVideo(int) { playGetFreeRewardVideo(""); }

bool QXUtils::isGetFreeRewardVideoReady() { return callaction_retstr(kQXActionIsRewardVideoReady, "") == "1"; }

bool QXUtils::adColonyIsReady() { return isGetFreeRewardVideoReady(); }

void QXUtils::showForParentDialog(const std::string& a, const std::string& b) {
    callaction_void(kQXActionShowForParentDialog, joined({a, b}, '|'));
}

bool QXUtils::isNetworkAvailable() { return callaction_retstr(kQXActionIsNetworkAvailable, "") == "Y"; }

std::string QXUtils::getPlatformStoreName() {
    // Cached by the same rule as the device type: an empty answer is asked for again.
    if (s_platformStoreName.empty()) s_platformStoreName = callaction_retstr(kQXActionGetPlatformStoreName, "");
    return s_platformStoreName;
}

// Everything except "0" means enabled, so a host that gives no answer leaves the feature on.
bool QXUtils::isMoreGameEnabled() { return callaction_retstr(kQXActionIsMoreGameEnabled, "") != "0"; }

void QXUtils::setMoreGameDialogClickCallbackEnabled(bool flag) {
    callaction_void(kQXActionSetMoreGameDialogClickCallback, boolText(flag));
}

void QXUtils::setRateClickCallbackEnabled(bool flag) { callaction_void(kQXActionSetRateClickCallback, boolText(flag)); }

void QXUtils::setChartboostParentControlEnabled() { callaction_void(kQXActionSetChartboostParentControl, ""); }

// Goes the opposite way to showAds(): an answer of "{728,90}" is read as 728 by 90 screen pixels
// and returned in design units.
eng::Size QXUtils::getAdsSize(char type) {
    std::string answer = callaction_retstr(kQXActionGetAdsSize, std::string(1, type));
    float w = 0.0f, h = 0.0f;
    parsePositionCString(answer.c_str(), w, h);
    // Whole pixels; the answer is the host's (or the settings') text and may hold any number.
    const int width = eng::checkedCast<int>(w, "banner width");
    const int height = eng::checkedCast<int>(h, "banner height");
    return {runtime2DesignW(static_cast<float>(width)), runtime2DesignH(static_cast<float>(height))};
}

// ---- Chartboost frequency and reward videos ----------------------------------

void QXUtils::showChartboost(int every, bool force1, bool force2, int location) {
    // With every at 3, the first two calls only count and the third shows and starts over. A
    // forced call shows at once and restarts the count too. With every at 1 or less each call
    // shows.
    ++g_chartboostCounter;
    if (g_chartboostCounter >= every || force1 || force2) {
        showChartboost(location);
        g_chartboostCounter = 0;
    }
}


void QXUtils::showChartboostOnAppStartup(bool skip, bool force1, bool force2, int every) {
    // A skipped start is not counted towards the next showing.
    if (skip) return;
    showChartboost(every, force1, force2, 1);
}

void QXUtils::showChartboostOnAppResume(bool force1, bool force2, int every) {
    // Sends location 2, where startup and the play button send 1, but advances the same count.
    showChartboost(every, force1, force2, 2);
}

void QXUtils::showChartboostOnPlayButton(bool, bool force1, bool force2, int every) {
    // A refused click ends here: it is not counted and does not use up the first play.
    if (!canClick("playClick", 3000)) return;
    auto& defaults = eng::UserDefaults::instance();
    // A missing entry reads as true, so the very first press shows nothing and is not counted. The
    // flag is then stored as false, and later presses go through the frequency check.
    if (!defaults.getBool("isFirstPlay", true)) showChartboost(every, force1, force2, 1);
    defaults.setBool("isFirstPlay", false);
    defaults.flush();
}

bool QXUtils::isGetFreeUnlocked(const std::string& key) {
    // Looks the key up without inserting it, so asking about an unknown key gives false and leaves
    // the map unchanged.
    auto it = s_getFreeUnlockedMap.find(key);
    return it != s_getFreeUnlockedMap.end() && it->second;
}

void QXUtils::setGetFreeUnlocked(const std::string& key, bool unlocked) { s_getFreeUnlockedMap[key] = unlocked; }

// The key of the last started video is kept, so a completion that arrives after this call can
// still unlock it.
void QXUtils::clearGetFreeUnlocked() { s_getFreeUnlockedMap.clear(); }
