// ProcessBase: a level table, the rows of one CSV file filed by the text of
// their first cell.
//
// Building a table reads the file with CSVParse, skips the header row, makes
// one row object per data row (through the row factory of the game's table
// class), fills it from the row's cells and files it under column 0 as text.
// When a key repeats, the first row stays and the later one is dropped. Keys
// are ordered by byte-wise comparison and looked up by exact text, so "lv.1"
// is a key of its own and never the level number 1.
//
// The table holds its rows (RefPtr) and lets go of them when it is destroyed:
// a row taken from a table stays valid while the table lives, and a caller
// that keeps the row longer holds it too. Tables are auto-released by their create()
// and are never cached; each create() reads the file again.
//
// A missing, empty or unreadable file gives a table without rows and a log
// line. Short rows are still filed (missing cells read as -1, 0.0 or empty
// text) and logged, so a level designer sees the mistake.
#pragma once

#include <map>
#include <string>

#include "engine/base/Ref.h"
#include "game/config/ConfigModelBase.h"

class ProcessBase : public eng::Ref {
public:
    using RowFactory = ConfigModelBase* (*)();
    using RowMap = std::map<std::string, eng::RefPtr<ConfigModelBase>>;

    // The row filed under key; null (no log) when there is none.
    ConfigModelBase* getGradeConfig(const std::string& key) const;
    // The same with the key written as the decimal number ("1", "2", ...).
    ConfigModelBase* getGradeConfig(int levelId) const;

    const RowMap& getRows() const { return _rows; }
    std::size_t getRowCount() const { return _rows.size(); }
    const std::string& getFileName() const { return _fileName; }

protected:
    ProcessBase() = default;
    // Reads path and files its rows; rows come from makeRow (auto-released).
    // Always true: a file that cannot be read gives an empty table.
    bool initWithFile(const std::string& path, RowFactory makeRow);

private:
    RowMap _rows;
    std::string _fileName;
};
