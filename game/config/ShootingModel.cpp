/*
 * Holds the CSV layout of ShootingModel in one list that mixes int, float and text columns;
 * reading, field listing and the column count all go through it.
 */
#include "game/config/ShootingModel.h"

#include "game/config/ConfigColumn.h"

ShootingModel* ShootingModel::create() {
    auto* row = new ShootingModel();
    row->autorelease();
    return row;
}

const std::vector<ConfigColumn<ShootingModel>>& ShootingModel::columns() {
    // Built on the first call; returning a reference spares copying the ten entries for each row
    // read.
    static const std::vector<ConfigColumn<ShootingModel>> table = {
        intColumn<ShootingModel>("levelId", &ShootingModel::_levelId),
        textColumn<ShootingModel>("theme", &ShootingModel::_theme),
        intColumn<ShootingModel>("anchorCount", &ShootingModel::_anchorCount),
        floatColumn<ShootingModel>("popupTime", &ShootingModel::_popupTime),
        floatColumn<ShootingModel>("pathSegmentTime", &ShootingModel::_pathSegmentTime),
        floatColumn<ShootingModel>("flyoverTime", &ShootingModel::_flyoverTime),
        intColumn<ShootingModel>("hitsNeeded", &ShootingModel::_hitsNeeded),
        intColumn<ShootingModel>("targetCount", &ShootingModel::_targetCount),
        intColumn<ShootingModel>("admission", &ShootingModel::_admission),
        intColumn<ShootingModel>("reward", &ShootingModel::_reward),
    };
    return table;
}

// ProcessBase calls this right after the factory, before it files the row.
void ShootingModel::readRow(const CSVParse& csv, unsigned row) { readConfigColumns(*this, columns(), csv, row); }

std::vector<ConfigField> ShootingModel::getFields() const { return configFieldsOf(*this, columns()); }

// 10, so a row ending at hitsNeeded has 7 cells and is logged as short.
unsigned ShootingModel::getColumnCount() const { return static_cast<unsigned>(columns().size()); }
