// SessionTimer: the target of the two one-shot session timers. Two seconds
// after launch (sessionStart) and two seconds after a return from an absence
// of 30 seconds or more (sessionResume) it asks the host for its
// once-per-session services: the more-games data and the rating check; the
// start also prepares a full-screen advertisement and clears the first-run
// flag "isFirstRunAfterInstall".
//
// An engine object only so that the scheduler can call it; it has no state.
// Its owner unschedules it (cancel()) before it goes away.
#pragma once

#include "engine/base/Ref.h"

class SessionTimer : public eng::Ref {
public:
    static constexpr float kDelaySeconds = 2.0f;
    static constexpr const char* kRatingMessage =
        "If you like this game please rate it to keep free updates coming. Thanks!";

    void sessionStart();
    void sessionResume();
    // Drops both timers when they have not fired.
    void cancel();

    void onSessionStartTimer(float dt);
    void onSessionResumeTimer(float dt);

private:
    // Steps 1 and 2 of the start, the whole of the resume.
    void requestSessionServices();
};
