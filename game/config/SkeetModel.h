// SkeetModel: a row of "synthetic/skeet.csv" (SkeetConfig).
//
// Columns, in file order:
//   0 levelId (int): the level number and key
//   1 bulletsPerGroup (int): bullets per group
//   2 targetsPerGroup (int): targets thrown per group
//   3 segmentTime (float): seconds of each curve segment of a target's path
//   4 groupInterval (int): seconds between groups
//   5 hitsNeeded (int): hits needed to win
//   6 groupCount (int): number of groups
//   7 admission (int): coins charged to enter or replay
//   8 reward (int): coins paid for winning
#pragma once

#include <string>
#include <vector>

#include "game/config/ConfigModelBase.h"

template <class Model>
struct ConfigColumn;

class SkeetModel : public ConfigModelBase {
public:
    // A row with the defaults, auto-released.
    static SkeetModel* create();

    int getBulletsPerGroup() const { return _bulletsPerGroup; }
    int getTargetsPerGroup() const { return _targetsPerGroup; }
    float getSegmentTime() const { return _segmentTime; }
    int getGroupInterval() const { return _groupInterval; }
    int getHitsNeeded() const { return _hitsNeeded; }
    int getGroupCount() const { return _groupCount; }

    void readRow(const CSVParse& csv, unsigned row) override;
    std::vector<ConfigField> getFields() const override;
    unsigned getColumnCount() const override;

    static const std::vector<ConfigColumn<SkeetModel>>& columns();

protected:
    SkeetModel() = default;

private:
    int _bulletsPerGroup = 0;
    int _targetsPerGroup = 0;
    float _segmentTime = 0.0f;
    int _groupInterval = 0;
    int _hitsNeeded = 0;
    int _groupCount = 0;
};
