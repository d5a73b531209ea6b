// bench_scenes: how much a scene costs per frame on the main thread.
//
// Runs a named scene headless (1024 x 768, the asset pack, a fresh writable
// folder, silent audio, the manual clock at 1/60 s), lets it settle, then
// measures 600 frames: the main thread's CPU time of each frame's update and
// draw submission (Director::mainLoop; the GL driver's own worker threads are
// not counted), and the last frame's draw calls and quads, with those drawn
// off screen during the frame's update (render textures) among them. Prints
// one JSON object:
//
//   {"scene": "hub", "cpu_ms_median": 0.41, "cpu_ms_p95": 0.52, "draw_calls": 11, "quads": 420,
//    "offscreen_draw_calls": 0}
//
//   bench_scenes SCENE [--frames N] [--shot FILE.png]
//   bench_scenes --list
//
// Each scene is set up at its busiest steady moment (a game's scene may ask
// for a longer settling time, to be in play); a game adds its scene to
// kScenes. A game whose load comes and goes (moles up) says how busy a frame
// is instead: the bench then plays on until it has N frames at the busiest
// load it has seen and measures those ("load" in the JSON).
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
#include "game/minigames/moleattack/MoleGarden.h"
#include "game/minigames/moleattack/P004.h"
#include "game/minigames/racing/P005.h"
#include "game/minigames/racing/Player.h"
#include "game/minigames/shooting/P001.h"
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
    // How busy the running scene is now (say the moles up); none: steady.
    std::function<int(eng::Scene*)> load;
    // Run once after settling, before the measured frames (then 30 more frames).
    std::function<void(eng::Scene*)> prepare;
};

template <typename T>
T* findIn(eng::Node* node) {
    if (!node) return nullptr;
    if (auto* found = dynamic_cast<T*>(node)) return found;
    for (eng::Node* child : node->getChildren())
        if (T* found = findIn<T>(child)) return found;
    return nullptr;
}

// A game's level entered as a replay (no curtain, no start prompt: the
// countdown, then play).
eng::Scene* replayOf(GAME_TYPE type, int level, const std::function<eng::Scene*()>& make) {
    ConfigManager* config = ConfigManager::sharedConfigManager();
    config->setGameType(type);
    config->setLevelId(level);
    config->setJumpType(JUMP_REPLAY_OR_NEXT);
    PBase::setFirstPlay(type, false);
    return make();
}

int molesUp(eng::Scene* scene) {
    P004* game = findIn<P004>(scene);
    if (!game || !game->getGarden()) return 0;
    int up = 0;
    for (const MoleGarden::Hole& hole : game->getGarden()->holes()) up += game->getGarden()->isOut(hole.index);
    return up;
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
    // Nobody shoots. The ten seconds measured begin as the countdown ends and
    // cover the level's busy middle, its seven anchors sending pop-ups,
    // drifting aliens and saucers; the last frame (its draw calls) is one of
    // the busiest, with five targets out.
    {"shooting", "the shooting gallery's level 5 in outer space, in its busy middle",
     [] { return replayOf(GAME_SHOOTING, 5, [] { return P001::scene(); }); }, 200},
    {"moleAttack", "mole attack, level 5 (16 holes, six moles a wave), untouched, at the most moles up",
     [] { return replayOf(GAME_MOLE_ATTACK, 5, [] { return P004::scene(); }); }, kSettleFrames, molesUp},
    // The horse chosen already (a replay: straight to the countdown); after
    // the countdown and the opponents' start, the player's animal is set
    // running, so that all five run while the batches of symbols slide by.
    {"race", "the animal race at level 5, all five animals running, symbols on the bar",
     [] {
         ConfigManager::sharedConfigManager()->selectedParticipant = 5;
         return replayOf(GAME_RACING, 5, [] { return P005::scene(); });
     },
     60 * 6, nullptr,
     [](eng::Scene* scene) {
         P005* race = findIn<P005>(scene);
         if (Player* player = race ? race->getPlayerRacer() : nullptr) player->speed = 300.0f;
     }},
};

// Counts what the frame's update drew off screen (render textures) before the
// frame itself is drawn: the renderer's statistics restart with the frame.
class CountingDrawer : public eng::FrameDrawer {
public:
    explicit CountingDrawer(eng::Renderer& renderer) : _renderer(renderer) {}
    void drawFrame(eng::Node* scene) override {
        _offscreen = _renderer.stats();
        _offscreen.drawCalls -= _renderer.lastFrameStats().drawCalls;
        _offscreen.quads -= _renderer.lastFrameStats().quads;
        _renderer.drawFrame(scene);
    }
    const eng::RenderStats& offscreen() const { return _offscreen; }

private:
    eng::Renderer& _renderer;
    eng::RenderStats _offscreen;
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
        CountingDrawer drawer(session.renderer());
        director.setFrameDrawer(&drawer);
        auto step = [&] {
            clock.advance(kFrame);
            director.mainLoop(kFrame);
        };
        for (int i = 0; i < scene->settleFrames; ++i) step();
        if (scene->prepare) {
            scene->prepare(director.getRunningScene());
            for (int i = 0; i < 30; ++i) step();
        }
        struct Sample {
            double ms = 0.0;
            int load = 0;
            eng::RenderStats frame, offscreen;
        };
        std::vector<Sample> samples;
        // A varying scene plays on until N frames at its busiest load are in
        // (at most a minute of play, and while its scene runs).
        const int limit = scene->load ? std::max(frames, 3600) : frames;
        eng::Scene* running = director.getRunningScene();
        int busiest = 0, atBusiest = 0;
        for (int i = 0; i < limit && (!scene->load || atBusiest < frames); ++i) {
            const double before = threadCpuMs();
            step();
            Sample sample{threadCpuMs() - before, 0, session.renderer().lastFrameStats(), drawer.offscreen()};
            if (scene->load) {
                if (director.getRunningScene() != running) break;
                sample.load = scene->load(running);
                if (sample.load > busiest) {
                    busiest = sample.load;
                    atBusiest = 0;
                }
                if (sample.load == busiest) ++atBusiest;
            }
            samples.push_back(sample);
        }
        if (scene->load)
            std::erase_if(samples, [&](const Sample& sample) { return sample.load != busiest; });
        if (samples.empty()) {
            std::fprintf(stderr, "bench_scenes: no frames measured\n");
            return 1;
        }
        if (!shot.empty() && !session.saveScreenshot(shot, error)) {
            std::fprintf(stderr, "bench_scenes: %s\n", error.c_str());
            status = 1;
        }
        const Sample last = samples.back();
        std::vector<double> ms;
        for (const Sample& sample : samples) ms.push_back(sample.ms);
        std::sort(ms.begin(), ms.end());
        const double median = ms[ms.size() / 2];
        const double p95 = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
        std::printf("{\"scene\": \"%s\", \"cpu_ms_median\": %.3f, \"cpu_ms_p95\": %.3f, \"draw_calls\": %d, \"quads\": %d, "
                    "\"offscreen_draw_calls\": %d",
                    scene->name, median, p95, last.frame.drawCalls + last.offscreen.drawCalls,
                    last.frame.quads + last.offscreen.quads, last.offscreen.drawCalls);
        if (scene->load) std::printf(", \"load\": %d, \"frames\": %zu", busiest, samples.size());
        std::printf("}\n");
        director.setFrameDrawer(&session.renderer());
        session.stop();
    }
    std::filesystem::remove_all(writable);
    return status;
}
