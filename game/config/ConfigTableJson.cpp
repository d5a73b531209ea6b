/*
 * Writes level tables as JSON text in two forms: rawRows gives the cells as strings in file order,
 * typedRows an object of named, typed fields for each row key. Both assemble one string by hand
 * and pass text through quote; floats go through number.
 */
#include "game/config/ConfigTableJson.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/io/JsonText.h"
#include "game/config/CSVParse.h"
#include "game/config/ProcessBase.h"

std::string ConfigTableJson::quote(std::string_view text) { return eng::jsonQuoted(text); }

// JSON has no NaN or infinity, so those become null. to_chars gives the shortest text that reads
// back as the same float, whatever the locale.
std::string ConfigTableJson::number(float value) {
    if (!std::isfinite(value)) return "null";
    char buffer[32];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, error == std::errc() ? end : buffer);
    // Keeps floats recognisable: 5 becomes 5.0, while 0.5 and 1e+20 stay unchanged.
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

std::string ConfigTableJson::rawRows(const CSVParse& csv) {
    const auto& rows = csv.getRows();
    if (rows.empty()) return "{\"rows\": []}\n";
    std::string out = "{\"rows\": [\n";
    for (std::size_t r = 0; r < rows.size(); ++r) {
        out += "  [";
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            if (c) out += ", ";
            out += quote(rows[r][c]);
        }
        out += r + 1 < rows.size() ? "],\n" : "]\n";
    }
    out += "]}\n";
    return out;
}

std::string ConfigTableJson::typedRows(const ProcessBase& table) {
    const auto& rows = table.getRows();
    if (rows.empty()) return "{\"rows\": {}}\n";
    std::string out = "{\"rows\": {\n";
    std::size_t index = 0;
    for (const auto& [key, row] : rows) {
        out += "  " + quote(key) + ": {";
        bool first = true;
        for (const ConfigField& field : row->getFields()) {
            if (!first) out += ", ";
            first = false;
            out += quote(field.name) + ": ";
            switch (field.kind) {
                case ConfigFieldKind::Int: out += std::to_string(field.intValue); break;
                case ConfigFieldKind::Float: out += number(field.floatValue); break;
                case ConfigFieldKind::Text: out += quote(field.textValue); break;
            }
        }
        // The increment comes before the comparison, so index counts rows written: of two rows,
        // the first gets a comma and the last none.
        out += ++index < rows.size() ? "},\n" : "}\n";
    }
    out += "}}\n";
    return out;
}
