#include "app/application/GameScenes.h"

#include "game/minigames/moleattack/MoleBot.h"
#include "game/minigames/moleattack/P004.h"

void registerGameScenes() {
    P004::registerScene();
    MoleBot::registerGame();  // its bot, for the script runner's bot-play
}
