// The longest frame of entering a scene, with and without the warm-up the
// loading scene can do in its 1.4 seconds.
//
// The scene stands for a game or the hub: one layout with every picture of
// the pack's game/ folder (71 design-size pictures, or their @2x files on a
// high-resolution screen) and six character rigs as skeleton widgets, each
// playing an animation. It is entered the way the loading scene hands over:
// the layout is built and the scene replaces the running one in one frame,
// which is then drawn; the 30 frames after it are drawn too. The figure is the
// longest of those frames (building included), headless, frames paced at
// 60 Hz as on a device.
//
//   cold:   the caches hold nothing of the scene (the first visit).
//   warmed: a loading scene (the curtain) ran for 1.4 s first, having asked
//           the preloader for the scene's layout; its own longest frame is
//           reported too, as is the time the warm-up took.
//
// Each figure is the median over the trials (default 7, --trials N), in a
// 1024 x 768 window (content scale 1) and a 2048 x 1536 one (content scale 2,
// the @2x pictures); --scale 1 or --scale 2 runs one of them.
// Run from a Release build: build/rel/bench/bench_preload/bench_preload.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/base/Runtime.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/render/nodes/Sprite.h"
#include "engine/render/nodes/SpriteFrameCache.h"
#include "framework/skeleton/QXSkeletonDataCache.h"
#include "layouts/QXLayerJson.h"
#include "layouts/QXLayerJsonPreload.h"
#include "platform/gl/EglHeadlessContext.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr int kLoadingFrames = 84;  // 1.4 s
constexpr int kFramesAfterEntry = 30;
const char* const kRigs[] = {"bear", "cat", "dog", "fox", "mole", "rabbit"};

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

std::string widget(const std::string& kind, const std::string& name, int x, int y, const std::string& extra) {
    return "{\"classname\":" + quoted(kind) + ",\"options\":{\"classname\":" + quoted(kind) + ",\"name\":" +
           quoted(name) + ",\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) + extra + "},\"children\":[]}";
}

// The scene's layout, written next to the temporary folder; it names the
// pack's files relative to the asset root, as the game's layouts do.
std::string writeSceneLayout(const fs::path& assets, const fs::path& dir) {
    std::vector<std::string> pictures;
    for (const auto& entry : fs::recursive_directory_iterator(assets / "game")) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".png" && name.find("@2x") == std::string::npos)
            pictures.push_back(fs::relative(entry.path(), assets).generic_string());
    }
    std::sort(pictures.begin(), pictures.end());
    std::string children;
    int i = 0;
    for (const std::string& picture : pictures) {
        if (!children.empty()) children += ',';
        children += widget("ImageView", "p" + std::to_string(i), i % 12 * 80, i / 12 * 100,
                           ",\"fileNameData\":{\"path\":" + quoted(picture) + "}");
        ++i;
    }
    int r = 0;
    for (const char* rig : kRigs) {
        const std::string base = std::string("rigs/") + rig;
        children += ',' + widget("VNSpineView", rig, 100 + r * 150, 300,
                                 ",\"customProperty\":\"{\\\"JsonFile\\\":\\\"" + base +
                                     ".json\\\",\\\"AtlasFile\\\":\\\"" + base +
                                     ".atlas\\\",\\\"Animation\\\":\\\"idle\\\",\\\"AniLoop\\\":true}\"");
        ++r;
    }
    std::string doc = "{\"widgetTree\":" +
                      widget("Panel", "root", 0, 0, ",\"width\":1024,\"height\":768,\"anchorPointX\":0,\"anchorPointY\":0") +
                      "}";
    // The widgets go into the root panel.
    doc.replace(doc.rfind("\"children\":[]"), 13, "\"children\":[" + children + "]");
    fs::create_directories(dir);
    const fs::path file = dir / "scene.json";
    std::ofstream(file) << doc;
    std::printf("scene: %zu pictures, %zu rigs (%s)\n", pictures.size(), std::size(kRigs), file.c_str());
    return file.string();
}

struct Engine {
    eng::ManualClock clock;
    std::unique_ptr<eng::EglHeadlessContext> gl;
    std::unique_ptr<eng::Renderer> renderer;
    Clock::time_point nextFrame = Clock::now();

    // One paced frame: waits for its slot, then scheduler, actions and
    // drawing (the drawing pumps the texture cache's finished loads). Answers
    // the milliseconds of work; `before` runs first, inside the timing.
    template <class Before>
    double frame(Before before) {
        std::this_thread::sleep_until(nextFrame);
        const auto start = Clock::now();
        before();
        clock.advance(static_cast<float>(kFrameSeconds));
        eng::Director& director = eng::Director::instance();
        director.mainLoop(static_cast<float>(kFrameSeconds));
        renderer->drawFrame(director.getRunningScene());
        gl->present();
        const auto end = Clock::now();
        nextFrame = std::max(end, nextFrame + std::chrono::duration_cast<Clock::duration>(
                                                  std::chrono::duration<double>(kFrameSeconds)));
        return ms(end - start);
    }
    double frame() {
        return frame([] {});
    }
};

