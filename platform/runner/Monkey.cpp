/*
 * Plays the application with weighted random input for a given stretch of virtual time and reports
 * what it saw. run() alternates settleAtHub() and step(); gestures advance through frame(), which
 * steps the target, counts the frame and calls observe() to follow scene changes. On entering the
 * hub scene observe() only sets a flag, and the next settleAtHub() idles and takes the live-object
 * snapshot. growth() later compares those snapshots to find leaks, and formatMonkeyReport() writes
 * the report as text.
 */
#include "platform/runner/Monkey.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string_view>

#include "engine/base/Log.h"

namespace platform {

namespace {

// How often each kind of input comes, out of the sum of the weights.
struct Weights {
    // The weights add up to 100, so each one reads as a percentage; step() sums them itself, so
    // another total works too.
    int tapTarget = 44;
    int tapAnywhere = 8;
    int doubleTap = 3;
    int drag = 12;
    int pinch = 4;
    int wait = 17;
    int longWait = 3;
    int back = 4;
    int menu = 3;
    int background = 2;
};

// Error lines kept word for word in the report.
constexpr int kKeptErrors = 8;
// Names the running scene answers to that say nothing about which scene it is.
constexpr std::string_view kGenericNames[] = {"Scene", "Layer", "Node"};

bool isGeneric(std::string_view name) {
    return std::find(std::begin(kGenericNames), std::end(kGenericNames), name) != std::end(kGenericNames) ||
           name.find("Transition") != std::string_view::npos;
}

}  // namespace

struct Monkey::Impl {
    RunnerTarget& target;
    const MonkeyOptions& options;
    MonkeyReport report;
    // The one source of the monkey's choices, seeded from the options; an added or removed draw
    // shifts all the input after it.
    std::mt19937 random;
    std::string scene;  // the scene seen after the last frame
    std::string trip;   // the scenes entered since the last hub snapshot
    bool hubSnapshotDue = false;
    long long budgetFrames = 0;

    Impl(RunnerTarget& t, const MonkeyOptions& o) : target(t), options(o), random(o.seed) {
        const double interval = std::max(1e-4, target.frameInterval());
        // Frames the run may spend: 3600 s at 1/60 s per frame is 216000. Negative seconds become
        // 0, which makes done() true from the start.
        budgetFrames = static_cast<long long>(std::llround(std::max(0.0, options.seconds) / interval));
    }

    bool done() const { return report.frames >= budgetFrames || target.hasEnded(); }

