// QXUtils: the host action channel and the static utilities every scene uses.
//
// The channel is the only road to the device's services (advertisements,
// analytics, rating prompts, notifications, mail, album, camera, device
// facts, quitting). A request is a numbered action with one string argument,
// sent in one of three forms: fire-and-forget (callaction_void), with a later
// callback to one receiver (callaction_void_callback) or with an immediate
// string answer (callaction_retstr). Game code calls the named wrappers below,
// never the host directly. The host answers callbacks through
// nativeCallback(); some callbacks are handled here at once (quit, reward
// video, audio pause and resume, texture purge, notifications), the rest are
// delivered to the receiver on the next scheduler tick by QXUtilsTimer, never
// inside the host's own call.
//
// There is one receiver at a time: every send with callback replaces it, also
// with an empty one (showMessage does that). The receiver is retained while it
// is the receiver, so a late answer never reaches a destroyed object.
//
// The utilities: sound and music with persisted mute settings, screen capture
// and the last screenshot, file names and files, folder listings, click
// throttling, first-run bookkeeping, time and random numbers, scene changes,
// device classes, design/screen conversions, geometry, strings and Bezier
// paths from property lists.
//
// Main thread only; the state is process-wide and unguarded. Diagnostic lines
// go to the log tag "QXUtils" as "%s: %s" or "%s: %s %d".
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Geometry.h"

namespace eng {
class Node;
class Scene;
class Texture2D;
class Image;
class RenderTexture;
class RefArray;
}  // namespace eng

class Host;

// A host-callback receiver's member function: (tag, value).
using SEL_QXCallback = void (eng::Ref::*)(int tag, const char* value);
#define qxcallback_selector(_SELECTOR) static_cast<SEL_QXCallback>(&_SELECTOR)

// Which screen edge a design coordinate is measured from when it is turned
// into screen pixels: the design area itself, the left/bottom edge of the
// screen, or its right/top edge (matters when the no-border policy crops).
enum QXAlignment {
    QXAlignmentDesign = 0,
    QXAlignmentLeftBottom = 1,
    QXAlignmentRightTop = 2,
};

// Action codes of the wire contract.
enum QXHostAction {
    kQXActionOpenURL = 1,
    kQXActionSendEMail = 2,
    kQXActionShowMessageYesNo = 3,
    kQXActionGetAlbumFolder = 5,
    kQXActionShowMessage = 7,
    kQXActionFacebookUploadPhoto = 8,
    kQXActionShowAds = 12,
    kQXActionHideAds = 13,
    kQXActionSplashFinished = 14,
    kQXActionQuitPrompt = 16,
    kQXActionAddPictureToAlbum = 17,
    kQXActionGetVersion = 18,
    kQXActionShowMoreGameButton = 19,
    kQXActionHideMoreGameButton = 20,
    kQXActionUpdateMoreGameData = 21,
    kQXActionCheckRatingOnStartup = 22,
    kQXActionPromptForRating = 23,
    kQXActionSetMoreGameFolder = 24,
    kQXActionShowMoreGameDialog = 25,
    kQXActionGetFolderFiles = 28,
    kQXActionShowAwardDialog = 29,
    kQXActionShowARCamera = 30,
    kQXActionShowChartboost = 31,
    kQXActionBackPressed = 32,
    kQXActionGetDeviceType = 33,
    kQXActionPictureSaved = 34,
    kQXActionRemoveAds = 35,
    kQXActionIsAdsVisible = 36,
    kQXActionGetTemporaryFolder = 40,
    kQXActionPrepareAdsFullScreen = 41,
    kQXActionShowAdsFullScreen = 42,
    kQXActionUmengEvent = 43,
    kQXActionTalkingStartRecord = 45,
    kQXActionTalkingStopRecord = 46,
    kQXActionTalkingStartPlayLast = 47,
    kQXActionTalkingStopPlaying = 48,
    kQXActionClearLocalNotifications = 49,
    kQXActionAddLocalNotification = 50,
    kQXActionPlayRewardVideo = 51,
    kQXActionIsRewardVideoReady = 52,
    kQXActionRewardVideoCompleted = 53,    // callback
    kQXActionFullScreenOpened = 54,        // callback
    kQXActionFullScreenClosed = 55,        // callback
    kQXActionPostNotification = 56,        // callback
    kQXActionIsAdsReallyVisible = 57,
    kQXActionShowForParentDialog = 63,
    kQXActionIsNetworkAvailable = 64,
    kQXActionAudioMayResume = 76,          // callback
    kQXActionGetPlatformStoreName = 78,
    kQXActionIsMoreGameEnabled = 79,
    kQXActionSetMoreGameDialogClickCallback = 83,
    kQXActionSetRateClickCallback = 86,
    kQXActionSetChartboostParentControl = 97,
    kQXActionGetAdsSize = 102,
};

