// CSVParse: reads a level table file into rows of text cells.
//
// The file is split into lines on line feeds (runs of line feeds give no empty
// lines, a last line without a line feed still counts, and the carriage return
// of a CRLF line end is dropped), then each line into cells on the field
// separator characters. A cell that starts with a double quote is quoted: a
// doubled quote inside stands for one quote, and whatever follows the closing
// quote up to the next separator is appended to the cell. A line ending in a
// separator ends with an empty cell. Cells never span lines.
//
// Reads of a row or column that does not exist answer a fixed default (empty
// text, -1, 0.0), never fail. Numbers are read like the C library's atoi and
// atof, but independently of the locale and without overflow: leading blanks
// are skipped and conversion stops at the first character that cannot belong
// to the number.
//
// Not here: typed rows (ProcessBase and the game tables do that), writing.
//
//   CSVParse csv(",");
//   if (csv.openFile("synthetic/shooting.csv"))
//       int admission = csv.getConvertToIntData(1, 8);
#pragma once

#include <string>
#include <string_view>
#include <vector>

class CSVParse {
public:
    explicit CSVParse(std::string separator = ",");

    // Reads the whole file (an asset name or an absolute path) and replaces the
    // rows. False, with one log line and no rows, when the file is missing,
    // unreadable or empty.
    bool openFile(const char* path);
    // The same for text already in memory; sourceName only names it in logs.
    void parseText(std::string_view text, std::string_view sourceName = "text");

    std::string getData(unsigned row, unsigned col) const;
    int getConvertToIntData(unsigned row, unsigned col) const;
    float getConvertToFloatData(unsigned row, unsigned col) const;
    // Index of the first row whose cell in col equals text exactly; -1 if none.
    int findColsData(int col, const char* text) const;

    unsigned getRowCount() const { return static_cast<unsigned>(_rows.size()); }
    unsigned getColCount(unsigned row) const;
    const std::vector<std::vector<std::string>>& getRows() const { return _rows; }
    const std::string& getSeparator() const { return _separator; }

    // Cells of one line (no line feed in it). Answers false when a quoted cell
    // has no closing quote; the cell then runs to the end of the line.
    bool split(std::vector<std::string>& cells, std::string_view line) const;
    // Pieces of text between runs of separator characters; empty pieces are skipped.
    static void StringSplit(std::string_view text, std::string_view separator, std::vector<std::string>& out);

    // The conversions of getConvertToIntData and getConvertToFloatData.
    static int toInt(std::string_view cell);
    static float toFloat(std::string_view cell);

private:
    std::string _separator;
    std::vector<std::vector<std::string>> _rows;
};
