/*
 * Reads separated text into rows of string cells and converts cells to numbers on request.
 * openFile fetches the bytes and passes them to parseText, which cuts them into lines with
 * StringSplit and each line into cells with split. Cells stay as raw text in _rows, so conversion
 * happens at each call and a bad number never stops a load. Lookups outside the table return
 * fallback values instead of failing.
 */
#include "game/config/CSVParse.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <limits>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

namespace {

constexpr const char* kTag = "QXUtils";

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::string_view skipBlanks(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    return text.substr(i);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The power of ten of the first significant digit of a decimal number (digits,
// an optional fraction, an optional exponent): 2 for "123.4", -3 for
// "0.0012", -1 for "1e-1". Saturates far outside any floating-point range.
long long decimalOrder(std::string_view number) {
    // A cap that keeps the arithmetic far from overflow: even kFar * 10 + 9 fits a long long.
    constexpr long long kFar = 1'000'000'000;
    std::size_t i = 0;
    long long order = 0;
    bool significant = false;
    for (; i < number.size() && isDigit(number[i]); ++i) {
        if (number[i] != '0' || significant) {
            // The first significant digit adds nothing and each later one adds 1, so "123" ends at
            // 2.
            if (significant && order < kFar) ++order;
            significant = true;
        }
    }
    if (i < number.size() && number[i] == '.') {
        ++i;
        for (; i < number.size() && isDigit(number[i]); ++i) {
            // Fraction digits count down until the first nonzero one. For "0.0012" the order goes
            // -1, -2, -3 and then stays.
            if (significant) continue;
            if (number[i] != '0') significant = true;
            if (order > -kFar) --order;
        }
    }
    if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
        ++i;
        const bool negative = i < number.size() && number[i] == '-';
        if (i < number.size() && (number[i] == '-' || number[i] == '+')) ++i;
        long long exponent = 0;
        for (; i < number.size() && isDigit(number[i]); ++i) exponent = std::min(kFar, exponent * 10 + (number[i] - '0'));
        order += negative ? -exponent : exponent;
    }
    return order;
}

}  // namespace

CSVParse::CSVParse(std::string separator) : _separator(std::move(separator)) {
    // An empty separator would make every line one cell; that is a caller's
    // mistake, but a comma is what every table means.
    if (_separator.empty()) _separator = ",";
}

// Clears the old rows before any check, so a failed open never leaves the previous table behind.
// True means that bytes were read, not that rows exist: a file of newlines alone gives true and no
// rows.
bool CSVParse::openFile(const char* path) {
    _rows.clear();
    if (!path || !*path) {
        ENG_LOGD(kTag, "%s: %s", "CSVParse::openFile", "no file name given");
        return false;
    }
    auto& files = eng::FileUtils::instance();
    if (!files.exists(path)) {
        ENG_LOGD(kTag, "%s: %s", "CSVParse::openFile", (std::string("missing table ") + path).c_str());
        return false;
    }
    std::vector<uint8_t> bytes = files.readBytes(path);
    if (bytes.empty()) {
        // An empty file and an unreadable one both leave an empty table; the
        // file utilities have already logged a read failure.
        ENG_LOGD(kTag, "%s: %s", "CSVParse::openFile", (std::string("empty or unreadable table ") + path).c_str());
        return false;
    }
    parseText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), path);
    return true;
}

// Lines are cut before quotes are looked at, so a quoted cell can't contain a line break. Blank
// lines give no row: "a", a blank line and "b" become rows 0 and 1.
void CSVParse::parseText(std::string_view text, std::string_view sourceName) {
    _rows.clear();
    std::vector<std::string> lines;
    StringSplit(text, "\n", lines);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        // A CRLF line end: the carriage return belongs to the line end, not to
        // the last cell (a text cell would otherwise never match its key, and
        // a blank CRLF line would become a row).
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::vector<std::string> cells;
        // An unclosed quote is only logged; the row is kept with the cells that were read.
        if (!split(cells, line)) {
            std::string message = std::string(sourceName) + " line " + std::to_string(i + 1) +
                                  ": quoted cell without closing quote";
            ENG_LOGD(kTag, "%s: %s", "CSVParse", message.c_str());
        }
        if (!cells.empty()) _rows.push_back(std::move(cells));
    }
}

// Treats separator as a set of characters and skips runs of them, so no empty piece is produced.
// Pieces are appended to out, which is not cleared first.
void CSVParse::StringSplit(std::string_view text, std::string_view separator, std::vector<std::string>& out) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        pos = text.find_first_not_of(separator, pos);
        if (pos == std::string_view::npos) break;
        std::size_t end = text.find_first_of(separator, pos);
        if (end == std::string_view::npos) end = text.size();
        out.emplace_back(text.substr(pos, end - pos));
        pos = end;
    }
}

