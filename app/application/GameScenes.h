// The mini-games the hub can open. Each game registers its scene factory with
// the configuration manager at launch; a facility whose game is not listed
// here keeps its "coming soon" card.
#pragma once

void registerGameScenes();
