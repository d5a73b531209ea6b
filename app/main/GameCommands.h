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
//   bot-play SECONDS [REACTION_MS]
//                       the running mini-game's play-test bot (game/playtest/Bot.h)
//                       plays for SECONDS, or until the level's end pop-up: each of
//                       its touches lands REACTION_MS (300 unless given) after it
//                       decided, exactly where it aimed. A later bot-play in the
//                       same level goes on with the same bot.
#pragma once

namespace platform {
class CommandTable;
}

namespace tpapp {

void addGameCommands(platform::CommandTable& table);

}  // namespace tpapp
