/*
 * Pairs subcommand names with a one-line summary and the function that runs them, in a single
 * constant table that callers get by reference.
 */
#include "tools/tumblepaw-tool/Subcommands.h"

#include "tools/tumblepaw-tool/inspect/InspectCommands.h"

namespace tptool {

const std::vector<Subcommand>& subcommands() {
    // Built on the first call and kept until the process ends, so a reference or a pointer to a
    // row stays valid between calls.
    static const std::vector<Subcommand> table = {
        {"check-assets", "check the asset pack against the manifest (tools/assets/manifest)", runCheckAssets},
        {"contact-sheet", "render every picture and skeleton of the pack into one labelled PNG", runContactSheet},
        {"table", "print a level table as JSON (raw cells, or typed rows with --game NAME)", runTable},
        {"layout", "print the built tree and timelines of a layout file as JSON (--render OUT.png draws it)", runLayout},
        {"skeleton", "print bones, slots, skins, animations and events of a skeleton as JSON (--out draws a pose)",
         runSkeleton},
        {"playtest", "play a mini-game headless with its bot: JSON per run, the win rate (--plot OUT.png: against level)",
         runPlaytest},
    };
    return table;
}

}  // namespace tptool
