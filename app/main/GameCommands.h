// The script commands of the game itself, added to the runner's standard set
// by the program (ShellSetup::addCommands):
//
//   expect-gold N       the coin purse holds N coins (what Gold::getTotalGold answers)
//   expect-map-inside   the running hub's map covers the screen and its zoom is
//                       within 0.3 to 1.7 (after a drag or a pinch)
//   bot-play SECONDS [REACTION_MS [AIM_PTS]]
//                       the running game's play-test bot (game/playtest/Bot.h)
//                       plays for up to SECONDS, tapping after a human reaction
//                       time around REACTION_MS (450) and off by an aim error of
//                       AIM_PTS design points (20), the same every run; it stops
//                       early when the level ends (the end pop-up is up)
#pragma once

namespace platform {
class CommandTable;
}

namespace tpapp {

void addGameCommands(platform::CommandTable& table);

// The games whose bot bot-play knows (one line a game, beside its scene's
// registration at launch).
void registerGameBots();

}  // namespace tpapp
