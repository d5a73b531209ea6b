// A small writer for the inspection reports: JSON text in the order it is
// written, with the reports' fixed number format.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/JsonText.h"

namespace tptool {

class ReportWriter {
public:
    // Numbers: at most four decimals, trailing zeros and a lone "-0" dropped.
    static std::string number(double v) {
        if (!std::isfinite(v)) return "0";
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.4f", v);
        std::string s = buf;
        while (!s.empty() && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
        if (s == "-0") s = "0";
        return s;
    }
    static std::string quoted(std::string_view text) { return eng::jsonQuoted(text); }

    // Members of the object being written: "name": value.
    ReportWriter& member(std::string_view name, const std::string& rawValue) {
        separate();
        _text += quoted(name) + ": " + rawValue;
        return *this;
    }
    ReportWriter& text(std::string_view name, std::string_view value) { return member(name, quoted(value)); }
    ReportWriter& num(std::string_view name, double value) { return member(name, number(value)); }
    ReportWriter& flag(std::string_view name, bool value) { return member(name, value ? "true" : "false"); }

    std::string str() const { return "{" + _text + "}"; }

private:
    void separate() {
        if (!_text.empty()) _text += ", ";
    }
    std::string _text;
};

// Joins already written values into a JSON array, one per line.
inline std::string reportArray(const std::vector<std::string>& items, const char* indent = "    ") {
    if (items.empty()) return "[]";
    std::string out = "[\n";
    for (size_t i = 0; i < items.size(); ++i) {
        out += indent + items[i];
        out += i + 1 < items.size() ? ",\n" : "\n";
    }
    return out + std::string(indent).substr(2) + "]";
}

}  // namespace tptool
