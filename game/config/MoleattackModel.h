// MoleattackModel: a row of "synthetic/moleattack.csv" (MoleattackConfig).
//
// Columns, in file order:
//   0 levelId (int): the level number and key
//   1 timeLimit (int): seconds on the clock
//   2 hitsNeeded (int): hits needed to win
//   3 speed (int): a mole takes 230 / speed seconds to rise or sink
//   4 molesPerWave (int): moles per wave
//   5 hatsPerWave (int): moles per wave that wear a hat
//   6 admission (int): coins charged to enter or replay
//   7 reward (int): coins paid for winning
#pragma once

#include <string>
#include <vector>

#include "game/config/ConfigModelBase.h"

template <class Model>
struct ConfigColumn;

class MoleattackModel : public ConfigModelBase {
public:
    // A row with the defaults, auto-released.
    static MoleattackModel* create();

    int getTimeLimit() const { return _timeLimit; }
    int getHitsNeeded() const { return _hitsNeeded; }
    int getSpeed() const { return _speed; }
    int getMolesPerWave() const { return _molesPerWave; }
    int getHatsPerWave() const { return _hatsPerWave; }

    void readRow(const CSVParse& csv, unsigned row) override;
    std::vector<ConfigField> getFields() const override;
    unsigned getColumnCount() const override;

    static const std::vector<ConfigColumn<MoleattackModel>>& columns();

protected:
    MoleattackModel() = default;

private:
    int _timeLimit = 0;
    int _hitsNeeded = 0;
    int _speed = 0;
    int _molesPerWave = 0;
    int _hatsPerWave = 0;
};
