// GameApplication: the application object of the game, the one the engine
// calls at launch and on every trip to the background and back.
//
// Launch: the 1024 x 768 no-border design resolution, the two scale
// globals, 60 frames a second, the splash as the first scene, the session
// timer, the shared effects, the coins refilled while the game was not
// running, the first-run flags.
//
// Background: drawing stops and the director pauses, music pauses, the
// start of the running refill period goes to "pausetime", the two call-back
// notifications are scheduled with the host (the "maximized" one only below
// 150 coins) and "pausegame" is posted for a running game.
//
// Foreground: everything resumes; after 30 seconds or more away the return
// counts as a new session (an interstitial request and, two seconds later,
// the session-resume requests); then the idle refill.
//
// Idle refill (onAddGoldInTime): the coin purse's refill (Gold: 5 coins per
// whole 120 seconds, up to 150) for the time since "pausetime", and its
// countdown set to what is left of the running period; pending notifications
// are cleared first, always.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "app/application/SessionTimer.h"
#include "engine/core/Application.h"

class GameApplication : public eng::Application {
public:
    static constexpr int64_t kNewSessionAwayMs = 30000;
    static constexpr float kCallBackDelaySeconds = 604800.0f;  // seven days
    static constexpr const char* kMaximizedText =
        "Your gold coins have been maximized, come back to our fairground for new challenges!";
    static constexpr const char* kMissingYouText =
        "Hey Sweetie! We're missing you so much,get back to our fairground and enjoy yourself!";

    GameApplication() = default;
    ~GameApplication() override;
    GameApplication(const GameApplication&) = delete;
    GameApplication& operator=(const GameApplication&) = delete;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    void onAddGoldInTime();

    // The engine-clock moment of the last trip to the background; 0 before.
    int64_t getPauseInstant() const { return _pauseInstant; }
    SessionTimer& getSessionTimer() { return _sessionTimer; }

private:
    int64_t _pauseInstant = 0;
    // Held by value: its one reference is this member's, and the scheduler's
    // own references come and go with its timers (cancelled on destruction).
    SessionTimer _sessionTimer;
};
