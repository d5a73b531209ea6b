/*
 * Drives the application without a window and turns the outcome into an exit code. runHeadless()
 * checks the script and the out folder, installs the manual clock and the recording audio backend,
 * starts the session on an EGL context, then runs script, monkey and plain frames in that order on
 * one HeadlessTarget, so each part starts from the state the part before it left. HeadlessTarget
 * passes the runners' requests on to the Director and the session. Its runFrame(), clock first and
 * then main loop, is the only place where frames are counted.
 */
#include "platform/headless/HeadlessShell.h"

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/io/UserDefaults.h"
#include "engine/render/TextureCache.h"
#include "platform/gl/EglHeadlessContext.h"
#include "platform/runner/Monkey.h"
#include "platform/runner/ScriptRunner.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace platform {

namespace {
constexpr const char* kTag = "Headless";

// The out folder exists (made when missing) and takes new files. Checked
// before anything runs, so a bad --out is a user error and never a run that
// "passes" without its run.log and shots.
bool prepareOutFolder(const std::string& dir) {
    // create_directories() answers false for a folder that already exists, so its result is not
    // used and the state of the path decides. The error_code overloads report instead of throwing.
    // Making a file in a folder needs both write and search permission, hence W_OK with X_OK.
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    return std::filesystem::is_directory(dir, error) && ::access(dir.c_str(), W_OK | X_OK) == 0;
}
// The visible nodes of the subtree that are registered for touches, with
// their boxes in world (design) points; a hidden node hides its subtree.
void collectTouchTargets(eng::Node* node, const eng::TouchDispatcher& dispatcher, std::vector<TouchTarget>& out) {
    if (!node->isVisible()) return;
    auto* one = dynamic_cast<eng::TouchHandler*>(node);
    auto* multi = dynamic_cast<eng::MultiTouchHandler*>(node);
    const bool takesOne = one && dispatcher.isRegistered(one);
    const bool takesAll = multi && dispatcher.isRegistered(multi);
    // A node registered both ways is listed as a single-touch target, since the second field is
    // !takesOne; only a purely multi-touch node gets true.
    if (takesOne || takesAll) {
        const eng::Size size = node->getContentSize();
        // An empty box gives no point to aim at, yet the children below are still visited, because
        // a parent without a size can hold nodes that have one.
        if (size.width > 0.0f && size.height > 0.0f) {
            out.push_back({node->getNodeToWorldTransform().apply(eng::Rect{{0.0f, 0.0f}, size}), !takesOne});
        }
    }
    for (eng::Node* child : node->getChildren()) collectTouchTargets(child, dispatcher, out);
}

}  // namespace

eng::Rect HeadlessTarget::visibleArea() const { return eng::Director::instance().getView().getVisibleRect(); }

std::vector<TouchTarget> HeadlessTarget::touchTargets() {
    std::vector<TouchTarget> targets;
    eng::Director& director = eng::Director::instance();
    // With no running scene the list stays empty, and the monkey then picks points from the
    // visible area instead.
    if (eng::Scene* scene = director.getRunningScene()) {
        collectTouchTargets(scene, director.getTouchDispatcher(), targets);
    }
    return targets;
}

// Keeps references only: session, clock and setup must outlive the target.
HeadlessTarget::HeadlessTarget(EngineSession& session, eng::ManualClock& clock, const ShellSetup& setup)
    : _session(session), _clock(clock), _setup(setup) {}

double HeadlessTarget::frameInterval() const { return eng::Director::instance().getAnimationInterval(); }

bool HeadlessTarget::ended() const { return eng::Director::instance().isEnding(); }

// Guarded form of runFrame(): once the loop has ended, further requests neither move the clock nor
// count a frame.
void HeadlessTarget::stepFrame() {
    if (ended()) return;
    runFrame();
}

void HeadlessTarget::runFrame() {
    // The clock moves first so that everything the frame reads sees its time.
    double dt = frameInterval();
    _clock.advance(dt);
    eng::Director::instance().mainLoop(static_cast<float>(dt));
    ++_frames;
}

