// tumblepaw-tool check-assets [--assets DIR] [--manifest FILE|DIR] [--pending]
//
// Prints one line per missing or wrong file or name and a summary per scene;
// exits 1 when a built scene lacks anything, 2 on a bad manifest or usage.
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "engine/base/Log.h"
#include "tools/tumblepaw-tool/Subcommands.h"
#include "tools/tumblepaw-tool/check/AssetChecker.h"

namespace tptool {

// Checks an asset folder against a manifest and turns the result into text and an exit code.
// Arguments are read first, then loadManifest() fills the scene list, checkAssets() compares it
// with the folder, and the findings are printed and counted per scene for the summary lines.
// Findings in pending scenes stay hidden unless asked for.
int runCheckAssets(int argc, char** argv) {
    std::string assets = "assets", manifestPath = "tools/assets/manifest";
    bool showPending = false;
    for (int i = 1; i < argc; ++i) {
        // An option given last, without its value, fails this test and ends in the usage branch.
        if (!std::strcmp(argv[i], "--assets") && i + 1 < argc) {
            assets = argv[++i];
        } else if (!std::strcmp(argv[i], "--manifest") && i + 1 < argc) {
            manifestPath = argv[++i];
        } else if (!std::strcmp(argv[i], "--pending")) {
            showPending = true;
        } else {
            std::fprintf(stderr,
                         "usage: tumblepaw-tool check-assets [--assets DIR] [--manifest FILE|DIR] [--pending]\n"
                         "  --assets    the pack (default: assets)\n"
                         "  --manifest  one .manifest file or a folder of them (default: tools/assets/manifest)\n"
                         "  --pending   also list what scenes marked pending still lack\n");
            // Asking for help exits with 0, a wrong argument with 2.
            return std::strcmp(argv[i], "--help") == 0 ? 0 : 2;
        }
    }
    Manifest manifest;
    std::string error;
    if (!loadManifest(manifestPath, manifest, error)) {
        std::fprintf(stderr, "check-assets: bad manifest: %s\n", error.c_str());
        return 2;
    }
    eng::setStderrLogLevel(eng::LogLevel::Error);
    CheckReport report = checkAssets(manifest, assets);
    std::map<std::string, int> perScene;
    for (const auto& f : report.findings) {
        // Counted before the filter below, so a pending scene's summary includes findings that
        // were not printed.
        ++perScene[f.scene];
        if (!f.pending || showPending)
            std::printf("%s %s: %s: %s\n", f.pending ? "pending" : "error", f.scene.c_str(), f.path.c_str(), f.message.c_str());
    }
    for (const auto& scene : manifest.scenes) {
        // A scene without findings has no entry yet; the lookup creates one with 0, which prints
        // as "complete".
        int n = perScene[scene.name];
        std::printf("%-12s %-8s %3zu entries, %s\n", scene.name.c_str(), scene.pending ? "pending" : "built",
                    scene.entries.size(), n == 0 ? "complete" : (std::to_string(n) + " missing or wrong").c_str());
    }
    std::printf("check-assets: %d entries, %d errors, %d pending\n", report.entriesChecked, report.errorCount(),
                report.pendingCount());
    return report.failed() ? 1 : 0;
}

}  // namespace tptool
