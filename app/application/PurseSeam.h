// PurseSeam: the few coin-purse operations the application's idle refill
// needs, with the purse's own names and rules: the persisted "gold" count
// (150 on a fresh installation), adding coins with the coin sound and the
// "goldChanged" notification, and the process-wide refill countdown.
//
// A stand-in until the coin purse (Gold) is part of the build: the calls
// are the purse's, so switching means calling Gold instead, nothing else.
//
// Main thread only.
#pragma once

class PurseSeam {
public:
    static constexpr int kRefillCap = 150;

    static int getTotalGold();
    // isRefill caps the sum at 150 and is silent while a game is playing.
    static void addGold(int amount, bool isRefill);
    static int getMinuteTime() { return s_minuteTime; }
    static int getSecondTime() { return s_secondTime; }
    static void resetTimeLable(int minutes, int seconds) {
        s_minuteTime = minutes;
        s_secondTime = seconds;
    }

private:
    static int s_minuteTime;
    static int s_secondTime;
};
