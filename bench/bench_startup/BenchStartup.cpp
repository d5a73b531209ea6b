// bench_startup: how soon the game shows its title, and how soon the play
// button shows the hub, headless as `tumblepaw --headless` runs it.
//
// Each run is a fresh process (this program started again with --once), so
// the first figure includes everything a player waits for: loading the
// program, the GL context, the asset pack's first files and the splash's
// fade. A run measures on the monotonic clock, which parent and child share:
//   title: from the parent's spawn to the end of the first frame that draws
//          the title (the second half of the splash's fade shows it);
//   hub:   from the tap on the play button (once it is enabled) to the end of
//          the first frame that draws the hub.
// Frames run on the virtual clock (1/60 s a frame, as headless runs do), so
// the fades and the button's spin cost their frames' drawing, not their time.
//
//   bench_startup [--runs N]    prints title_first_frame_ms N and hub_first_frame_ms N
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/application/GameApplication.h"
#include "app/main/HostedApplication.h"
#include "app/main/LayoutNodeLookup.h"
#include "game/hub/Ground.h"
#include "app/scenes/Welcome.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/Transition.h"
#include "framework/QXSprite.h"
#include "platform/gl/EglHeadlessContext.h"
#include "platform/headless/HeadlessShell.h"
#include "platform/shell/EngineSession.h"

namespace {

int64_t monotonicNanos() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

template <class Layer>
bool holds(eng::Scene* scene) {
    if (!scene) return false;
    for (eng::Node* child : scene->getChildren())
        if (dynamic_cast<Layer*>(child)) return true;
    return false;
}

// The layer is on the screen: its scene runs, or a transition is in the half
// that draws its incoming scene.
template <class Layer>
bool onScreen() {
    eng::Scene* running = eng::Director::instance().getRunningScene();
    if (auto* transition = dynamic_cast<eng::Transition*>(running))
        return holds<Layer>(transition->getIncoming()) && transition->progress() >= 0.5f;
    return holds<Layer>(running);
}

Welcome* runningTitle() {
    eng::Scene* running = eng::Director::instance().getRunningScene();
    if (!running || dynamic_cast<eng::Transition*>(running)) return nullptr;
    for (eng::Node* child : running->getChildren())
        if (auto* title = dynamic_cast<Welcome*>(child)) return title;
    return nullptr;
}

// One run in this process; prints "title_ns hub_ns" (monotonic instants).
int runOnce() {
    char pattern[] = "/tmp/tp-bench-startup-XXXXXX";
    if (!::mkdtemp(pattern)) return 2;
    const std::string writable = pattern;
    eng::setStderrLogLevel(eng::LogLevel::Warning);
    platform::EngineSession session;  // owns the run's process-wide state
    platform::ProgramOptions options;
    options.headless = true;
    options.writable = writable;
    std::string error;
    if (!platform::configureFiles(options, error)) {
        std::fprintf(stderr, "bench_startup: %s\n", error.c_str());
        return 2;
    }
    eng::ManualClock clock;
    eng::setEngineClock(&clock);
    eng::AudioEngine::instance().setBackend(std::make_unique<eng::RecordingAudioBackend>());
    auto gl = eng::EglHeadlessContext::create({.width = 1024, .height = 768});
    if (!gl) {
        std::fprintf(stderr, "bench_startup: no headless GLES2 context\n");
        return 2;
    }
    if (!session.start(std::move(gl), std::make_unique<tpapp::HostedApplication>(std::make_unique<GameApplication>()),
                       1024, 768, error)) {
        std::fprintf(stderr, "bench_startup: %s\n", error.c_str());
        return 2;
    }
    platform::ShellSetup setup;
    auto targetOwner = std::make_unique<platform::HeadlessTarget>(session, clock, setup);
    platform::HeadlessTarget& target = *targetOwner;

    constexpr int kFrameLimit = 600;
    int frames = 0;
    while (!onScreen<Welcome>() && frames++ < kFrameLimit) target.stepFrame();
    const int64_t title = monotonicNanos();
    Welcome* welcome = nullptr;
    while (frames++ < kFrameLimit) {
        welcome = runningTitle();
        // Spun in and faded in: the player can tap it.
        QXSprite* button = welcome ? welcome->getPlayButton() : nullptr;
        if (button && button->isVisible() && button->getOpacity() == 255 && button->isEnabled()) break;
        target.stepFrame();
    }
    if (!welcome || frames >= kFrameLimit) {
        std::fprintf(stderr, "bench_startup: the title never offered its play button\n");
        return 2;
    }
    tpapp::LayoutNodeLookup lookup;
    const auto play = lookup.findNode("button_play");
    if (!play) return 2;
    const int64_t tap = monotonicNanos();
    target.touch(platform::TouchStep::Down, {{0, play->centre}});
    target.touch(platform::TouchStep::Up, {{0, play->centre}});
    while (!onScreen<Ground>() && frames++ < kFrameLimit) target.stepFrame();
    const int64_t hub = monotonicNanos();
    if (frames >= kFrameLimit) {
        std::fprintf(stderr, "bench_startup: the hub never came\n");
        return 2;
    }
    targetOwner.reset();
    session.stop();
    std::filesystem::remove_all(writable);
    std::printf("%lld %lld\n", static_cast<long long>(title), static_cast<long long>(hub - tap));
    return 0;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--once") == 0) return runOnce();
    int runs = 9;
    if (argc > 2 && std::strcmp(argv[1], "--runs") == 0) runs = std::max(1, std::atoi(argv[2]));
    std::vector<double> titles, hubs;
    for (int i = 0; i < runs; ++i) {
        int out[2];
        if (pipe(out) != 0) return 2;
        const int64_t spawn = monotonicNanos();
        const pid_t child = fork();
        if (child == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            execl("/proc/self/exe", argv[0], "--once", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        char text[128] = {};
        std::size_t got = 0;
        for (ssize_t r; got + 1 < sizeof text && (r = read(out[0], text + got, sizeof text - 1 - got)) > 0;) got += r;
        close(out[0]);
        int status = 0;
        waitpid(child, &status, 0);
        long long title = 0, hub = 0;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || std::sscanf(text, "%lld %lld", &title, &hub) != 2) {
            std::fprintf(stderr, "bench_startup: run %d failed\n", i + 1);
            return 1;
        }
        titles.push_back((title - spawn) / 1e6);
        hubs.push_back(hub / 1e6);
    }
    std::printf("title_first_frame_ms %.0f\n", median(titles));
    std::printf("hub_first_frame_ms %.0f\n", median(hubs));
    return 0;
}
