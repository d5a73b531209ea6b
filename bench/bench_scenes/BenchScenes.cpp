// bench_scenes: how much a scene costs per frame on the main thread.
//
// Runs a named scene headless (1024 x 768, the asset pack, a fresh writable
// folder, silent audio, the manual clock at 1/60 s), lets it settle, then
// measures 600 frames: the main thread's CPU time of each frame's update and
// draw submission (Director::mainLoop; the GL driver's own worker threads are
// not counted), and the last frame's draw calls and quads. Prints one JSON
// object:
//
//   {"scene": "hub", "cpu_ms_median": 0.41, "cpu_ms_p95": 0.52, "draw_calls": 11, "quads": 420}
//
//   bench_scenes SCENE [--frames N] [--shot FILE.png]
//   bench_scenes --list
//
// Each scene is set up at its busiest steady moment; a game adds its scene
// to kScenes.
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Clock.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "game/config/ConfigManager.h"
#include "game/frame/PBase.h"
#include "game/hub/Ground.h"
#include "game/minigames/racing/P005.h"
#include "game/minigames/racing/Player.h"
#include "platform/gl/EglHeadlessContext.h"
#include "platform/shell/EngineSession.h"
#include "platform/shell/ProgramOptions.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kSettleFrames = 120;

struct BenchScene {
    const char* name;
    const char* what;
    std::function<eng::Scene*()> make;
    int settleFrames = kSettleFrames;
    // Run after the settling frames, before the measured ones.
    std::function<void()> prepare = nullptr;
};

P005* runningRace() {
    eng::Scene* scene = eng::Director::instance().getRunningScene();
    if (!scene) return nullptr;
    for (eng::Node* child : scene->getChildren())
        if (auto* race = dynamic_cast<P005*>(child)) return race;
    return nullptr;
}

const std::vector<BenchScene> kScenes = {
    {"hub", "the fairground map at the first zoom, every facility looping",
     [] {
         ConfigManager::sharedConfigManager()->setJumpType(JUMP_TITLE_TO_HUB);
         return Ground::scene();
     }},
    {"hub-zoomed", "the fairground map at the largest zoom (1.7), on the mole attack stall",
     [] {
         ConfigManager* config = ConfigManager::sharedConfigManager();
         config->setJumpType(JUMP_TITLE_TO_HUB);
         config->mapScale = Ground::kMaxMapScale;
         config->mapPosition = eng::Vec2(512.0f - 640.0f * Ground::kMaxMapScale, 384.0f - 330.0f * Ground::kMaxMapScale);
         return Ground::scene();
     }},
    {"race", "the animal race at level 5, all five animals running, a batch of symbols on the bar",
     [] {
         ConfigManager* config = ConfigManager::sharedConfigManager();
         config->setGameType(GAME_RACING);
         config->setLevelId(5);
         config->setJumpType(JUMP_REPLAY_OR_NEXT);  // the horse chosen already: straight to the countdown
         config->selectedParticipant = 5;
         PBase::setFirstPlay(GAME_RACING, false);
         return P005::scene();
     },
     // The countdown, then the opponents off; the player's animal set running.
     60 * 6, [] {
         if (P005* race = runningRace())
             if (Player* player = race->getPlayerRacer()) player->speed = 300.0f;
     }},
};

class SceneApplication : public eng::Application {
public:
    explicit SceneApplication(const BenchScene& scene) : _scene(scene) {}
    bool applicationDidFinishLaunching() override {
        eng::Scene* s = _scene.make();
        if (!s) return false;
        eng::Director::instance().runWithScene(s);
        return true;
    }

private:
    const BenchScene& _scene;
};

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

int usage() {
    std::fprintf(stderr, "usage: bench_scenes SCENE [--frames N] [--shot FILE.png] | --list\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    if (std::strcmp(argv[1], "--list") == 0) {
        for (const BenchScene& s : kScenes) std::printf("%-8s %s\n", s.name, s.what);
        return 0;
    }
    const BenchScene* scene = nullptr;
    for (const BenchScene& s : kScenes)
        if (s.name == std::string(argv[1])) scene = &s;
    if (!scene) {
        std::fprintf(stderr, "bench_scenes: no scene '%s' (--list names them)\n", argv[1]);
        return 2;
    }
    int frames = 600;
    std::string shot;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) frames = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--shot") == 0 && i + 1 < argc) shot = argv[++i];
        else return usage();
    }

    const std::filesystem::path writable =
        std::filesystem::temp_directory_path() / ("bench_scenes_" + std::to_string(getpid()));
    std::filesystem::create_directories(writable);
    int status = 0;
    {
        platform::EngineSession session;
        platform::ProgramOptions options;
        options.headless = true;
        options.writable = writable.string();
        std::string error;
        eng::ManualClock clock;
        if (!platform::configureFiles(options, error)) {
            std::fprintf(stderr, "bench_scenes: %s\n", error.c_str());
            return 1;
        }
        eng::setEngineClock(&clock);
        eng::AudioEngine::instance().setBackend(std::make_unique<eng::RecordingAudioBackend>());
        auto gl = eng::EglHeadlessContext::create({.width = 1024, .height = 768});
        if (!gl || !session.start(std::move(gl), std::make_unique<SceneApplication>(*scene), 1024, 768, error)) {
            std::fprintf(stderr, "bench_scenes: cannot start: %s\n", error.empty() ? "no headless GL" : error.c_str());
            return 1;
        }
        eng::Director& director = eng::Director::instance();
        auto step = [&] {
            clock.advance(kFrame);
            director.mainLoop(kFrame);
        };
        for (int i = 0; i < scene->settleFrames; ++i) step();
        if (scene->prepare) {
            scene->prepare();
            for (int i = 0; i < 30; ++i) step();
        }
        std::vector<double> ms;
        ms.reserve(frames);
        for (int i = 0; i < frames; ++i) {
            const double before = threadCpuMs();
            step();
            ms.push_back(threadCpuMs() - before);
        }
        const eng::RenderStats stats = session.renderer().lastFrameStats();
        if (!shot.empty() && !session.saveScreenshot(shot, error)) {
            std::fprintf(stderr, "bench_scenes: %s\n", error.c_str());
            status = 1;
        }
        std::sort(ms.begin(), ms.end());
        const double median = ms[ms.size() / 2];
        const double p95 = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
        std::printf("{\"scene\": \"%s\", \"cpu_ms_median\": %.3f, \"cpu_ms_p95\": %.3f, \"draw_calls\": %d, \"quads\": %d}\n",
                    scene->name, median, p95, stats.drawCalls, stats.quads);
        session.stop();
    }
    std::filesystem::remove_all(writable);
    return status;
}
