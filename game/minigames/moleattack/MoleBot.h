// MoleBot: the play-test harness's player for mole attack. It taps every mole
// without a hat once, aiming at its head, and reacts from the moment the mole
// starts to rise; moles in hats are left alone.
#pragma once

#include <map>

#include "game/playtest/Bot.h"

class MoleBot : public tp::playtest::Bot {
public:
    std::optional<tp::playtest::BotTouch> nextTouch(PBase& game, double now) override;
    int score(PBase& game) override;
    static void registerGame();

private:
    struct Seen {
        double since = 0.0;   // when this appearance started to rise
        bool tapped = false;
    };
    std::map<int, Seen> _seen;  // by hole index, while the mole is out
};
