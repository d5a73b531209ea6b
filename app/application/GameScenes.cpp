#include "app/application/GameScenes.h"

#include "game/minigames/moleattack/P004.h"

void registerGameScenes() {
    P004::registerScene();
}
