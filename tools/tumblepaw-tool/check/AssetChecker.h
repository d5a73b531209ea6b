// Checks an asset pack against a manifest (AssetManifest.h).
//
// Every entry is looked for in the pack and read the way the game reads it:
// layouts as UI-editor JSON (keys, widget kinds, visibility, the pictures,
// skeletons and fonts they name), skeletons through the engine's own atlas and
// skeleton readers, property lists through the engine's reader, level tables
// with the game's CSV rules. Each missing file or name, and each one of the
// wrong kind, becomes one finding. Findings of scenes marked pending are
// reported separately and do not fail the check.
//
// Not here: judging the art, decoding pixels or sounds beyond their headers.
//
//   tptool::CheckReport report = tptool::checkAssets(manifest, "assets");
//   if (report.failed()) for (auto& f : report.findings) print(f);
#pragma once

#include <string>
#include <vector>

#include "tools/tumblepaw-tool/check/AssetManifest.h"

namespace tptool {

struct Finding {
    std::string scene;
    bool pending = false;
    std::string path;     // the file the finding is about
    std::string message;  // what is missing or wrong
};

struct CheckReport {
    std::vector<Finding> findings;
    int entriesChecked = 0;

    // True when a finding belongs to a built scene.
    bool failed() const;
    int errorCount() const;
    int pendingCount() const;
};

CheckReport checkAssets(const Manifest& manifest, const std::string& assetDir);

}  // namespace tptool
