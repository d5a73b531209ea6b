/*
 * Describes MoleattackModel's CSV layout once, as a list pairing column names with field pointers,
 * and lets row reading, field listing and the column count all work from it.
 */
#include "game/config/MoleattackModel.h"

#include "game/config/ConfigColumn.h"

MoleattackModel* MoleattackModel::create() {
    auto* row = new MoleattackModel();
    row->autorelease();
    return row;
}

// A new column needs an entry here at its place in the file; the three methods below then pick it
// up without a change.
const std::vector<ConfigColumn<MoleattackModel>>& MoleattackModel::columns() {
    static const std::vector<ConfigColumn<MoleattackModel>> table = {
        intColumn<MoleattackModel>("levelId", &MoleattackModel::_levelId),
        intColumn<MoleattackModel>("timeLimit", &MoleattackModel::_timeLimit),
        intColumn<MoleattackModel>("hitsNeeded", &MoleattackModel::_hitsNeeded),
        intColumn<MoleattackModel>("speed", &MoleattackModel::_speed),
        intColumn<MoleattackModel>("molesPerWave", &MoleattackModel::_molesPerWave),
        intColumn<MoleattackModel>("hatsPerWave", &MoleattackModel::_hatsPerWave),
        intColumn<MoleattackModel>("admission", &MoleattackModel::_admission),
        intColumn<MoleattackModel>("reward", &MoleattackModel::_reward),
    };
    return table;
}

void MoleattackModel::readRow(const CSVParse& csv, unsigned row) { readConfigColumns(*this, columns(), csv, row); }

std::vector<ConfigField> MoleattackModel::getFields() const { return configFieldsOf(*this, columns()); }

// 8 columns, so a row with 6 cells is logged as having "6 of 8 cells".
unsigned MoleattackModel::getColumnCount() const { return static_cast<unsigned>(columns().size()); }
