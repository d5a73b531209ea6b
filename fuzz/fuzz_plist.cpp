// An XML property list: read from text, then every value walked and read as
// every type.
#include <string_view>

#include "engine/io/Plist.h"
#include "fuzz/FuzzSupport.h"

namespace {
void walk(const eng::PlistValue& v, int depth) {
    (void)v.asString();
    (void)v.asInt();
    (void)v.asFloat();
    (void)v.asDouble();
    (void)v.asBool();
    if (depth > 64) return;
    if (v.isArray()) {
        for (std::size_t i = 0; i < v.size(); ++i) walk(v.at(i), depth + 1);
    } else if (v.isDictionary()) {
        for (const std::string& key : v.keys()) walk(v[key], depth + 1);
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tpfuzz::setUpOnce();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    walk(eng::readPlistText(text, "fuzz.plist"), 0);
    walk(eng::readPlistFile(tpfuzz::writeScratch("in.plist", data, size)), 0);
    return 0;
}