// Back to nothing of the scene in any cache, as on a first visit.
void forgetEverything(Engine& e) {
    eng::Director::instance().replaceScene(eng::Scene::create());
    for (int i = 0; i < 3; ++i) e.frame();
    eng::AutoreleasePool::instance().drain();
    while (eng::TextureCache::instance().pendingAsyncLoads() > 0) {
        eng::TextureCache::instance().pumpAsyncLoads();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    QXSkeletonDataCache::getInstance()->removeUnusedSkeletonData();
    eng::SpriteFrameCache::instance().removeAll();
    eng::TextureCache::instance().removeAllTextures();
}

// Builds the scene inside one frame and draws it and the frames after it;
// answers the longest.
double enterScene(Engine& e, const std::string& layout) {
    double longest = e.frame([&] {
        eng::Scene* scene = eng::Scene::create();
        QXLayerJson* layer = QXLayerJson::create(layout);
        if (layer) scene->addChild(layer);
        eng::Director::instance().replaceScene(scene);
    });
    for (int i = 0; i < kFramesAfterEntry; ++i) longest = std::max(longest, e.frame());
    return longest;
}

struct Warmed {
    double entry = 0, loadingLongest = 0, warmUpMs = -1;
};

Warmed warmAndEnter(Engine& e, const std::string& layout) {
    Warmed w;
    // The loading scene: the curtain, then the warm-up request.
    eng::Scene* loading = eng::Scene::create();
    if (eng::Sprite* curtain = eng::Sprite::create("game/common/curtain.png")) {
        curtain->setPosition({512, 384});
        curtain->setScale(1.5f);
        loading->addChild(curtain);
    }
    eng::Director::instance().replaceScene(loading);
    const auto asked = Clock::now();
    bool done = false;
    w.loadingLongest = e.frame([&] {
        QXLayerJsonPreload::getInstance()->asyncPreload(layout, nullptr, [&](const std::string&, void*) {
            done = true;
            w.warmUpMs = ms(Clock::now() - asked);
        });
    });
    for (int i = 1; i < kLoadingFrames; ++i) w.loadingLongest = std::max(w.loadingLongest, e.frame());
    if (!done) std::printf("  (the warm-up was not finished after 1.4 s)\n");
    w.entry = enterScene(e, layout);
    return w;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    int trials = 7;
    std::vector<float> scales = {1.0f, 2.0f};
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--trials") == 0) trials = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--scale") == 0) scales = {std::atoi(argv[i + 1]) == 2 ? 2.0f : 1.0f};
    }
    eng::setStderrLogLevel(eng::LogLevel::Error);

    const std::string layout = writeSceneLayout(TP_ASSETS_DIR, fs::temp_directory_path() / "tp-bench-preload");

    for (float scale : scales) {
        // A window of that many pixels per design point: the texture cache
        // follows it (the @2x pictures above 1.25), and they are drawn 1:1.
        const int width = static_cast<int>(1024 * scale), height = static_cast<int>(768 * scale);
        eng::Runtime runtime;  // fresh state for each window
        eng::FileUtils::instance().setAssetRoot(TP_ASSETS_DIR);
        Engine e;
        eng::setEngineClock(&e.clock);
        e.gl = eng::EglHeadlessContext::create({.width = width, .height = height});
        if (!e.gl || !e.gl->makeCurrent()) {
            std::fprintf(stderr, "bench_preload: no headless GLES2 context\n");
            return 1;
        }
        e.renderer = std::make_unique<eng::Renderer>(*e.gl);
        if (!e.renderer->isReady()) {
            std::fprintf(stderr, "bench_preload: renderer did not start\n");
            return 1;
        }
        eng::View& view = eng::Director::instance().getView();
        view.setFrameSize({float(width), float(height)});
        view.setDesignResolutionSize({1024, 768});
        eng::TextureCache::instance().setContentScale(0.0f);
        eng::Director::instance().runWithScene(eng::Scene::create());
        e.frame();

        std::vector<double> cold, warmed, loading, warmUp;
        for (int t = 0; t < trials; ++t) {
            forgetEverything(e);
            cold.push_back(enterScene(e, layout));
            forgetEverything(e);
            Warmed w = warmAndEnter(e, layout);
            warmed.push_back(w.entry);
            loading.push_back(w.loadingLongest);
            warmUp.push_back(w.warmUpMs);
        }
        std::printf("window %dx%d (content scale %.0f), %d trials, medians:\n", width, height,
                    eng::TextureCache::instance().contentScale(), trials);
        std::printf("  entering cold:           longest frame %7.2f ms (worst trial %.2f)\n", median(cold),
                    *std::max_element(cold.begin(), cold.end()));
        std::printf("  entering after warm-up:  longest frame %7.2f ms (worst trial %.2f)\n", median(warmed),
                    *std::max_element(warmed.begin(), warmed.end()));
        std::printf("  loading scene meanwhile: longest frame %7.2f ms; warm-up done after %.0f ms\n",
                    median(loading), median(warmUp));
        std::fflush(stdout);
        // Nothing of this window's GL objects outlives its context.
        forgetEverything(e);
        eng::setEngineClock(nullptr);
        e.renderer.reset();
    }
    return 0;
}
