// Shared pieces of the fuzz targets: each target is one
// LLVMFuzzerTestOneInput taking the raw bytes of one file of its kind.
//
// The same sources build two ways: with clang and libFuzzer (scripts/fuzz,
// build/fuzz/fuzz_<name>), and with the project's normal compiler against
// ReplayMain.cpp, which feeds every file of a corpus folder once (the
// sanitizer test build replays fuzz/corpus/<name>/ so a fixed crash stays
// fixed).
//
// Readers that take a path get the bytes written to a scratch file. Asset
// names resolve against the pack (assets/), so seeds taken from it find the
// pictures and fonts they name. Log lines are dropped unless TP_FUZZ_LOG is
// set in the environment.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace eng {
class Runtime;
class Scene;
}

namespace tpfuzz {

// Once per process: the quiet log, and the process's run configured.
void setUpOnce();
// Configures the current run (engine/base/Runtime.h): the pack as asset root,
// the scratch folder as writable one, the manual clock.
void configureRuntime();

// This process's scratch folder, ending with "/".
const std::string& scratchDir();
// Writes the bytes to scratchDir() + name and answers the full path.
std::string writeScratch(const std::string& name, const uint8_t* data, size_t size);
// Copies a file of the pack (an asset name) into the scratch folder under a name.
void copyAssetToScratch(const std::string& asset, const std::string& name);
// Forgets cached textures loaded from scratch files (they change every input).
void forgetScratchTextures();

// A running scene in a fresh run of its own (engine/base/Runtime.h) with the
// manual clock. With drawing,
// frames are drawn through a shared headless GL context when one can be made.
class Stage {
public:
    explicit Stage(bool draw);
    ~Stage();
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    eng::Scene* scene() const { return _scene; }
    // Advances the clock and runs n frames of dt seconds.
    void frames(int n, float dt = 1.0f / 60.0f);

private:
    std::unique_ptr<eng::Runtime> _runtime;
    eng::Scene* _scene = nullptr;
};

// A small reader over the input for targets that derive choices from bytes.
inline uint32_t hashBytes(const uint8_t* data, size_t size) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 16777619u;
    return h;
}

}  // namespace tpfuzz
