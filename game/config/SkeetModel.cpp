/*
 * Pairs SkeetModel's CSV column names with its fields in one list; filling a row, listing its
 * fields and counting its columns all start from there.
 */
#include "game/config/SkeetModel.h"

#include "game/config/ConfigColumn.h"

// The row comes back auto-released, so it lasts only if something holds it, as the table's RefPtr
// does once the row is filed.
SkeetModel* SkeetModel::create() {
    auto* row = new SkeetModel();
    row->autorelease();
    return row;
}

const std::vector<ConfigColumn<SkeetModel>>& SkeetModel::columns() {
    static const std::vector<ConfigColumn<SkeetModel>> table = {
        intColumn<SkeetModel>("levelId", &SkeetModel::_levelId),
        intColumn<SkeetModel>("bulletsPerGroup", &SkeetModel::_bulletsPerGroup),
        intColumn<SkeetModel>("targetsPerGroup", &SkeetModel::_targetsPerGroup),
        floatColumn<SkeetModel>("segmentTime", &SkeetModel::_segmentTime),
        intColumn<SkeetModel>("groupInterval", &SkeetModel::_groupInterval),
        intColumn<SkeetModel>("hitsNeeded", &SkeetModel::_hitsNeeded),
        intColumn<SkeetModel>("groupCount", &SkeetModel::_groupCount),
        intColumn<SkeetModel>("admission", &SkeetModel::_admission),
        intColumn<SkeetModel>("reward", &SkeetModel::_reward),
    };
    return table;
}

void SkeetModel::readRow(const CSVParse& csv, unsigned row) { readConfigColumns(*this, columns(), csv, row); }

std::vector<ConfigField> SkeetModel::getFields() const { return configFieldsOf(*this, columns()); }

// 9 columns; ProcessBase compares this with the row's cell count, so 8 cells are logged as short.
unsigned SkeetModel::getColumnCount() const { return static_cast<unsigned>(columns().size()); }
