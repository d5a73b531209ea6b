/*
 * Binds each column name to a member in one static list, which the reading, listing and counting
 * methods all share. Changing that list changes all three together, so they can't disagree about
 * the row's layout.
 */
#include "game/config/BasketballModel.h"

#include "game/config/ConfigColumn.h"

BasketballModel* BasketballModel::create() {
    auto* row = new BasketballModel();
    row->autorelease();
    return row;
}

// The reference stays valid for the whole program, as the list is a function-local static. The
// "unused" column keeps its entry so that the list still matches the file's seven columns.
const std::vector<ConfigColumn<BasketballModel>>& BasketballModel::columns() {
    static const std::vector<ConfigColumn<BasketballModel>> table = {
        intColumn<BasketballModel>("levelId", &BasketballModel::_levelId),
        intColumn<BasketballModel>("timeLimit", &BasketballModel::_timeLimit),
        intColumn<BasketballModel>("basketsNeeded", &BasketballModel::_basketsNeeded),
        textColumn<BasketballModel>("hoopMode", &BasketballModel::_hoopMode),
        intColumn<BasketballModel>("unused", &BasketballModel::_unused),
        intColumn<BasketballModel>("admission", &BasketballModel::_admission),
        intColumn<BasketballModel>("reward", &BasketballModel::_reward),
    };
    return table;
}

void BasketballModel::readRow(const CSVParse& csv, unsigned row) { readConfigColumns(*this, columns(), csv, row); }

std::vector<ConfigField> BasketballModel::getFields() const { return configFieldsOf(*this, columns()); }

unsigned BasketballModel::getColumnCount() const { return static_cast<unsigned>(columns().size()); }
