#include "tools/tumblepaw-tool/Subcommands.h"

namespace tptool {

const std::vector<Subcommand>& subcommands() {
    static const std::vector<Subcommand> table = {
        {"check-assets", "check the asset pack against the manifest (tools/assets/manifest)", runCheckAssets},
        {"contact-sheet", "render every picture and skeleton of the pack into one labelled PNG", runContactSheet},
    };
    return table;
}

}  // namespace tptool
