// The command line of the program `tumblepaw`.
//
//   tumblepaw [--size WxH] [--frames N] [common]
//   tumblepaw --headless [--script FILE] [--out DIR] [--frames N] [--size WxH] [common]
//   tumblepaw --headless --monkey SECONDS [--seed N] [--size WxH] [common]
//   common: --demo [PAGE]  --seed N  --screenshot FILE  --assets DIR  --writable DIR  --help
//
// Parsing is pure (no files are looked at); the shells check that folders
// exist. "--name value" and "--name=value" are both accepted.
#pragma once

#include "engine/math/Geometry.h"

#include <string>

namespace platform {

struct ProgramOptions {
    bool help = false;
    bool headless = false;
    int width = 1024;   // frame (window or surface) size in pixels at launch
    int height = 768;
    long long frames = -1;  // -1: window until closed; headless 60 without a script, else 0
    unsigned seed = 1;
    std::string script;
    std::string outDir;
    std::string assets;     // empty: the default asset folder
    std::string writable;   // empty: the per-user data folder
    std::string screenshot; // PNG of the last frame, written before exit
    bool demo = false;      // open the samples catalogue instead of the game
    std::string demoPage;   // its first page (a name or a number); empty: the first
    double monkeySeconds = -1.0;  // >= 0: a monkey run of that many virtual seconds (platform/runner/Monkey.h)
};

// False with a one-line reason in `error` for a bad command line.
bool parseProgramOptions(int argc, const char* const* argv, ProgramOptions& options, std::string& error);

const char* programUsage();

// Largest --size side and --frames count accepted.
constexpr int kMaxFrameSide = 8192;
constexpr long long kMaxFrames = 10'000'000;
// Longest monkey run accepted, in virtual seconds (a day).
constexpr double kMaxMonkeySeconds = 86400.0;

}  // namespace platform