// Tag of the host callback that only asks to drop unused textures.
constexpr int kQXCallbackTagPurgeTextures = 15;

class QXUtils {
public:
    // ---- the host -------------------------------------------------------
    // Installs the host every send goes to (not owned; null: sends do nothing
    // and result sends answer ""). Answers the previous one.
    static Host* setHost(Host* host);
    static Host* getHost();

    // ---- the three send forms --------------------------------------------
    // A null argument is sent as the empty string.
    static void callaction_void(int action, const char* argument);
    static void callaction_void(int action, const std::string& argument) { callaction_void(action, argument.c_str()); }
    static void callaction_void_callback(int action, int tag, const char* argument, eng::Ref* target,
                                         SEL_QXCallback selector);
    static void callaction_void_callback(int action, int tag, const std::string& argument, eng::Ref* target,
                                         SEL_QXCallback selector) {
        callaction_void_callback(action, tag, argument.c_str(), target, selector);
    }
    static std::string callaction_retstr(int action, const char* argument);
    static std::string callaction_retstr(int action, const std::string& argument) {
        return callaction_retstr(action, argument.c_str());
    }

    // ---- native entry points (called by the host on the main thread) ---
    // A null value counts as "". Values longer than kMaxCallbackValue are
    // cut there, with a log line.
    static constexpr std::size_t kMaxCallbackValue = 1u << 20;
    static void nativeCallback(int tag, const char* value, int action);
    static std::string nativeActionRetString(int code);
    // The native effect of the latest host callback; true when it consumed it.
    static bool handleActionCallback();

    // The receiver of host callbacks and whether a delivery is pending.
    static eng::Ref* getCallbackTarget();
    static bool hasPendingCallback();
    // Runs the pending delivery now (QXUtilsTimer does it on the next tick).
    static void deliverPendingCallback();

