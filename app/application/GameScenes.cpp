/*
 * Registers three mini-games by calling each one's own registerScene, once per call.
 */
#include "app/application/GameScenes.h"

#include "game/minigames/moleattack/P004.h"
#include "game/minigames/racing/P005.h"
#include "game/minigames/shooting/P001.h"

void registerGameScenes() {
    P001::registerScene();
    P004::registerScene();
    P005::registerScene();
}
