// ConfigColumn: the description of one column of a level table, as a member of
// the row class it fills, plus the two walks over such descriptions (reading a
// row, listing its fields) that every row class shares.
//
//   static const std::vector<ConfigColumn<MagicModel>> columns = {
//       intColumn<MagicModel>("levelId", &MagicModel::_levelId),
//       floatColumn<MagicModel>("swapTime", &MagicModel::_swapTime),
//   };
#pragma once

#include <string>
#include <vector>

#include "game/config/CSVParse.h"
#include "game/config/ConfigModelBase.h"

// Ties one column to a member of the row class. The kind says which of the three member pointers
// is set; the others stay null, and using a null one is undefined behaviour, so build entries with
// the helpers below. The name is not copied, so it must outlive the entry, as a string literal
// does.
template <class Model>
struct ConfigColumn {
    const char* name;
    ConfigFieldKind kind;
    int Model::*intMember = nullptr;
    float Model::*floatMember = nullptr;
    std::string Model::*textMember = nullptr;
};

template <class Model>
ConfigColumn<Model> intColumn(const char* name, int Model::*member) {
    // Filled by position: a field inserted in the middle of ConfigColumn would shift these values,
    // so all three helpers must change with it.
    return {name, ConfigFieldKind::Int, member, nullptr, nullptr};
}

template <class Model>
ConfigColumn<Model> floatColumn(const char* name, float Model::*member) {
    return {name, ConfigFieldKind::Float, nullptr, member, nullptr};
}

template <class Model>
ConfigColumn<Model> textColumn(const char* name, std::string Model::*member) {
    return {name, ConfigFieldKind::Text, nullptr, nullptr, member};
}

// Pairs entries with cells by position alone; names are not compared with the file, so reordering
// the list changes what is read. The second entry takes cell 1. A cell missing from a short row
// still overwrites the member, with -1, 0.0 or empty text.
template <class Model>
void readConfigColumns(Model& model, const std::vector<ConfigColumn<Model>>& columns, const CSVParse& csv,
                       unsigned row) {
    for (unsigned col = 0; col < columns.size(); ++col) {
        const ConfigColumn<Model>& c = columns[col];
        switch (c.kind) {
            case ConfigFieldKind::Int: model.*(c.intMember) = csv.getConvertToIntData(row, col); break;
            case ConfigFieldKind::Float: model.*(c.floatMember) = csv.getConvertToFloatData(row, col); break;
            case ConfigFieldKind::Text: model.*(c.textMember) = csv.getData(row, col); break;
        }
    }
}

// Only the value matching the kind is filled; the other two keep their ConfigField defaults, so
// readers must check the kind first.
template <class Model>
std::vector<ConfigField> configFieldsOf(const Model& model, const std::vector<ConfigColumn<Model>>& columns) {
    std::vector<ConfigField> fields;
    fields.reserve(columns.size());
    for (const ConfigColumn<Model>& c : columns) {
        ConfigField f;
        f.name = c.name;
        f.kind = c.kind;
        switch (c.kind) {
            case ConfigFieldKind::Int: f.intValue = model.*(c.intMember); break;
            case ConfigFieldKind::Float: f.floatValue = model.*(c.floatMember); break;
            case ConfigFieldKind::Text: f.textValue = model.*(c.textMember); break;
        }
        fields.push_back(std::move(f));
    }
    return fields;
}
