#include "tools/tumblepaw-tool/Subcommands.h"

namespace tptool {

const std::vector<Subcommand>& subcommands() {
    static const std::vector<Subcommand> table = {
        {"check-assets", "check the asset pack against the manifest (tools/assets/manifest)", runCheckAssets},
        {"contact-sheet", "render every picture and skeleton of the pack into one labelled PNG", runContactSheet},
        {"table", "print a level table as JSON (raw cells, or typed rows with --game NAME)", runTable},
    };
    return table;
}

}  // namespace tptool