    // Both ends are included, so uniform(0, 1) is a coin toss, and low must not exceed high.
    int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
    double uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); }

    // Every name of the running scene and its layers ("Scene Ground").
    std::string runningNames() {
        std::string joined;
        for (const std::string& name : target.runningSceneNames()) joined += (joined.empty() ? "" : " ") + name;
        return joined.empty() ? std::string("no scene") : joined;
    }

    // The scene's most telling name: its class, or its first layer's when the
    // class is a plain scene; empty during a transition between two scenes.
    std::string sceneName() {
        std::vector<std::string> names = target.runningSceneNames();
        if (names.empty()) return "(none)";
        if (names.front().find("Transition") != std::string::npos) return {};
        // The hub is looked for in all the names first, so that it is recognised even when another
        // telling name comes before it.
        for (const std::string& name : names) {
            if (name == options.hubScene) return name;
        }
        for (const std::string& name : names) {
            if (!isGeneric(name)) return name;
        }
        return names.front();
    }

    void observe() {
        std::string now = sceneName();
        // During a transition the old scene stays on record, so going through one back to the same
        // scene is not a new visit.
        if (now.empty() || now == scene) return;
        if (report.visits.find(now) == report.visits.end()) report.sceneOrder.push_back(now);
        ++report.visits[now];
        scene = now;
        if (now != options.hubScene) trip += (trip.empty() ? "" : " ") + now;
        if (now == options.hubScene) hubSnapshotDue = true;
    }

    void frame() {
        // This check keeps report.frames from passing the budget, so callers may call frame()
        // without looking.
        if (done()) return;
        target.stepFrame();
        ++report.frames;
        observe();
        // A line every ten virtual minutes, so a long run shows it is alive.
        const long long every = framesFor(600.0);
        if (report.frames % every == 0) {
            std::fprintf(stderr, "monkey: %lld of %lld frames, %zu hub returns, now in %s\n", report.frames,
                         budgetFrames, report.hubReturns.size(), runningNames().c_str());
        }
    }

    void frames(int n) {
        for (int i = 0; i < n && !done(); ++i) frame();
    }

    // At least 1, so the shortest gesture still advances and glide() never divides by zero steps.
    // 0.05 s at 1/60 s per frame gives 3.
    int framesFor(double seconds) {
        return std::max(1, static_cast<int>(std::lround(seconds / std::max(1e-4, target.frameInterval()))));
    }

    // At the hub, before the next input: idle until it settles, then count.
    void settleAtHub() {
        if (!hubSnapshotDue) return;
        // Cleared before idling, so a scene change back to the hub meanwhile can set it again.
        hubSnapshotDue = false;
        const int settle = framesFor(options.settleSeconds);
        for (int i = 0; i < settle && !done(); ++i) frame();
        // Only a hub that is still running (no input left it meanwhile) counts.
        if (!done() && scene == options.hubScene) {
            report.hubReturns.push_back(eng::LiveCounts::snapshot());
            // Pushed together with the snapshot, so hubTrips[i] tells the way to hubReturns[i].
            // The first entry is "the start" when the run began at the hub and stayed there.
            report.hubTrips.push_back(trip.empty() ? std::string("the start") : std::move(trip));
            // A moved-from string has no promised content, so it is emptied explicitly.
            trip.clear();
        }
    }

    eng::Vec2 anywhere() {
        const eng::Rect area = target.visibleArea();
        return {static_cast<float>(uniform(area.getMinX(), area.getMaxX())),
                static_cast<float>(uniform(area.getMinY(), area.getMaxY()))};
    }

    // A point on a random touch target (clipped to the visible area), or
    // anywhere when there is none.
    eng::Vec2 onTarget(bool multiTouch = false) {
        std::vector<TouchTarget> targets = target.touchTargets();
        const eng::Rect area = target.visibleArea();
        std::vector<eng::Rect> boxes;
        for (const TouchTarget& t : targets) {
            if (multiTouch && !t.multiTouch) continue;
            const float minX = std::max(t.box.getMinX(), area.getMinX());
            const float maxX = std::min(t.box.getMaxX(), area.getMaxX());
            const float minY = std::max(t.box.getMinY(), area.getMinY());
            const float maxY = std::min(t.box.getMaxY(), area.getMaxY());
            // Boxes wholly outside the visible area are dropped; one that only touches its edge
            // stays, with zero width or height.
            if (maxX < minX || maxY < minY) continue;
            boxes.push_back({minX, minY, maxX - minX, maxY - minY});
        }
        // Needed before the draw below, whose upper end would be -1 for an empty list.
        if (boxes.empty()) return anywhere();
        const eng::Rect& box = boxes[static_cast<std::size_t>(uniform(0, static_cast<int>(boxes.size()) - 1))];
        // Mostly near the middle, as a finger aims.
        const double fx = std::clamp(0.5 + std::normal_distribution<double>(0.0, 0.2)(random), 0.0, 1.0);
        // In each direction a spread of 0.2 puts about two thirds of the points between 0.3 and
        // 0.7 of the box; the clamp keeps the rest inside it.
        const double fy = std::clamp(0.5 + std::normal_distribution<double>(0.0, 0.2)(random), 0.0, 1.0);
        return {box.getMinX() + static_cast<float>(fx) * box.size.width,
                box.getMinY() + static_cast<float>(fy) * box.size.height};
    }

    void tap(eng::Vec2 at) {
        target.touch(TouchStep::Down, {{0, at}});
        frames(uniform(1, 6));
        // Up is sent even if the frame budget ran out meanwhile, so no finger stays down; it is
        // held back only when the program has ended.
        if (!target.hasEnded()) target.touch(TouchStep::Up, {{0, at}});
        frame();
    }

    // Fingers from `from` to `to` over `seconds`, one move a frame.
    void glide(std::vector<ScriptTouch> from, const std::vector<ScriptTouch>& to, double seconds) {
        target.touch(TouchStep::Down, from);
        const int steps = framesFor(seconds);
        std::vector<ScriptTouch> now = from;
        for (int f = 1; f <= steps && !done(); ++f) {
            frame();
            const float t = static_cast<float>(f) / static_cast<float>(steps);
            for (std::size_t i = 0; i < now.size(); ++i) {
                // Computed from the start point and not from the last one, so rounding does not
                // add up and the final step, t = 1, reaches the target. With 3 steps t is 1/3, 2/3
                // and 1.
                now[i].point = from[i].point + (to[i].point - from[i].point) * t;
            }
            target.touch(TouchStep::Move, now);
        }
        if (!target.hasEnded()) target.touch(TouchStep::Up, now);
        frame();
    }

    void count(const char* gesture) { ++report.gestures[gesture]; }

    void step() {
        static const Weights w;
        const int total = w.tapTarget + w.tapAnywhere + w.doubleTap + w.drag + w.pinch + w.wait + w.longWait + w.back +
                          w.menu + w.background;
        // Each pick() takes its weight off the roll until it drops below zero. A roll of 50
        // becomes 6 after tapTarget's 44 and -2 after tapAnywhere's 8, so it means a tap anywhere.
        // As pick() changes the roll, the chain must call it once per kind and stop at the first
        // hit.
        int roll = uniform(0, total - 1);
        auto pick = [&roll](int weight) {
            roll -= weight;
            return roll < 0;
        };
        if (pick(w.tapTarget)) {
            count("tap");
            tap(onTarget());
        } else if (pick(w.tapAnywhere)) {
            count("tap anywhere");
            tap(anywhere());
        } else if (pick(w.doubleTap)) {
            count("double tap");
            const eng::Vec2 at = onTarget();
            tap(at);
            tap(at);
        } else if (pick(w.drag)) {
            count("drag");
            const eng::Vec2 from = uniform(0, 1) ? onTarget() : anywhere();
            glide({{0, from}}, {{0, anywhere()}}, uniform(0.05, 1.0));
        } else if (pick(w.pinch)) {
            count("pinch");
            const eng::Vec2 c = onTarget(true);
            // Half a turn covers all directions, because the two fingers lie on opposite sides of
            // the centre.
            const float angle = static_cast<float>(uniform(0.0, 3.14159265));
            const eng::Vec2 dir{std::cos(angle), std::sin(angle)};
            const eng::Rect area = target.visibleArea();
            // A finger past the edge is pulled back to it, so near a border the real distance can
            // be less than the one drawn.
            auto onScreen = [&area](eng::Vec2 p) {
                return eng::Vec2{std::clamp(p.x, area.getMinX(), area.getMaxX()),
                                 std::clamp(p.y, area.getMinY(), area.getMaxY())};
            };
            auto pair = [&](double distance) {
                const eng::Vec2 half = dir * static_cast<float>(distance / 2);
                return std::vector<ScriptTouch>{{0, onScreen(c - half)}, {1, onScreen(c + half)}};
            };
            glide(pair(uniform(40.0, 500.0)), pair(uniform(40.0, 500.0)), uniform(0.2, 1.0));
        } else if (pick(w.wait)) {
            count("wait");
            frames(framesFor(uniform(0.1, 2.5)));
        } else if (pick(w.longWait)) {
            count("long wait");
            frames(framesFor(uniform(4.0, 20.0)));
        } else if (pick(w.back)) {
            count("back");
            target.key(ScriptKey::Back);
            frame();
        } else if (pick(w.menu)) {
            count("menu");
            target.key(ScriptKey::Menu);
            frame();
        } else {
            count("background");
            target.enterBackground();
            // Away for a moment or for a long while (a new session from 30 s on).
            const double away = uniform(0, 2) ? uniform(0.5, 20.0) : uniform(30.0, 600.0);
            // The time away passes without frames: it moves the clock but not the budget, so it is
            // reported apart from virtualSeconds. uniform(0, 2) is 0 one time in three, which
            // picks the long absence.
            target.advanceClock(away);
            report.backgroundSeconds += away;
            target.enterForeground();
            frame();
        }
    }
};

