// tumblepaw-tool: developer commands around the game's data (asset checks,
// and later layout, skeleton and table inspection). `tumblepaw-tool --help`
// lists the subcommands; `tumblepaw-tool SUBCOMMAND --help` describes one.
#include <cstdio>
#include <cstring>

#include "engine/base/Runtime.h"
#include "tools/tumblepaw-tool/Subcommands.h"

namespace {

void usage(FILE* out) {
    std::fprintf(out, "usage: tumblepaw-tool SUBCOMMAND [ARGS...]\n\nsubcommands:\n");
    for (const auto& s : tptool::subcommands()) std::fprintf(out, "  %-16s %s\n", s.name, s.summary);
}

}  // namespace

int main(int argc, char** argv) {
    eng::Runtime runtime;
    if (argc < 2) {
        usage(stderr);
        return 2;
    }
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "help") == 0) {
        usage(stdout);
        return 0;
    }
    for (const auto& s : tptool::subcommands())
        if (std::strcmp(argv[1], s.name) == 0) return s.run(argc - 1, argv + 1);
    std::fprintf(stderr, "tumblepaw-tool: unknown subcommand '%s'\n", argv[1]);
    usage(stderr);
    return 2;
}
