// The script commands of the game itself, added to the runner's standard set
// by the program (ShellSetup::addCommands):
//
//   expect-gold N    the coin purse holds N coins (what Gold::getTotalGold answers)
#pragma once

namespace platform {
class CommandTable;
}

namespace tpapp {

void addGameCommands(platform::CommandTable& table);

}  // namespace tpapp
