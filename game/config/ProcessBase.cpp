/*
 * Loads a CSV file into a map of row objects and looks rows up by key. initWithFile drives the
 * factory and each row's readRow; both getGradeConfig overloads search the map it fills, so before
 * loading they answer null.
 */
#include "game/config/ProcessBase.h"

#include <cassert>

#include "engine/base/Log.h"
#include "game/config/CSVParse.h"

namespace {
constexpr const char* kTag = "QXUtils";
}

bool ProcessBase::initWithFile(const std::string& path, RowFactory makeRow) {
    assert(makeRow && "ProcessBase::initWithFile needs a row factory");
    // Set before the early returns, so an empty table still names its file.
    _fileName = path;
    // With NDEBUG the assert vanishes; this check then leaves the table empty instead of calling a
    // null pointer.
    if (!makeRow) return true;
    CSVParse csv(",");
    if (!csv.openFile(path.c_str())) return true;
    for (unsigned row = 1; row < csv.getRowCount(); ++row) {
        ConfigModelBase* model = makeRow();
        if (!model) continue;
        model->readRow(csv, row);
        std::string key = csv.getData(row, 0);
        if (csv.getColCount(row) < model->getColumnCount()) {
            std::string message = path + " row " + std::to_string(row) + " (key \"" + key + "\") has " +
                                  std::to_string(csv.getColCount(row)) + " of " +
                                  std::to_string(model->getColumnCount()) + " cells";
            ENG_LOGD(kTag, "%s: %s", "ProcessBase", message.c_str());
        }
        // try_emplace makes no RefPtr when the key exists, so the newcomer gets no hold from the
        // map.
        if (!_rows.try_emplace(key, model).second) {
            // The first row under a key wins; the auto-released newcomer goes with the pool.
            std::string message = path + " row " + std::to_string(row) + ": key \"" + key +
                                  "\" repeats an earlier row and is ignored";
            ENG_LOGD(kTag, "%s: %s", "ProcessBase", message.c_str());
        }
    }
    if (_rows.empty()) ENG_LOGD(kTag, "%s: %s", "ProcessBase", (path + " has no level rows").c_str());
    return true;
}

ConfigModelBase* ProcessBase::getGradeConfig(const std::string& key) const {
    auto it = _rows.find(key);
    return it == _rows.end() ? nullptr : it->second.get();
}

// Level 1 looks up "1"; a cell written "01" is not found.
ConfigModelBase* ProcessBase::getGradeConfig(int levelId) const { return getGradeConfig(std::to_string(levelId)); }
