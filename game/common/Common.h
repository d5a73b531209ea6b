// Common: the services every scene shares, as static operations.
//
// - The fifteen shared sound effects, registered at launch under their short
//   names ("button", "coin", "star", ...) and played later by those names.
// - Background music by number: "sound/background<n>.mp3". playBgMusic(n)
//   starts a number only when it is not the one last started, so a scene can
//   ask for its music on every entry; stopAndPlayBgMusic(n) always restarts.
// - Advertisement requests to the host: the banner, the full-screen
//   interstitial, and on the way back to the hub a reward video alternating
//   with an interstitial (video, video, interstitial, video, ...).
//
// Everything goes through QXUtils (sound, music, host channel); whether an
// advertisement is shown is the host's decision. The banner's unit id comes
// from the build's settings (HostSettings::bannerUnitId), never from code.
//
// Main thread only; each runtime (engine/base/Runtime.h) starts and ends with
// no music chosen and the video counter at 0.
//
//   Common::loadEffect();          // at launch
//   Common::playBgMusic(2);        // the hub, when its entry transition has finished
//   Common::playChartBoostAndVedio(true);  // leaving a game for the hub
#pragma once

#include <string>
#include <vector>

namespace eng {
class RuntimeStatics;
}

class Common {
public:
    // Empties the effect registry and registers the shared effects in order.
    static void loadEffect();
    // The shared effect files, in registration order.
    static const std::vector<std::string>& sharedEffectFiles();

    static void playBgMusic(int n);
    static void stopAndPlayBgMusic(int n);
    static void stopBgMusic();
    // "sound/background<n>.mp3".
    static std::string bgMusicFile(int n);
    // The number last started; -1 before the first.
    static int getBgMusicIndex() { return s_bgMusicIndex; }

    // Banner request: unit id from the settings, type '5', x -2, y -1, size 0 x 0,
    // alignment 0, offset (0, 0); the host gives these values their meaning.
    static void showAds();
    // Full-screen interstitial request (host action 31). Every call requests;
    // the two flags are accepted for the callers' sake and change nothing.
    static void showChartBoost(bool onResume, bool force);
    // alternate false: a reward video. alternate true: a reward video while
    // the video counter is 0 or 1 (then counted), otherwise the counter goes
    // back to 0 and an interstitial is requested instead.
    static void playChartBoostAndVedio(bool alternate);
    static int getVideoCounter() { return s_videoCounter; }

private:
    static void resetState();

    static int s_bgMusicIndex;
    static int s_videoCounter;
    static eng::RuntimeStatics s_runtimeState;
};
