/*
 * Maps the cells of a LuckWheelModel row to its fields through one shared column list, which
 * drives reading, listing the fields and the column count.
 */
#include "game/config/LuckWheelModel.h"

#include "game/config/ConfigColumn.h"

LuckWheelModel* LuckWheelModel::create() {
    auto* row = new LuckWheelModel();
    row->autorelease();
    return row;
}

// Column 0 is the text key, so no column sets _levelId; _admission and _reward live in the base
// class.
const std::vector<ConfigColumn<LuckWheelModel>>& LuckWheelModel::columns() {
    static const std::vector<ConfigColumn<LuckWheelModel>> table = {
        textColumn<LuckWheelModel>("name", &LuckWheelModel::_name),
        intColumn<LuckWheelModel>("unused", &LuckWheelModel::_unused),
        intColumn<LuckWheelModel>("admission", &LuckWheelModel::_admission),
        intColumn<LuckWheelModel>("reward", &LuckWheelModel::_reward),
    };
    return table;
}

void LuckWheelModel::readRow(const CSVParse& csv, unsigned row) { readConfigColumns(*this, columns(), csv, row); }

std::vector<ConfigField> LuckWheelModel::getFields() const { return configFieldsOf(*this, columns()); }

unsigned LuckWheelModel::getColumnCount() const { return static_cast<unsigned>(columns().size()); }
