// A level table (CSV): parsed, then every cell read as text, integer and float.
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "game/config/CSVParse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tpfuzz::setUpOnce();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const char* separator : {",", ";"}) {
        CSVParse csv(separator);
        csv.parseText(text, "fuzz.csv");
        const unsigned rows = csv.getRowCount();
        for (unsigned r = 0; r <= rows; ++r) {
            for (unsigned c = 0; c <= csv.getColCount(r); ++c) {
                (void)csv.getData(r, c);
                (void)csv.getConvertToIntData(r, c);
                (void)csv.getConvertToFloatData(r, c);
            }
        }
        if (rows > 0 && csv.getColCount(0) > 0) (void)csv.findColsData(0, csv.getData(0, 0).c_str());
    }
    // The file path reads the same way.
    CSVParse csv;
    csv.openFile(tpfuzz::writeScratch("in.csv", data, size).c_str());
    return 0;
}