    // ---- action table wrappers ------------------------------------------
    static void openURL(const std::string& url);
    static void sendEMail(const std::string& to, const std::string& subject, const std::string& body,
                          const std::string& attachmentPath);
    static void showMessageYesNo(const std::string& message, int tag, eng::Ref* target, SEL_QXCallback selector);
    static void showMessage(const std::string& message);
    static void facebookUploadPhoto(const std::string& photoPath, const std::string& message,
                                    const std::string& appId);
    static void _facebookUploadPhoto(const std::string& photoPath, const std::string& message,
                                     const std::string& appId);
    static void showAds(const std::string& unitId, char type, int x, int y, int width, int height,
                        QXAlignment alignment, eng::Vec2 offset);
    static void hideAds();
    static void showMoreGameButton(int x, int y, int width, int height, const std::string& text1,
                                   const std::string& text2, QXAlignment alignment, char type);
    static void hideMoreGameButton();
    static void updateMoreGameData(const std::string& text, bool flag, const std::string& serviceId);
    static void checkRatingOnStartup(const std::string& title, const std::string& message,
                                     const std::string& storeUrl, bool flag);
    static void promptForRating(const std::string& title, const std::string& message, const std::string& storeUrl,
                                bool flag);
    static void setMoreGameFolder(const std::string& path);
    static void showMoreGameDialog(const std::string& serviceId, const std::string& storeSearchUrl);
    static void showAwardDialog(const std::string& a, const std::string& b);
    static void showARCamera(int tag, const std::string& framePicturePath, bool f1, bool f2, bool f3, bool f4,
                             eng::Ref* target, SEL_QXCallback selector, float selectorAdjustment, bool f5,
                             const std::string& extra);
    static void showChartboost(int location);
    static void showChartboost();  // empty location
    static bool backPressed();
    static std::string getDeviceType();
    static void removeAds();
    static bool isAdsVisible();
    static bool isAdsReallyVisible();
    static std::string getTemporaryFolderPath();
    static void prepareAdsFullScreen(const std::string& unitId);
    static void showAdsFullScreen();
    // Event then each value; the list ends at the first null.
    static void umengEvent(const char* event, ...);
    static void umengEvent0(const std::string& event);
    static void umengEvent1(const std::string& event, const std::string& value);
    static void talkingStartRecord(float a, float b, float c, bool flag, float e, int tag, eng::Ref* target,
                                   SEL_QXCallback selector);
    static void talkingStopRecord();
    static void talkingStartPlayLast(float pitch, int tag, eng::Ref* target, SEL_QXCallback selector);
    static void talkingStopPlaying(bool flag);
    static void clearAllLocalNotifications();
    static void addLocalNotification(const std::string& message, float delaySeconds, bool flag,
                                     const std::string& extra);
    static void playGetFreeRewardVideo(const std::string& key);
    static void adColonyPlayVideo(int ignored);
    static bool isGetFreeRewardVideoReady();
    static bool adColonyIsReady();
    static void showForParentDialog(const std::string& a, const std::string& b);
    static bool isNetworkAvailable();
    static std::string getPlatformStoreName();
    static bool isMoreGameEnabled();
    static void setMoreGameDialogClickCallbackEnabled(bool flag);
    static void setRateClickCallbackEnabled(bool flag);
    static void setChartboostParentControlEnabled();
    // Banner size in design units.
    static eng::Size getAdsSize(char type);

    // ---- advertisements off, Chartboost frequency, reward videos --------
    static void setAdsDisabled(bool disabled) { s_adsDisabled = disabled; }
    static bool isAdsDisabled() { return s_adsDisabled; }
    static void showChartboost(int every, bool force1, bool force2, int location);
    static void showChartboostOnAppStartup(bool skip, bool force1, bool force2, int every);
    static void showChartboostOnAppResume(bool force1, bool force2, int every);
    static void showChartboostOnPlayButton(bool unused, bool force1, bool force2, int every);
    static bool isGetFreeUnlocked(const std::string& key);
    static void setGetFreeUnlocked(const std::string& key, bool unlocked);
    static void clearGetFreeUnlocked();
    static const std::string& getLastRewardVideoLockKey() { return s_lastWatchGetFreeLockKey; }

    // ---- sound and music -------------------------------------------------
    static constexpr uint32_t kInvalidSoundId = 0xFFFFFFFFu;
    static bool getIsBGMusicMute();
    static bool getIsEffectMute();
    static void setIsBGMusicMute(bool mute);
    static void setIsEffectMute(bool mute);
    static void setVolume0ToMute(bool volumeZero) { s_volume0Mute = volumeZero; }
    static bool isVolume0ToMute() { return s_volume0Mute; }
    static void playBackgroundMusic(const std::string& file);
    static void stopBackgroundMusic();
    static void setBackgroundMusicVolume(float volume);
    static float getBackgroundMusicVolume() { return s_bgMusicVolume; }
    static void pauseMusic();
    static void resumeMusic();
    static void pauseBackgroundMusic();
    static void resumeBackgroundMusic();
    static void addEffect(const std::string& key, const std::string& file);
    static void addEffect(const std::string& file);
    static void addEffectOnce(const std::string& file);
    static int getEffectIndexByKey(const std::string& key);
    static void clearEffect();
    static void releaseEffect(const std::string& file);
    static uint32_t playEffect(const std::string& key, bool loop = false);
    static uint32_t playEffectByIndex(int index, bool loop = false);
    static uint32_t playEffectForce(const std::string& key, bool loop = false);
    static uint32_t playEffectForceByIndex(int index, bool loop = false);
    static void stopEffect(uint32_t id);
    static void stopAllEffect();

