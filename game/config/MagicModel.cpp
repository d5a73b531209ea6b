/*
 * Binds MagicModel fields to CSV columns in one list, so reading a row, listing its fields and
 * counting its columns stay in step.
 */
#include "game/config/MagicModel.h"

#include "game/config/ConfigColumn.h"

MagicModel* MagicModel::create() {
    auto* row = new MagicModel();
    row->autorelease();
    return row;
}

const std::vector<ConfigColumn<MagicModel>>& MagicModel::columns() {
    // Built on the first call and then shared by all rows; swapTime is the only float column.
    static const std::vector<ConfigColumn<MagicModel>> table = {
        intColumn<MagicModel>("levelId", &MagicModel::_levelId),
        intColumn<MagicModel>("hatCount", &MagicModel::_hatCount),
        intColumn<MagicModel>("shuffleMoves", &MagicModel::_shuffleMoves),
        floatColumn<MagicModel>("swapTime", &MagicModel::_swapTime),
        intColumn<MagicModel>("admission", &MagicModel::_admission),
        intColumn<MagicModel>("reward", &MagicModel::_reward),
    };
    return table;
}

void MagicModel::readRow(const CSVParse& csv, unsigned row) { readConfigColumns(*this, columns(), csv, row); }

std::vector<ConfigField> MagicModel::getFields() const { return configFieldsOf(*this, columns()); }

// 6, so ProcessBase logs a row with 5 cells as short.
unsigned MagicModel::getColumnCount() const { return static_cast<unsigned>(columns().size()); }
