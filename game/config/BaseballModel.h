// BaseballModel: a row of "synthetic/baseball.csv" (BaseballConfig).
//
// Columns, in file order:
//   0 levelId (int): the level number and key
//   1 targetScore (int): score to reach
//   2 places (text): the allowed batting places in braces, "{1,4,7}"
//   3 ballSpeed (int): flight times are divided by it
//   4 missesAllowed (int): misses allowed
//   5 admission (int): coins charged to enter or replay
//   6 reward (int): coins paid for winning
#pragma once

#include <string>
#include <vector>

#include "game/config/ConfigModelBase.h"

template <class Model>
struct ConfigColumn;

class BaseballModel : public ConfigModelBase {
public:
    // A row with the defaults, auto-released.
    static BaseballModel* create();

    int getTargetScore() const { return _targetScore; }
    const std::string& getPlaces() const { return _places; }
    int getBallSpeed() const { return _ballSpeed; }
    int getMissesAllowed() const { return _missesAllowed; }

    void readRow(const CSVParse& csv, unsigned row) override;
    std::vector<ConfigField> getFields() const override;
    unsigned getColumnCount() const override;

    static const std::vector<ConfigColumn<BaseballModel>>& columns();

protected:
    BaseballModel() = default;

private:
    int _targetScore = 0;
    std::string _places;
    int _ballSpeed = 0;
    int _missesAllowed = 0;
};