    // ---- screen capture and the last screenshot --------------------------
    static constexpr const char* kLastScreenShotKey = "_K_QX_SC";
    static eng::Texture2D* captureScreen(eng::Node* node, eng::Rect rect, bool fullResolution);
    static eng::Texture2D* captureScreen(eng::Node* node, bool fullResolution);
    static eng::Texture2D* captureScreenFromRender(eng::RenderTexture* render);
    static eng::Texture2D* captureScreenFromFile(const std::string& path);
    static void releaseLastScreenShot();
    static eng::Texture2D* getLastScreenShotTexture();
    static eng::Image* getLastScreenShotImage();
    static bool saveLastScreenShot(const std::string& path, bool asJpeg, bool unblend);
    static std::string saveLastScreenShot(bool asJpeg, bool unblend);
    static std::string saveLastScreenShotToSystemAlbum(const std::string& albumName, bool asJpeg, bool unblend);
    // Divides colour by alpha in place (premultiplied to straight); alpha 0 stays as it is.
    static void unblendPixels(uint8_t* rgba, std::size_t pixelCount);

    // ---- file names and files -------------------------------------------
    static std::string** createFileList(const std::string& prefix, int count, int firstNumber, int digits);
    static void deleteFileList(std::string** list, int count);
    static std::string createFileName(const std::string& prefix, int number, int digits, const char* ending = nullptr);
    static std::string createFileNameSuffix(const std::string& prefix, int a, int b, int digits);
    static void stringAddInt(std::string& text, int value, int digits);
    static std::string stringAddInt(const std::string& prefix, int value);
    static std::string addFileSuffix(const std::string& file, const std::string& separator, const std::string& suffix);
    static std::string addFileSuffix(const std::string& file, const std::string& separator, int suffix);
    static std::string removeFileSuffix(const std::string& file, const std::string& separator);
    static std::string getFilePath(const std::string& path);
    static std::string getFileName(const std::string& path);
    static int getFileNameNo(const std::string& path);
    static bool fileExists(const std::string& path);
    static bool deleteFile(const std::string& path);
    static bool copyFile(const std::string& from, const std::string& to);
    static std::string getWritableFolderPath(const std::string& subFolder = {});
    static std::string getCachesFolderPath(const std::string& subFolder = {});
    // order 1: ascending, 2: the listing reversed, other: as listed.
    static void getFolderFiles(const std::string& folder, std::vector<std::string>& out, const std::string& suffix,
                               int order = 0);

    // ---- click throttling and first run ---------------------------------
    static bool canClick(const std::string& key, int64_t intervalMs);
    static bool canClick(int64_t intervalMs) { return canClick("_default_", intervalMs); }
    static void start();
    static bool isFirstRunAfterInstall();

    // ---- time and random --------------------------------------------------
    static int64_t millisecond();
    static std::string getSystemYMDHMS();
    static std::string getSystemYMD();
    static void randomize();
    static void randomSeed(long seed);
    static long randomInt(long n);

    // ---- scenes -------------------------------------------------------------
    static void showScene(eng::Scene* scene, float fadeSeconds);
    static void showScene(eng::Scene* transition);

    // ---- device classes ---------------------------------------------------
    static bool isIPhone5();
    static bool isSmallScreen();
    static bool isLowPerformanceDevice();
    static bool isIosLowPerformanceDevice();
    static bool isIosRetina() { return true; }
    static int getIOSDisplayScaleTimes() { return 1; }
    static float getDeviceOSVersion() { return 0.0f; }

