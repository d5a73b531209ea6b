/*
 * Keeps RacingModel's CSV columns in one list of names and fields, which readRow, getFields and
 * getColumnCount all use.
 */
#include "game/config/RacingModel.h"

#include "game/config/ConfigColumn.h"

RacingModel* RacingModel::create() {
    auto* row = new RacingModel();
    row->autorelease();
    return row;
}

// The columns the game does not read are listed too and count toward the expected width, so a row
// that lacks their cells is logged as short.
const std::vector<ConfigColumn<RacingModel>>& RacingModel::columns() {
    static const std::vector<ConfigColumn<RacingModel>> table = {
        intColumn<RacingModel>("levelId", &RacingModel::_levelId),
        intColumn<RacingModel>("opponents", &RacingModel::_opponents),
        intColumn<RacingModel>("opponentTopSpeed", &RacingModel::_opponentTopSpeed),
        intColumn<RacingModel>("symbolSpeed", &RacingModel::_symbolSpeed),
        intColumn<RacingModel>("playerTopSpeed", &RacingModel::_playerTopSpeed),
        intColumn<RacingModel>("admission", &RacingModel::_admission),
        intColumn<RacingModel>("reward", &RacingModel::_reward),
    };
    return table;
}

void RacingModel::readRow(const CSVParse& csv, unsigned row) { readConfigColumns(*this, columns(), csv, row); }

std::vector<ConfigField> RacingModel::getFields() const { return configFieldsOf(*this, columns()); }

// 7 for this table; a row with fewer cells is logged but still filed.
unsigned RacingModel::getColumnCount() const { return static_cast<unsigned>(columns().size()); }
