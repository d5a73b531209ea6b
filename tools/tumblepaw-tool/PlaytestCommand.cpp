// tumblepaw-tool playtest GAME --level L --runs N --seed S [--reaction MS] [--aim PTS]
//                          [--plot OUT.png] [--levels K] [--assets DIR]
// tumblepaw-tool playtest --list
//
// Plays N levels of GAME headless with its bot and a human-like skill and
// prints one JSON line per run and a summary line. --plot draws the win rate
// against levels 1 to K (5 unless --levels) for three children's skill
// settings (and the one given with --reaction / --aim) into a PNG; the JSON
// lines are those of --level.
//
// The game has the headless GL context's renderer, so what it makes on the
// GPU is made as in the game: the render textures (the mole garden's holes,
// composed every frame), the rigs' atlas pages. The renderer draws nothing
// (null drawing: batches are built, nothing is rasterised) and the screen is
// not drawn: play needs no pixels, and software GL would take milliseconds a
// frame. Without GL the runs go on undrawn, with one log line.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefaults.h"
#include "engine/render/Renderer.h"
#include "game/common/Common.h"
#include "game/minigames/moleattack/MoleBot.h"
#include "game/minigames/racing/RaceBot.h"
#include "game/minigames/shooting/ShootingBot.h"
#include "game/playtest/Playtest.h"
#include "host/QXUtils.h"
#include "host/RecordingHost.h"
#include "platform/gl/SharedHeadlessGL.h"
#include "tools/tumblepaw-tool/Subcommands.h"

namespace tptool {

namespace {

// The game's design size, drawn one to one.
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

int usage(FILE* out, int code) {
    std::fprintf(out,
                 "usage: tumblepaw-tool playtest GAME --level L --runs N --seed S [--reaction MS] [--aim PTS]\n"
                 "                                [--plot OUT.png] [--levels K] [--assets DIR]\n"
                 "       tumblepaw-tool playtest --list\n");
    return code;
}

bool parseNumber(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end != text && *end == '\0';
}

// Every game the harness can play.
void registerGames() {
    tp::playtest::registerFrameTestGames();
    MoleBot::registerGame();
    RaceBot::registerGame();
    ShootingBot::registerGame();
}

}  // namespace

int runPlaytest(int argc, char** argv) {
    std::string game, plot, assets = TP_DEFAULT_ASSETS_DIR;
    tp::playtest::Options options;
    bool list = false, skillGiven = false;
    double levels = 5;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        double value = 0;
        auto numberArg = [&](double& out) {
            if (i + 1 >= argc || !parseNumber(argv[i + 1], value)) return false;
            out = value;
            ++i;
            return true;
        };
        double n = 0;
        if (!std::strcmp(a, "--help") || !std::strcmp(a, "-h")) return usage(stdout, 0);
        if (!std::strcmp(a, "--list")) {
            list = true;
        } else if (!std::strcmp(a, "--level") && numberArg(n) && n >= 1) {
            options.level = static_cast<int>(n);
        } else if (!std::strcmp(a, "--runs") && numberArg(n) && n >= 1) {
            options.runs = static_cast<int>(n);
        } else if (!std::strcmp(a, "--seed") && numberArg(n) && n >= 0) {
            options.seed = static_cast<uint64_t>(n);
        } else if (!std::strcmp(a, "--reaction") && numberArg(n) && n >= 0) {
            options.skill.reactionMs = n;
            skillGiven = true;
        } else if (!std::strcmp(a, "--aim") && numberArg(n) && n >= 0) {
            options.skill.aimPoints = n;
            skillGiven = true;
        } else if (!std::strcmp(a, "--levels") && numberArg(n) && n >= 1) {
            levels = n;
        } else if (!std::strcmp(a, "--plot") && i + 1 < argc) {
            plot = argv[++i];
        } else if (!std::strcmp(a, "--assets") && i + 1 < argc) {
            assets = argv[++i];
        } else if (a[0] != '-' && game.empty()) {
            game = a;
        } else {
            std::fprintf(stderr, "playtest: bad argument '%s'\n", a);
            return usage(stderr, 2);
        }
    }
    registerGames();
    if (list) {
        for (const auto& name : tp::playtest::gameNames()) std::printf("%s\n", name.c_str());
        return 0;
    }
    if (game.empty()) return usage(stderr, 2);
    const tp::playtest::GameEntry* entry = tp::playtest::findGame(game);
    if (!entry) {
        std::fprintf(stderr, "playtest: unknown game '%s' (--list names the games)\n", game.c_str());
        return 2;
    }

    // A quiet headless run: the pack, a throw-away store, a host that only records.
    eng::setStderrLogLevel(eng::LogLevel::Warning);
    eng::FileUtils::instance().setAssetRoot(assets);
    char pattern[] = "/tmp/tp-playtest-XXXXXX";
    const char* dir = ::mkdtemp(pattern);
    if (dir) eng::UserDefaults::instance().open(std::string(dir) + "/" + eng::UserDefaults::kFileName);
    RecordingHost host;
    Host* previousHost = QXUtils::setHost(&host);
    Common::loadEffect();
    // What reaches software GL (clearing and binding the small textures) is
    // tiny work: its worker threads would only cost the hand-overs between them.
    ::setenv("LP_NUM_THREADS", "0", 0);
    eng::Director::instance().getView().setFrameSize({kScreenWidth, kScreenHeight});
    eng::Director::instance().getView().setDesignResolutionSize({kScreenWidth, kScreenHeight});
    eng::SharedHeadlessGL& gl = eng::sharedHeadlessGL(kScreenWidth, kScreenHeight);
    if (gl.ready()) {
        gl.renderer->setNullDraw(true);
    } else {
        std::fprintf(stderr, "playtest: no headless GL context; the games play without render textures\n");
    }

    const std::vector<tp::playtest::RunResult> results = tp::playtest::play(*entry, options);
    for (const auto& r : results) std::printf("%s\n", tp::playtest::runJson(r).c_str());
    std::printf("%s\n", tp::playtest::summaryJson(game, options.level, results).c_str());

    int status = 0;
    if (!plot.empty()) {
        std::vector<tp::playtest::Skill> skills = {{300, 10}, {450, 20}, {600, 30}};
        if (skillGiven) skills.push_back(options.skill);
        std::vector<tp::playtest::PlotSeries> series;
        for (const auto& skill : skills) {
            tp::playtest::PlotSeries s{skill, {}};
            for (int level = 1; level <= static_cast<int>(levels); ++level) {
                tp::playtest::Options o = options;
                o.level = level;
                o.skill = skill;
                int wins = 0;
                const auto runs = tp::playtest::play(*entry, o);
                for (const auto& r : runs) wins += r.won ? 1 : 0;
                s.winRates.push_back(runs.empty() ? 0.0 : static_cast<double>(wins) / static_cast<double>(runs.size()));
            }
            series.push_back(s);
        }
        if (!tp::playtest::writePlot(plot, series)) {
            std::fprintf(stderr, "playtest: cannot write %s\n", plot.c_str());
            status = 1;
        }
    }
    QXUtils::setHost(previousHost);
    eng::UserDefaults::instance().close();
    if (dir) {
        std::error_code error;
        std::filesystem::remove_all(dir, error);
    }
    return status;
}

}  // namespace tptool
