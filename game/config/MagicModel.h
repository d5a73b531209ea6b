// MagicModel: a row of "synthetic/magic.csv" (MagicConfig).
//
// Columns, in file order:
//   0 levelId (int): the level number and key
//   1 hatCount (int): number of hats
//   2 shuffleMoves (int): total hat displacements the shuffle aims at
//   3 swapTime (float): seconds of one swap
//   4 admission (int): coins charged to enter or replay
//   5 reward (int): coins paid for winning
#pragma once

#include <string>
#include <vector>

#include "game/config/ConfigModelBase.h"

template <class Model>
struct ConfigColumn;

class MagicModel : public ConfigModelBase {
public:
    // A row with the defaults, auto-released.
    static MagicModel* create();

    int getHatCount() const { return _hatCount; }
    int getShuffleMoves() const { return _shuffleMoves; }
    float getSwapTime() const { return _swapTime; }

    void readRow(const CSVParse& csv, unsigned row) override;
    std::vector<ConfigField> getFields() const override;
    unsigned getColumnCount() const override;

    static const std::vector<ConfigColumn<MagicModel>>& columns();

protected:
    MagicModel() = default;

private:
    int _hatCount = 0;
    int _shuffleMoves = 0;
    float _swapTime = 0.0f;
};
