// RacingModel: a row of "synthetic/racing.csv" (RacingConfig).
//
// Columns, in file order:
//   0 levelId (int): the level number and key
//   1 opponents (int): not read by the game
//   2 opponentTopSpeed (int): not read by the game
//   3 symbolSpeed (int): points per second of the rhythm bar's symbols
//   4 playerTopSpeed (int): not read by the game
//   5 admission (int): coins charged to enter or replay
//   6 reward (int): coins paid for winning
#pragma once

#include <string>
#include <vector>

#include "game/config/ConfigModelBase.h"

template <class Model>
struct ConfigColumn;

class RacingModel : public ConfigModelBase {
public:
    // A row with the defaults, auto-released.
    static RacingModel* create();

    int getOpponents() const { return _opponents; }
    int getOpponentTopSpeed() const { return _opponentTopSpeed; }
    int getSymbolSpeed() const { return _symbolSpeed; }
    int getPlayerTopSpeed() const { return _playerTopSpeed; }

    void readRow(const CSVParse& csv, unsigned row) override;
    std::vector<ConfigField> getFields() const override;
    unsigned getColumnCount() const override;

    static const std::vector<ConfigColumn<RacingModel>>& columns();

protected:
    RacingModel() = default;

private:
    int _opponents = 0;
    int _opponentTopSpeed = 0;
    int _symbolSpeed = 0;
    int _playerTopSpeed = 0;
};
