/*
 * Lists RingModel's CSV columns once and bases row reading, field listing and the column count on
 * that list.
 */
#include "game/config/RingModel.h"

#include "game/config/ConfigColumn.h"

RingModel* RingModel::create() {
    auto* row = new RingModel();
    row->autorelease();
    return row;
}

// The key is text such as "lv.1", so there is no levelId column; an int lookup of 1 searches for
// "1" instead.
const std::vector<ConfigColumn<RingModel>>& RingModel::columns() {
    static const std::vector<ConfigColumn<RingModel>> table = {
        textColumn<RingModel>("name", &RingModel::_name),
        intColumn<RingModel>("admission", &RingModel::_admission),
        intColumn<RingModel>("reward", &RingModel::_reward),
    };
    return table;
}

void RingModel::readRow(const CSVParse& csv, unsigned row) { readConfigColumns(*this, columns(), csv, row); }

std::vector<ConfigField> RingModel::getFields() const { return configFieldsOf(*this, columns()); }

unsigned RingModel::getColumnCount() const { return static_cast<unsigned>(columns().size()); }
