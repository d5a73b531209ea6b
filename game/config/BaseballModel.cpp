/*
 * Describes the row once, as a list of column names tied to members, and derives reading, field
 * listing and the column count from that list. A new column therefore needs just a member and an
 * entry here.
 */
#include "game/config/BaseballModel.h"

#include "game/config/ConfigColumn.h"

BaseballModel* BaseballModel::create() {
    auto* row = new BaseballModel();
    row->autorelease();
    return row;
}

// Built on the first call and shared by all rows, since it holds member pointers, not addresses.
// Keep the entries in the file's column order.
const std::vector<ConfigColumn<BaseballModel>>& BaseballModel::columns() {
    static const std::vector<ConfigColumn<BaseballModel>> table = {
        intColumn<BaseballModel>("levelId", &BaseballModel::_levelId),
        intColumn<BaseballModel>("targetScore", &BaseballModel::_targetScore),
        textColumn<BaseballModel>("places", &BaseballModel::_places),
        intColumn<BaseballModel>("ballSpeed", &BaseballModel::_ballSpeed),
        intColumn<BaseballModel>("missesAllowed", &BaseballModel::_missesAllowed),
        intColumn<BaseballModel>("admission", &BaseballModel::_admission),
        intColumn<BaseballModel>("reward", &BaseballModel::_reward),
    };
    return table;
}

void BaseballModel::readRow(const CSVParse& csv, unsigned row) { readConfigColumns(*this, columns(), csv, row); }

std::vector<ConfigField> BaseballModel::getFields() const { return configFieldsOf(*this, columns()); }

unsigned BaseballModel::getColumnCount() const { return static_cast<unsigned>(columns().size()); }
