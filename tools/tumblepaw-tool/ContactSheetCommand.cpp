// tumblepaw-tool contact-sheet OUT.png [--assets DIR] [--columns N] [--cell PX] [--scale 1|2]
//
// Renders every picture and skeleton of the pack into one labelled PNG.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/Log.h"
#include "tools/tumblepaw-tool/Subcommands.h"
#include "tools/tumblepaw-tool/sheet/ContactSheet.h"

namespace tptool {

// Reads the options for the contact sheet, has writeContactSheet() draw and save it, and reports
// what could not be drawn. An empty output path doubles as the error mark: it covers both a
// missing name and a bad argument, and leads to the usage text.
int runContactSheet(int argc, char** argv) {
    ContactSheetOptions options;
    options.output.clear();
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--assets") && i + 1 < argc) {
            options.assetDir = argv[++i];
        } else if (!std::strcmp(argv[i], "--columns") && i + 1 < argc) {
            // atoi() gives 0 for text that is no number, which is raised to 1 column here; in the
            // same way a cell of 10 becomes 32.
            options.columns = std::max(1, std::atoi(argv[++i]));
        } else if (!std::strcmp(argv[i], "--cell") && i + 1 < argc) {
            options.cell = std::max(32, std::atoi(argv[++i]));
        } else if (!std::strcmp(argv[i], "--scale") && i + 1 < argc) {
            options.scale = std::atoi(argv[++i]) == 2 ? 2 : 1;
        } else if (argv[i][0] != '-' && options.output.empty()) {
            options.output = argv[i];
        } else {
            // Drops a name already read, so that a second file name or an unknown option also ends
            // in the usage text.
            options.output.clear();
            break;
        }
    }
    if (options.output.empty()) {
        std::fprintf(stderr, "usage: tumblepaw-tool contact-sheet OUT.png [--assets DIR] [--columns N] [--cell PX] [--scale 1|2]\n");
        return 2;
    }
    eng::setStderrLogLevel(eng::LogLevel::Error);
    ContactSheetResult result;
    std::string error;
    if (!writeContactSheet(options, result, error)) {
        std::fprintf(stderr, "contact-sheet: %s\n", error.c_str());
        return 1;
    }
    for (const auto& p : result.problems) std::printf("not drawn: %s\n", p.c_str());
    std::printf("contact-sheet: %s, %dx%d, %d pictures, %d skeletons\n", options.output.c_str(), result.width, result.height,
                result.images, result.skeletons);
    // Pictures that could not be drawn make the exit code 1 even though the sheet was written.
    return result.problems.empty() ? 0 : 1;
}

}  // namespace tptool
