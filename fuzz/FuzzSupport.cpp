#include "fuzz/FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
#include "platform/gl/SharedHeadlessGL.h"

namespace tpfuzz {
namespace {

eng::ManualClock& clock() {
    static eng::ManualClock c;
    return c;
}

std::vector<std::string>& scratchNames() {
    static std::vector<std::string> names;
    return names;
}

}  // namespace

const std::string& scratchDir() {
    // Never destroyed: the exit handler below still reads it.
    static const std::string& dir = *new std::string([] {
        // Memory-backed when the machine has it: the user-defaults target syncs its store every input.
        std::error_code error;
        const char* tmp = std::getenv("TMPDIR");
        std::filesystem::path base = "/tmp";
        if ((!tmp || !*tmp) && std::filesystem::is_directory("/dev/shm", error)) {
            base = "/dev/shm";
        } else if (auto system = std::filesystem::temp_directory_path(error); !error) {
            base = system;
        }
        auto path = base / ("tp_fuzz_" + std::to_string(getpid()));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path / "writable");
        std::atexit([] {
            std::error_code error;
            std::filesystem::remove_all(scratchDir(), error);
        });
        return path.string() + "/";
    }());
    return dir;
}

void configureRuntime() {
    auto& files = eng::FileUtils::instance();
    files.setAssetRoot(TP_ASSETS_DIR);
    files.setWritablePath(scratchDir() + "writable");
    eng::setEngineClock(&clock());
}

void setUpOnce() {
    static const bool done = [] {
        // Above the highest level: nothing reaches standard error.
        if (!std::getenv("TP_FUZZ_LOG")) eng::setStderrLogLevel(static_cast<eng::LogLevel>(int(eng::LogLevel::Error) + 1));
        // The process's own run, for the readers that need no scene; it lasts
        // until the process ends.
        static eng::Runtime* const process = new eng::Runtime();
        (void)process;
        configureRuntime();
        return true;
    }();
    (void)done;
}

std::string writeScratch(const std::string& name, const uint8_t* data, size_t size) {
    const std::string path = scratchDir() + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    bool known = false;
    for (const auto& n : scratchNames()) known = known || n == path;
    if (!known) scratchNames().push_back(path);
    return path;
}

void copyAssetToScratch(const std::string& asset, const std::string& name) {
    std::vector<uint8_t> bytes = eng::FileUtils::instance().readBytes(asset);
    writeScratch(name, bytes.data(), bytes.size());
}

void forgetScratchTextures() {
    for (const auto& path : scratchNames()) eng::TextureCache::instance().removeTextureForKey(path);
}

Stage::Stage(bool draw) : _runtime(std::make_unique<eng::Runtime>()) {
    configureRuntime();
    auto& director = eng::Director::instance();
    if (draw) {
        // A small screen: the point is to run the drawing code, not to fill pixels.
        eng::SharedHeadlessGL& gl = eng::sharedHeadlessGL(64, 48);
        if (gl.ready()) director.setFrameDrawer(gl.renderer);
    }
    _scene = eng::Scene::create();
    director.runWithScene(_scene);
}

Stage::~Stage() {
    forgetScratchTextures();
    _scene = nullptr;
    _runtime.reset();  // the scene and everything the input made end with the run
}

void Stage::frames(int n, float dt) {
    for (int i = 0; i < n; ++i) {
        clock().advance(dt);
        eng::Director::instance().mainLoop(dt);
    }
}

}  // namespace tpfuzz