// Calls runFrame() and not stepFrame(), which would return at once because the loop has already
// ended.
void HeadlessTarget::finishFrameIfEventEnded(bool endedBefore) {
    // Events are the first step of a frame: when one ends the main loop, the
    // program still finishes that frame (tick, scene switch, drawing).
    if (!endedBefore && ended()) runFrame();
}

void HeadlessTarget::touch(TouchStep step, const std::vector<ScriptTouch>& touches) {
    eng::Director& director = eng::Director::instance();
    std::vector<int> ids;
    // Parallel arrays: entry i of each describes the same touch, in the order of the script's
    // list.
    std::vector<float> xs, ys;
    for (const ScriptTouch& t : touches) {
        // Through view pixels, so the platform's conversion is part of every run.
        eng::Vec2 pixel = director.getView().designToView(t.point);
        ids.push_back(t.id);
        xs.push_back(pixel.x);
        ys.push_back(pixel.y);
    }
    eng::TouchPhase phase = step == TouchStep::Down   ? eng::TouchPhase::Began
                            : step == TouchStep::Move ? eng::TouchPhase::Moved
                                                      : eng::TouchPhase::Ended;
    // Read before the event is sent, so that only the event that ends the loop earns the extra
    // frame; later events find the loop already ended and add none.
    const bool endedBefore = ended();
    director.handleTouches(phase, ids.data(), xs.data(), ys.data(), static_cast<int>(ids.size()));
    finishFrameIfEventEnded(endedBefore);
}

void HeadlessTarget::key(ScriptKey key) {
    const bool endedBefore = ended();
    eng::Director::instance().handleKey(key == ScriptKey::Back ? eng::Key::Back : eng::Key::Menu);
    finishFrameIfEventEnded(endedBefore);
}

void HeadlessTarget::enterBackground() { _session.enterBackground(); }
void HeadlessTarget::enterForeground() { _session.enterForeground(); }
void HeadlessTarget::advanceClock(double seconds) { _clock.advance(seconds); }

bool HeadlessTarget::saveScreenshot(const std::string& path, std::string& error) {
    return _session.saveScreenshot(path, error);
}

std::vector<std::string> HeadlessTarget::runningSceneNames() { return platform::runningSceneNames(); }

eng::RecordingAudioBackend* HeadlessTarget::recordedAudio() {
    // The pointer form of the cast gives null, not an exception, when another backend is
    // installed.
    return dynamic_cast<eng::RecordingAudioBackend*>(&eng::AudioEngine::instance().backend());
}

eng::UserDefaults* HeadlessTarget::userDefaults() { return &eng::UserDefaults::instance(); }

