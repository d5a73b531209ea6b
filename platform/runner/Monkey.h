// The monkey: a soak run that plays the program at random for a while.
//
// It taps, drags, pinches, double-taps, presses back and menu, waits, and
// now and then goes to the background and comes back, never looking at what
// its input did. Most touches land on what the running scene offers: the
// nodes registered for touches (buttons, facilities, targets), each one as
// likely as the next; the rest land anywhere on the visible area. Everything
// runs through the RunnerTarget, so on the headless program it is the
// virtual clock at full speed, and the same seed gives the same run.
//
// It watches the running scene after every frame and counts each scene it
// enters. Every time it arrives at the hub scene from another scene (and the
// first time), it lets the hub settle for a few idle seconds and takes a
// snapshot of the live object counts (engine/base/LiveCounts.h): a scene
// that has left must leave nothing behind, so the counts at the first and the
// last return should be the same.
//
//   Monkey monkey(target, {.seconds = 3600, .seed = 7});
//   MonkeyReport report = monkey.run();
//   std::fputs(formatMonkeyReport(report).c_str(), stdout);
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/base/LiveCounts.h"
#include "platform/runner/ResidentMemory.h"
#include "platform/runner/RunnerTarget.h"

namespace platform {

struct MonkeyOptions {
    double seconds = 60.0;   // virtual seconds of play (frames times the frame interval)
    unsigned seed = 1;
    std::string hubScene = "Ground";
    double settleSeconds = 3.0;  // idle time at a hub arrival before its snapshot
};

struct MonkeyReport {
    long long frames = 0;
    double virtualSeconds = 0.0;     // in frames
    double backgroundSeconds = 0.0;  // clock time spent in the background, without frames
    // Entries into each scene, and the order scenes were first seen in.
    std::map<std::string, int> visits;
    std::vector<std::string> sceneOrder;
    std::map<std::string, long long> gestures;  // how many of each kind of input
    std::vector<eng::LiveCounts> hubReturns;   // one snapshot at each arrival at the hub
    // Beside each snapshot: the scenes entered since the one before ("Middle
    // P004"), so a count that changes can be traced to the trip that changed it.
    std::vector<std::string> hubTrips;
    eng::LiveCounts last;                       // at the end of the run
    std::string endScene;                       // the running scene's names at the end
    ResidentMemory memory;
    bool programEnded = false;  // the program ended its main loop (a quit) before the time was up
    int errorLines = 0;         // error-level log lines during the run
    std::vector<std::string> firstErrors;  // the first few of them

    // Counts that grew from the first to the last hub return ("textures 31
    // -> 33"): higher at the last return than at the first, and at every
    // return of the later half than at any of the earlier half (so a count
    // that follows the game's state up and down is not taken for a leak).
    // Empty with fewer than two returns.
    std::vector<std::string> growth() const;
};

class Monkey {
public:
    Monkey(RunnerTarget& target, MonkeyOptions options);
    MonkeyReport run();

private:
    struct Impl;
    RunnerTarget& _target;
    MonkeyOptions _options;
};

// The summary the program prints at the end of a monkey run.
std::string formatMonkeyReport(const MonkeyReport& report);


}  // namespace platform
