// The script commands of the game itself, added to the runner's standard set
// by the program (ShellSetup::addCommands):
//
//   expect-gold N       the coin purse holds N coins (what Gold::getTotalGold answers)
//   expect-gold-change D  the purse changed by D coins (+ or -) since the previous
//                       coin check of either kind; a script checks from expect-gold
//   expect-map-inside   the running hub's map covers the screen and its zoom is
//                       within 0.3 to 1.7 (after a drag or a pinch)
//   expect-game STATE   the running mini-game is "playing" (play on, menu closed),
//                       "paused" (with its menu open and the paused picture, as
//                       after a trip to the background), "won" or "lost"
//   expect-live-counts LABEL
//                       the live object counts (engine/base/LiveCounts.h), taken
//                       after the caches dropped what no one uses: the first
//                       use of LABEL keeps them, each later use must see the same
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
