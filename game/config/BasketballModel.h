// BasketballModel: a row of "synthetic/basketball.csv" (BasketballConfig).
//
// Columns, in file order:
//   0 levelId (int): the level number and key
//   1 timeLimit (int): seconds on the clock
//   2 basketsNeeded (int): baskets needed to win
//   3 hoopMode (text): exactly "fiexed" keeps the hoop still; anything else makes it move
//   4 unused (int): not read by the game
//   5 admission (int): coins charged to enter or replay
//   6 reward (int): coins paid for winning
#pragma once

#include <string>
#include <vector>

#include "game/config/ConfigModelBase.h"

template <class Model>
struct ConfigColumn;

class BasketballModel : public ConfigModelBase {
public:
    // A row with the defaults, auto-released.
    static BasketballModel* create();

    int getTimeLimit() const { return _timeLimit; }
    int getBasketsNeeded() const { return _basketsNeeded; }
    const std::string& getHoopMode() const { return _hoopMode; }
    int getUnused() const { return _unused; }

    void readRow(const CSVParse& csv, unsigned row) override;
    std::vector<ConfigField> getFields() const override;
    unsigned getColumnCount() const override;

    static const std::vector<ConfigColumn<BasketballModel>>& columns();

protected:
    BasketballModel() = default;

private:
    int _timeLimit = 0;
    int _basketsNeeded = 0;
    std::string _hoopMode;
    int _unused = 0;
};