// Unlike StringSplit, this keeps empty cells: "a,,b" gives three cells and "a," gives two. Each
// character of _separator ends a cell by itself. An empty line adds no cells.
bool CSVParse::split(std::vector<std::string>& cells, std::string_view line) const {
    if (line.empty()) return true;
    bool closed = true;
    std::size_t pos = 0;
    for (;;) {
        std::string cell;
        std::size_t end;  // index of the separator that ends the cell, or line.size()
        // A quote has meaning only as the first character of a cell; elsewhere it is ordinary
        // text.
        if (pos < line.size() && line[pos] == '"') {
            std::size_t i = pos + 1;
            bool inQuotes = true;
            while (i < line.size() && inQuotes) {
                if (line[i] == '"') {
                    // A doubled quote stands for one literal quote, so "a""b" in the file reads as
                    // a"b.
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        cell += '"';
                        i += 2;
                    } else {
                        inQuotes = false;
                        ++i;
                    }
                } else {
                    cell += line[i++];
                }
            }
            // Without a closing quote the cell has swallowed the rest of the line, separators
            // included.
            if (inQuotes) closed = false;
            end = line.find_first_of(_separator, i);
            if (end == std::string_view::npos) end = line.size();
            // Text between the closing quote and the next separator is joined on: "a,b"x becomes
            // a,bx.
            cell.append(line.substr(i, end - i));
        } else {
            end = line.find_first_of(_separator, pos);
            if (end == std::string_view::npos) end = line.size();
            cell.assign(line.substr(pos, end - pos));
        }
        cells.push_back(std::move(cell));
        // A trailing separator sits at size - 1, so the loop runs once more and adds the empty
        // last cell.
        if (end >= line.size()) break;
        pos = end + 1;
    }
    return closed;
}

std::string CSVParse::getData(unsigned row, unsigned col) const {
    if (row >= _rows.size() || col >= _rows[row].size()) return {};
    return _rows[row][col];
}

// A missing cell gives -1, but a cell that is present without leading digits gives 0.
int CSVParse::getConvertToIntData(unsigned row, unsigned col) const {
    if (row >= _rows.size() || col >= _rows[row].size()) return -1;
    return toInt(_rows[row][col]);
}

float CSVParse::getConvertToFloatData(unsigned row, unsigned col) const {
    if (row >= _rows.size() || col >= _rows[row].size()) return 0.0f;
    return toFloat(_rows[row][col]);
}

// Returns the first matching row. The comparison is exact text, so "01" does not match "1", and
// rows too short for the column are passed over.
int CSVParse::findColsData(int col, const char* text) const {
    if (col < 0 || !text) return -1;
    for (std::size_t r = 0; r < _rows.size(); ++r) {
        const auto& cells = _rows[r];
        if (static_cast<std::size_t>(col) < cells.size() && cells[col] == text) return static_cast<int>(r);
    }
    return -1;
}

unsigned CSVParse::getColCount(unsigned row) const {
    return row < _rows.size() ? static_cast<unsigned>(_rows[row].size()) : 0u;
}

// Reads leading digits and ignores what follows: "12abc" gives 12 and "3.9" gives 3.
int CSVParse::toInt(std::string_view cell) {
    std::string_view s = skipBlanks(cell);
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    // Saturates instead of overflowing, as strtol does.
    long long value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
        // Stops one above INT_MAX because INT_MIN has that magnitude: "-2147483648" reads exactly,
        // while "2147483648" becomes INT_MAX.
        if (value > static_cast<long long>(INT_MAX) + 1) {
            value = static_cast<long long>(INT_MAX) + 1;
            break;
        }
    }
    if (negative) return value > INT_MAX ? INT_MIN : static_cast<int>(-value);
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

float CSVParse::toFloat(std::string_view cell) {
    std::string_view s = skipBlanks(cell);
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
        // "--1" and "+-1" are not numbers.
        if (!s.empty() && (s[0] == '+' || s[0] == '-')) return 0.0f;
    }
    double value = 0.0;
    auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    if (error == std::errc::invalid_argument) return 0.0f;
    if (error == std::errc::result_out_of_range) {
        // Too large reads as infinity, too small as zero, like strtof.
        std::string_view used(s.data(), static_cast<std::size_t>(end - s.data()));
        // from_chars leaves value unchanged when out of range, so the order decides: "1e400" has
        // order 400 and gives infinity, "1e-400" gives 0.
        value = decimalOrder(used) < 0 ? 0.0 : std::numeric_limits<double>::infinity();
    }
    // Converting a finite double beyond the float range is undefined, so 1e39 is turned into
    // infinity first.
    if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max())
        value = std::numeric_limits<double>::infinity();
    float result = static_cast<float>(value);
    return negative ? -result : result;
}
