// tumblepaw-tool table FILE.csv [--game NAME]
//
// Without --game: the file's rows as CSVParse reads them, every cell a string:
//   {"rows": [["level", "admission", ...], ["1", "15", ...]]}
// With --game NAME (shooting, waterRace, basketball, moleAttack, racing,
// magicHat, skeet, baseball, luckyWheel, ringBell): the game's typed rows read
// from FILE, by key, with the row class's column names:
//   {"rows": {"1": {"levelId": 1, "admission": 15, ...}}}
// Exit codes: 0 printed, 1 the file cannot be read, 2 bad usage or game name.
// Table diagnostics (short rows, repeated keys) go to standard error.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/io/FileUtils.h"
#include "game/config/CSVParse.h"
#include "game/config/ConfigManager.h"
#include "game/config/ConfigTableJson.h"
#include "game/config/ProcessBase.h"

namespace tptool {

int runTable(int argc, char** argv);

namespace {

int usage(FILE* out, int code) {
    std::fprintf(out,
                 "usage: tumblepaw-tool table FILE.csv [--game NAME]\n"
                 "  prints the rows of a level table as JSON: raw cells, or with --game the\n"
                 "  typed rows of that game's table by key\n"
                 "  NAME: ");
    bool first = true;
    for (int type = 0; type < kGameTypeCount; ++type) {
        if (!*ConfigManager::getGameConfigFileName(type)) continue;
        std::fprintf(out, "%s%s", first ? "" : ", ", ConfigManager::getGameName(type));
        first = false;
    }
    std::fprintf(out, "\n");
    return code;
}

}  // namespace

int runTable(int argc, char** argv) {
    std::string file, game;
    bool haveGame = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) return usage(stdout, 0);
        if (!std::strcmp(argv[i], "--game")) {
            if (i + 1 >= argc || haveGame) return usage(stderr, 2);
            game = argv[++i];
            haveGame = true;
        } else if (argv[i][0] == '-' || !file.empty()) {
            return usage(stderr, 2);
        } else {
            file = argv[i];
        }
    }
    if (file.empty()) return usage(stderr, 2);

    int type = -1;
    if (haveGame) {
        type = ConfigManager::getGameTypeWithName(game);
        if (type < 0 || !*ConfigManager::getGameConfigFileName(type)) {
            std::fprintf(stderr, "table: '%s' is not a game with a level table\n", game.c_str());
            return usage(stderr, 2);
        }
    }

    // The file is named from the current folder, never looked up in the asset pack.
    std::error_code error;
    std::filesystem::path path = std::filesystem::absolute(file, error);
    if (error || !std::filesystem::is_regular_file(path, error)) {
        std::fprintf(stderr, "table: cannot read %s\n", file.c_str());
        return 1;
    }
    eng::setStderrLogLevel(eng::LogLevel::Debug);
    if (!haveGame) {
        CSVParse csv(",");
        if (!csv.openFile(path.c_str())) {
            std::fprintf(stderr, "table: cannot read %s\n", file.c_str());
            return 1;
        }
        std::fputs(ConfigTableJson::rawRows(csv).c_str(), stdout);
        return 0;
    }
    std::string json;
    if (ProcessBase* table = ConfigManager::createGameConfigWithFile(static_cast<GAME_TYPE>(type), path.string()))
        json = ConfigTableJson::typedRows(*table);
    // No frame loop here: the table and its rows go now, not at process exit
    // after the pool itself is gone.
    eng::AutoreleasePool::instance().drain();
    if (json.empty()) return 1;
    std::fputs(json.c_str(), stdout);
    std::fflush(stdout);
    return 0;
}

}  // namespace tptool