Monkey::Monkey(RunnerTarget& target, MonkeyOptions options) : _target(target), _options(std::move(options)) {}

MonkeyReport Monkey::run() {
    Impl impl(_target, _options);
    // Error lines are counted (and still written); the rest of the log is
    // quiet below warnings, an hour of it would be gigabytes.
    int errors = 0;
    std::vector<std::string> firstErrors;
    // The sink refers to errors and firstErrors, locals of this function, so the old sink has to
    // be back before run() returns. The ninth error and later ones are counted but not kept.
    eng::LogSink previous = eng::setLogSink([&](eng::LogLevel level, std::string_view tag, std::string_view text) {
        if (level != eng::LogLevel::Error) return;
        if (++errors <= kKeptErrors) firstErrors.push_back(std::string(tag) + ": " + std::string(text));
    });
    eng::setStderrLogLevel(eng::LogLevel::Warning);

    // Records the scene the run starts in; if that is the hub, the first pass settles there before
    // any input.
    impl.observe();
    while (!impl.done()) {
        impl.settleAtHub();
        // Settling can use up the budget or see the program end, and no input may follow then.
        if (impl.done()) break;
        impl.step();
    }
    eng::setStderrLogLevel(eng::LogLevel::Debug);
    eng::setLogSink(std::move(previous));

    MonkeyReport& report = impl.report;
    report.virtualSeconds = static_cast<double>(report.frames) * _target.frameInterval();
    report.programEnded = _target.hasEnded();
    report.last = eng::LiveCounts::snapshot();
    report.endScene = impl.runningNames();
    report.memory = ResidentMemory::now();
    report.errorLines = errors;
    report.firstErrors = std::move(firstErrors);
    return report;
}

