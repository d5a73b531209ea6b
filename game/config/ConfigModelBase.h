// ConfigModelBase: one row of a level table, with the columns every table has.
//
// A row class per game (ShootingModel ... RingModel) derives from it and adds
// its own columns. Each row class describes its columns once, in a table of
// ConfigColumn entries (ConfigColumn.h); reading a row from a CSVParse and
// listing its fields for tools both come from that table, so they cannot
// disagree. Column i of the file is entry i of the table.
//
// Rows are reference counted and made auto-released by their create(); the
// table that files a row retains it for as long as the table lives.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"

class CSVParse;

enum class ConfigFieldKind { Int, Float, Text };

// One typed cell of a row, named after its column, for tools and tests.
struct ConfigField {
    std::string name;
    ConfigFieldKind kind = ConfigFieldKind::Int;
    int intValue = 0;
    float floatValue = 0.0f;
    std::string textValue;
};

class ConfigModelBase : public eng::Ref {
public:
    int getLevelId() const { return _levelId; }
    void setLevelId(int levelId) { _levelId = levelId; }
    int getAdmission() const { return _admission; }
    void setAdmission(int admission) { _admission = admission; }
    int getReward() const { return _reward; }
    void setReward(int reward) { _reward = reward; }

    // Converts the cells of one row of csv into this row's fields, column by
    // column; missing cells read as -1, 0.0 or empty text.
    virtual void readRow(const CSVParse& csv, unsigned row) = 0;
    // The fields that come from columns, in column order.
    virtual std::vector<ConfigField> getFields() const = 0;
    // How many columns a complete row of this table has.
    virtual unsigned getColumnCount() const = 0;

protected:
    ConfigModelBase() = default;

    int _levelId = 1;
    int _admission = 0;
    int _reward = 0;
};
