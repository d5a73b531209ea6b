/*
 * Reading, listing and counting a water row all go through the one table from columns(), so the
 * three cannot disagree about a field.
 */
#include "game/config/WaterModel.h"

#include "game/config/ConfigColumn.h"

WaterModel* WaterModel::create() {
    auto* row = new WaterModel();
    row->autorelease();
    return row;
}

const std::vector<ConfigColumn<WaterModel>>& WaterModel::columns() {
    // Built on the first call and shared by every row afterwards. The entries keep the file's
    // column order; levelId, admission and reward are members inherited from the base class.
    static const std::vector<ConfigColumn<WaterModel>> table = {
        intColumn<WaterModel>("levelId", &WaterModel::_levelId),
        intColumn<WaterModel>("timeLimit", &WaterModel::_timeLimit),
        intColumn<WaterModel>("hitsToFull", &WaterModel::_hitsToFull),
        textColumn<WaterModel>("monster", &WaterModel::_monster),
        floatColumn<WaterModel>("hopInterval", &WaterModel::_hopInterval),
        intColumn<WaterModel>("admission", &WaterModel::_admission),
        intColumn<WaterModel>("reward", &WaterModel::_reward),
    };
    return table;
}

void WaterModel::readRow(const CSVParse& csv, unsigned row) { readConfigColumns(*this, columns(), csv, row); }

std::vector<ConfigField> WaterModel::getFields() const { return configFieldsOf(*this, columns()); }

unsigned WaterModel::getColumnCount() const { return static_cast<unsigned>(columns().size()); }
