// ConfigTableJson: level tables as JSON text, for the `table` subcommand of
// tumblepaw-tool and for anyone checking a table by script.
//
// The output is stable (scripts read it): one row per line, two-space indent.
//   raw rows:   {"rows": [["level", "admission"], ["1", "15"]]}   (every cell a string)
//   typed rows: {"rows": {"1": {"levelId": 1, "swapTime": 0.7}}}  (keys in table order,
//               columns in file order with the row class's column names; int columns
//               are JSON integers, float columns numbers with a fraction or exponent,
//               text columns strings; a float that is not finite is null)
// Strings are escaped as JSON requires; bytes that are not UTF-8 become U+FFFD.
#pragma once

#include <string>
#include <string_view>

class CSVParse;
class ProcessBase;

class ConfigTableJson {
public:
    static std::string rawRows(const CSVParse& csv);
    static std::string typedRows(const ProcessBase& table);

    // A JSON string literal (with its quotes).
    static std::string quote(std::string_view text);
    // A float as JSON: shortest text that reads back the same, "null" when not finite.
    static std::string number(float value);
};
