// WaterModel: a row of "synthetic/water.csv" (WaterConfig).
//
// Columns, in file order:
//   0 levelId (int): the level number and key
//   1 timeLimit (int): seconds on the clock
//   2 hitsToFull (int): hits that bring the balloon to full size; the next one bursts it
//   3 monster (text): not read by the game
//   4 hopInterval (float): seconds between two movement steps
//   5 admission (int): coins charged to enter or replay
//   6 reward (int): coins paid for winning
#pragma once

#include <string>
#include <vector>

#include "game/config/ConfigModelBase.h"

template <class Model>
struct ConfigColumn;

class WaterModel : public ConfigModelBase {
public:
    // A row with the defaults, auto-released.
    static WaterModel* create();

    int getTimeLimit() const { return _timeLimit; }
    int getHitsToFull() const { return _hitsToFull; }
    const std::string& getMonster() const { return _monster; }
    float getHopInterval() const { return _hopInterval; }

    void readRow(const CSVParse& csv, unsigned row) override;
    std::vector<ConfigField> getFields() const override;
    unsigned getColumnCount() const override;

    static const std::vector<ConfigColumn<WaterModel>>& columns();

protected:
    WaterModel() = default;

private:
    int _timeLimit = 0;
    int _hitsToFull = 0;
    std::string _monster;
    float _hopInterval = 0.0f;
};
