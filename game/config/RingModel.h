// RingModel: a row of "synthetic/ring.csv" (RingConfig).
//
// Columns, in file order:
//   0 name (text): the area name and key ("lv.1" is the admission row)
//   1 admission (int): coins charged to enter or replay
//   2 reward (int): coins paid for winning
// The key is text; the level id keeps its default 1.
#pragma once

#include <string>
#include <vector>

#include "game/config/ConfigModelBase.h"

template <class Model>
struct ConfigColumn;

class RingModel : public ConfigModelBase {
public:
    // A row with the defaults, auto-released.
    static RingModel* create();

    const std::string& getName() const { return _name; }

    void readRow(const CSVParse& csv, unsigned row) override;
    std::vector<ConfigField> getFields() const override;
    unsigned getColumnCount() const override;

    static const std::vector<ConfigColumn<RingModel>>& columns();

protected:
    RingModel() = default;

private:
    std::string _name;
};
