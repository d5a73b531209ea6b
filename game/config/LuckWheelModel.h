// LuckWheelModel: a row of "synthetic/luckywheel.csv" (LuckWheelConfig).
//
// Columns, in file order:
//   0 name (text): the key ("A" is the admission row)
//   1 unused (int): not read by the game
//   2 admission (int): coins charged to enter or replay
//   3 reward (int): coins paid for winning
// The key is text; the level id keeps its default 1.
#pragma once

#include <string>
#include <vector>

#include "game/config/ConfigModelBase.h"

template <class Model>
struct ConfigColumn;

class LuckWheelModel : public ConfigModelBase {
public:
    // A row with the defaults, auto-released.
    static LuckWheelModel* create();

    const std::string& getName() const { return _name; }
    int getUnused() const { return _unused; }

    void readRow(const CSVParse& csv, unsigned row) override;
    std::vector<ConfigField> getFields() const override;
    unsigned getColumnCount() const override;

    static const std::vector<ConfigColumn<LuckWheelModel>>& columns();

protected:
    LuckWheelModel() = default;

private:
    std::string _name;
    int _unused = 0;
};