int runHeadless(const ProgramOptions& options, const ShellSetup& setup) {
    // The clock outlives the session's runtime, which reads it to its end.
    eng::ManualClock clock;
    EngineSession session;
    std::string error;
    if (!configureFiles(options, error)) {
        std::fprintf(stderr, "tumblepaw: %s\n", error.c_str());
        return 2;
    }
    std::string scriptText;
    if (!options.script.empty()) {
        // A folder is a user error like a missing file, not an empty run that passes.
        std::string error;
        if (!eng::readWholeFile(options.script, scriptText, error)) {
            std::fprintf(stderr, "tumblepaw: cannot read the script '%s'\n", options.script.c_str());
            return 2;
        }
    }
    if (!options.outDir.empty() && !prepareOutFolder(options.outDir)) {
        std::fprintf(stderr, "tumblepaw: cannot use '%s' as the out folder\n", options.outDir.c_str());
        return 2;
    }

    // Installed before the application is made and started, so its start-up code already sees
    // manual time and the silent backend.
    eng::setEngineClock(&clock);
    eng::AudioEngine::instance().setBackend(std::make_unique<eng::RecordingAudioBackend>());
    ENG_LOGD(kTag, "audio: %s (headless runs are silent)", eng::AudioEngine::instance().backend().name());

    // Whatever draws on the C library's generators follows --seed too.
    std::srand(options.seed);
    ::srand48(static_cast<long>(options.seed));
    int exitCode = 0;
    {
        auto gl = eng::EglHeadlessContext::create({.width = options.width, .height = options.height});
        if (!gl) {
            std::fprintf(stderr, "tumblepaw: no EGL/GLES2 context for headless rendering on this machine\n");
            return 1;
        }
        std::unique_ptr<eng::Application> app = setup.makeApplication ? setup.makeApplication(options) : nullptr;
        if (!session.start(std::move(gl), std::move(app), options.width, options.height, error)) {
            std::fprintf(stderr, "tumblepaw: %s\n", error.c_str());
            session.stop();
            return 1;
        }

        HeadlessTarget target(session, clock, setup);
        if (!options.script.empty()) {
            CommandTable table;
            addStandardCommands(table);
            if (setup.addCommands) setup.addCommands(table);
            // A script's includes are found beside it.
            std::string includeDir = std::filesystem::path(options.script).parent_path().string();
            // A script 'levels/a.txt' gives the include folder 'levels'; a bare 'a.txt' has no
            // parent path, so the current folder '.' is used.
            ScriptRunner runner(target, table, {options.script, options.outDir, includeDir.empty() ? "." : includeDir});
            if (!runner.load(scriptText)) {
                std::fprintf(stderr, "tumblepaw: the script has %zu problem(s); nothing was run\n",
                             runner.problems().size());
                exitCode = 2;
            } else if (int failed = runner.run(); failed > 0) {
                std::fprintf(stderr, "tumblepaw: %d command(s) of the script failed\n", failed);
                exitCode = 1;
            }
        }
        // A negative value means no monkey. Zero still makes one: its budget is 0 frames, so it
        // sends no input and only reports the present state.
        if (options.monkeySeconds >= 0.0) {
            MonkeyOptions monkeyOptions;
            monkeyOptions.seconds = options.monkeySeconds;
            monkeyOptions.seed = options.seed;
            MonkeyReport report = Monkey(target, monkeyOptions).run();
            std::fputs(formatMonkeyReport(report).c_str(), stdout);
            if (std::getenv("TP_MONKEY_TEXTURES")) {
                for (const std::string& t : eng::TextureCache::instance().describeTextures()) std::printf("  %s\n", t.c_str());
            }
            // Standard output is buffered and standard error is not, so the flush puts the report
            // ahead of the complaints that follow when both go to one place.
            std::fflush(stdout);
            const std::vector<std::string> grown = report.growth();
            if (!grown.empty()) {
                std::string list;
                for (const std::string& g : grown) list += (list.empty() ? "" : ", ") + g;
                std::fprintf(stderr, "tumblepaw: live objects grew from the first to the last hub return: %s\n",
                             list.c_str());
                exitCode = 1;
            }
            if (report.errorLines > 0) {
                std::fprintf(stderr, "tumblepaw: %d error line(s) in the log during the monkey run\n",
                             report.errorLines);
                exitCode = 1;
            }
        }
        // An explicit options.frames wins, even 0. Without it a run with neither script nor monkey
        // gets 60 frames, and any other gets 0, as the script or monkey has done its own stepping.
        long long frames = options.frames >= 0 ? options.frames
                                                : (options.script.empty() && options.monkeySeconds < 0.0 ? 60 : 0);
        // Stops early when the application ends its loop, and does not start at all while the exit
        // code is 2.
        for (long long i = 0; i < frames && !target.ended() && exitCode != 2; ++i) target.stepFrame();

        if (!options.screenshot.empty() && !session.saveScreenshot(options.screenshot, error)) {
            std::fprintf(stderr, "tumblepaw: cannot write the screenshot '%s': %s\n", options.screenshot.c_str(),
                         error.c_str());
            // An earlier code is kept: 2 stays 2, and only 0 becomes 1.
            exitCode = exitCode ? exitCode : 1;
        }
        if (options.script.empty() && !options.outDir.empty()) {
            // Without a script the out folder still gets the last picture.
            if (!session.saveScreenshot(options.outDir + "/last.png", error)) {
                std::fprintf(stderr, "tumblepaw: cannot write into '%s': %s\n", options.outDir.c_str(),
                             error.c_str());
                exitCode = exitCode ? exitCode : 1;
            }
        }
        // framesRun() covers script, monkey and plain frames together, with the ones added after
        // an event ended the loop.
        ENG_LOGD(kTag, "%lld frames", target.framesRun());
        session.stop();
    }
    return exitCode;
}

}  // namespace platform
