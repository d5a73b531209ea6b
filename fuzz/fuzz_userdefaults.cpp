// A user-defaults store file (SQLite) as found on disk: opened (a corrupt one
// is set aside and a fresh store used), read as every type, written, flushed,
// closed and opened again.
#include <filesystem>

#include "engine/io/UserDefaults.h"
#include "fuzz/FuzzSupport.h"

namespace {
void readAll(eng::UserDefaults& defaults) {
    for (const char* key : {"gold", "coins", "music", "sound", "level", "name", "", "k"}) {
        (void)defaults.getBool(key, true);
        (void)defaults.getInt(key, 7);
        (void)defaults.getFloat(key, 1.5f);
        (void)defaults.getDouble(key, 2.5);
        (void)defaults.getString(key, "none");
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tpfuzz::setUpOnce();
    const std::filesystem::path folder = tpfuzz::scratchDir() + "store";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string path = tpfuzz::writeScratch("store/UserDefault.sqlite", data, size);
    {
        eng::UserDefaults defaults;
        defaults.open(path);
        readAll(defaults);
        defaults.setInt("gold", defaults.getInt("gold") + 10);
        defaults.setString("name", "fuzz");
        defaults.setBool("music", false);
        defaults.flush();
        defaults.close();
        defaults.open(path);
        readAll(defaults);
    }
    std::filesystem::remove_all(folder);
    return 0;
}