std::vector<std::string> MonkeyReport::growth() const {
    std::vector<std::string> grown;
    if (hubReturns.size() < 2) return grown;
    // With an odd number the middle return falls in the later half: 5 returns split into 2 and 3.
    const std::size_t half = hubReturns.size() / 2;
    const eng::LiveCounts& first = hubReturns.front();
    for (const eng::LiveCount& entry : hubReturns.back().entries()) {
        const long long before = first[entry.name];
        if (entry.value <= before) continue;
        // A leak grows with every visit; a count that follows the game's state
        // (the purse's countdown runs below the cap) goes up and down. So the
        // last return must exceed the first, and every return of the later
        // half every return of the earlier half.
        long long earlierMax = before, laterMin = entry.value;
        for (std::size_t i = 0; i < hubReturns.size(); ++i) {
            const long long v = hubReturns[i][entry.name];
            if (i < half) earlierMax = std::max(earlierMax, v);
            else laterMin = std::min(laterMin, v);
        }
        // Counts 5, 6, 7, 8 are reported as 5 -> 8, since 7 exceeds 6. Counts 5, 7, 6, 8 are not,
        // since the later half's 6 is below the earlier half's 7.
        if (laterMin > earlierMax) {
            grown.push_back(entry.name + " " + std::to_string(before) + " -> " + std::to_string(entry.value));
        }
    }
    return grown;
}

std::string formatMonkeyReport(const MonkeyReport& report) {
    std::string out;
    char line[256];
    std::snprintf(line, sizeof line, "monkey: %lld frames, %.1f virtual seconds (%.1f more in the background)\n",
                  report.frames, report.virtualSeconds, report.backgroundSeconds);
    out += line;
    out += "monkey: scenes visited:";
    for (const std::string& name : report.sceneOrder) out += " " + name + " " + std::to_string(report.visits.at(name));
    out += "\nmonkey: input:";
    for (const auto& [gesture, n] : report.gestures) out += " " + gesture + " " + std::to_string(n) + ",";
    if (!report.gestures.empty()) out.pop_back();
    out += "\n";
    out += "monkey: " + report.memory.describe() + "\n";
    out += "monkey: running at the end: " + report.endScene + "\n";
    out += "monkey: live objects at the end: " + report.last.describe() + "\n";
    out += "monkey: hub returns: " + std::to_string(report.hubReturns.size()) + "\n";
    if (!report.hubReturns.empty()) {
        out += "monkey: at the first hub return: " + report.hubReturns.front().describe() + "\n";
        out += "monkey: at the last hub return:  " + report.hubReturns.back().describe() + "\n";
        std::vector<std::string> changed =
            eng::LiveCounts::differences(report.hubReturns.front(), report.hubReturns.back());
        std::string list;
        for (const std::string& c : changed) list += (list.empty() ? "" : ", ") + c;
        out += "monkey: first to last hub return: " + (changed.empty() ? std::string("no change") : list) + "\n";
        // Where the counts moved: each return that differs from the one before.
        constexpr int kShown = 12;
        int moved = 0;
        for (std::size_t i = 1; i < report.hubReturns.size(); ++i) {
            std::vector<std::string> step = eng::LiveCounts::differences(report.hubReturns[i - 1], report.hubReturns[i]);
            // The order of the test matters: unchanged returns are skipped before moved goes up.
            // With 15 returns that moved, 12 are written out and the line after the loop says 3
            // more.
            if (step.empty() || ++moved > kShown) continue;
            std::string what;
            for (const std::string& c : step) what += (what.empty() ? "" : ", ") + c;
            const std::string& trip = i < report.hubTrips.size() ? report.hubTrips[i] : std::string();
            out += "monkey:   at return " + std::to_string(i + 1) + " (after " + trip + "): " + what + "\n";
        }
        if (moved > kShown) out += "monkey:   and " + std::to_string(moved - kShown) + " more returns that moved\n";
    }
    if (report.programEnded) out += "monkey: the program ended its main loop before the time was up\n";
    std::snprintf(line, sizeof line, "monkey: %d error line(s) in the log\n", report.errorLines);
    out += line;
    // Holds at most kKeptErrors lines, so the errorLines count above may be larger.
    for (const std::string& e : report.firstErrors) out += "monkey:   E/" + e + "\n";
    return out;
}

}  // namespace platform
