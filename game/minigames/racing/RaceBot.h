// RaceBot: the play-test harness's player for the animal race.
//
// It picks its racer on the choice (the animal it was made with; a tap
// beside the button is tried again), then taps
// the zone button for each speed-up symbol, one tap per symbol, and leaves
// the slow-downs alone: it waits until no untaken slow-down ahead of the
// symbol is within reach, and lets a symbol go when that leaves it no
// moment. Its reaction time runs from the moment the tap would first take
// the symbol (the symbol entering the window). The harness reads the aim
// setting as a timing error: aim points / symbol speed (points per second)
// seconds of spread on the moment of the tap, the button itself being big
// enough never to be missed.
#pragma once

#include <vector>

#include "engine/base/Ref.h"
#include "game/playtest/Bot.h"

class QXSprite;

class RaceBot : public tp::playtest::Bot {
public:
    explicit RaceBot(int animal = 1);
    ~RaceBot() override;
    std::optional<tp::playtest::BotTouch> nextTouch(PBase& game, double now) override;
    int score(PBase& game) override;
    bool touchesBeforePlay() const override { return true; }
    // "racing"; run k picks animal 1 + (k - 1) % 5.
    static void registerGame();

private:
    int _animal;
    // Symbols already aimed at, while they move; held, so that a new symbol
    // never takes the place of one gone and is mistaken for it.
    std::vector<eng::RefPtr<QXSprite>> _taken;
};