    // ---- design and screen coordinates ------------------------------------
    static int design2RuntimeX(float x, QXAlignment alignment = QXAlignmentDesign);
    static int design2RuntimeY(float y, QXAlignment alignment = QXAlignmentDesign);
    static int design2RuntimeW(float w);
    static int design2RuntimeH(float h);
    static float runtime2DesignW(float pixels);
    static float runtime2DesignH(float pixels);

    // ---- geometry -----------------------------------------------------------
    static float radianToDegree(float r) { return r * 57.295776f; }
    static float degreeToRadian(float d) { return d * 0.017453292f; }
    static float twoPointRadian(eng::Vec2 p, eng::Vec2 q);
    static float twoPointRadianNormal(eng::Vec2 p, eng::Vec2 q);
    static float subDegree(float a, float b);
    static eng::Rect zoomRect(const eng::Rect& rect, float factor);
    static eng::Rect calculateAABBInWorld(eng::Node* node);
    static eng::Rect combineAABBInWorld(const eng::Rect& rect, eng::Node* node);
    // The nodes up to the first null.
    static eng::Rect combineAABBInWorld(eng::Node* node, ...);
    static void setNodeAnchorPoint(eng::Node* node, eng::Vec2 anchor);
    static bool isVisibleInParent(eng::Node* node);
    static void ccpAdd(eng::Vec2& a, eng::Vec2 b) { a += b; }
    static std::vector<eng::Vec2*>* cloneCcpArray(const std::vector<eng::Vec2*>* list);
    static void clearCcpArray(std::vector<eng::Vec2*>* list);
    static void releaseCcpArray(std::vector<eng::Vec2*>* list);
    static eng::Color3B* cloneColorArray(const eng::Color3B* colours, int count);
    static void deleteColorArray(eng::Color3B* array, int count);

    // ---- strings ------------------------------------------------------------
    static bool replace(std::string& text, const std::string& from, const std::string& to);
    static std::string replace(const std::string& text, const std::string& from, const std::string& to, int);
    static void replaceAll(std::string& text, const std::string& from, const std::string& to);
    static bool startWith(const std::string& text, const std::string& prefix);
    static bool startWith(const char* text, const char* prefix);
    static bool endWith(const std::string& text, const std::string& suffix);
    static bool endWith(const char* text, const char* suffix);
    static bool equals(const std::string& a, const std::string& b) { return a == b; }
    static bool equals(const char* a, const char* b);
    static void split(const std::string& text, const std::string& delimiters, std::vector<std::string>& out);
    static void vectorToArray(const std::vector<std::string>& list, const char** out);
    static void arrayToVector(const char* const* array, int count, std::vector<std::string>& list);
    static void vectorCopy(const std::vector<std::string>& from, std::vector<std::string>& to, bool append);
    static void parsePositionCString(const char* text, float& x, float& y);
    static void parsePositionString(const std::string& text, float& x, float& y);
    static eng::Color3B parseColorString(const std::string& text);
    static void parseIntString(const std::string& text, std::vector<int>& out);

    // ---- Bezier paths ---------------------------------------------------------
    // One RefArray of actions per curve of the file; an empty array for a
    // missing or malformed file.
    static eng::RefArray* readBezierActionPlist(const std::string& path, float duration, bool closed);

    // ---- process-wide state (read by the scenes and the tests) --------------
    // Each runtime (engine/base/Runtime.h) starts and ends with these, the
    // host, the receiver, the caches and the click times at their initial
    // values.
    static bool s_adsDisabled;
    static std::string s_lastWatchGetFreeLockKey;
    static std::map<std::string, bool> s_getFreeUnlockedMap;
    static std::string s_deviceType;
    static std::string s_platformStoreName;

    static bool s_volume0Mute;
    static float s_bgMusicVolume;
    static std::string s_currentBGMusic;
    static bool s_bgMusicIsPlaying;
    static bool s_bgMusicChanged;
    static std::vector<std::string> s_effectKeyVector;
    static std::vector<std::string> s_effectVector;
    static bool s_isCaptureScreen;
};
