// The script commands of the game itself, added to the runner's standard set
// by the program (ShellSetup::addCommands):
//
//   expect-gold N       the coin purse holds N coins (what Gold::getTotalGold answers)
//   expect-map-inside   the running hub's map covers the screen and its zoom is
//                       within 0.3 to 1.7 (after a drag or a pinch)
#pragma once

namespace platform {
class CommandTable;
}

namespace tpapp {

void addGameCommands(platform::CommandTable& table);

}  // namespace tpapp
