// The user-defaults store: small typed values under string keys that survive
// application runs (progress, coins, settings).
//
// Values live in a SQLite file in the writable folder ("UserDefault.sqlite").
// All rows are read when the store opens; a set changes the in-memory copy at
// once, so every later get sees it, and is written to the file only by flush()
// (or close()), in one transaction. A kill at any moment therefore leaves every
// key with the value of the last completed flush, and the file always opens.
// The platform calls flush() on entering the background and close() at an
// orderly exit, so sets that no flush follows are kept on a normal shutdown.
//
// A file that is not a database or fails SQLite's integrity check is renamed
// to "<name>.corrupt-<time>" (never overwritten) and a fresh store is used. If
// it cannot even be set aside, the store runs in memory for this run.
//
// Main thread only. Values are stored typed (integer, real, text); a get of a
// different type converts (text by its leading number, numbers to text).
//
//   auto& defaults = eng::UserDefaults::instance();
//   int gold = defaults.getInt("gold", 150);
//   defaults.setInt("gold", gold + 10);
//   defaults.flush();
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;

namespace eng {

class UserDefaults {
public:
    static constexpr const char* kFileName = "UserDefault.sqlite";
    // How long opening or flushing waits for a lock another connection holds
    // (an old instance still shutting down) before it gives up.
    static constexpr int kDefaultBusyTimeoutMs = 2000;

    // The game's store; opens FileUtils' writable path + kFileName on first use.
    // The runtime (engine/base/Runtime.h) destroys it, and so commits what no
    // flush followed, when it ends.
    static UserDefaults& instance();

    UserDefaults();
    ~UserDefaults();  // closes (and so commits)
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    // Closes the current file (committing it) and opens path. False when the
    // file could not be used; the store then runs in memory.
    bool open(const std::string& path);
    // Commits what was set and closes the file. Later gets and sets reopen the
    // default location.
    void close();
    bool isOpen() const { return _opened; }
    // The lock wait of the files opened from now on, and of the open one.
    void setBusyTimeout(int milliseconds);
    int busyTimeout() const { return _busyTimeoutMs; }
    // The file in use; empty when closed or running in memory.
    const std::string& path() const { return _path; }

    bool getBool(std::string_view key, bool defaultValue = false);
    int getInt(std::string_view key, int defaultValue = 0);
    float getFloat(std::string_view key, float defaultValue = 0.0f);
    double getDouble(std::string_view key, double defaultValue = 0.0);
    std::string getString(std::string_view key, std::string_view defaultValue = {});

    void setBool(std::string_view key, bool value);
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setDouble(std::string_view key, double value);
    void setString(std::string_view key, std::string_view value);

    // Writes everything set since the last flush durably, in one transaction.
    // False (and the values kept for the next try) when the write failed.
    bool flush();

private:
    using Value = std::variant<int64_t, double, std::string>;

    void ensureOpen();
    const Value* find(std::string_view key);
    void set(std::string_view key, Value value);
    bool openDatabase(const std::string& path, bool* corrupt);
    bool checkHealth(const std::string& path, bool* corrupt);
    bool loadRows(bool* corrupt);
    void closeDatabase();
    void abandonDatabase();

    sqlite3* _db = nullptr;
    bool _opened = false;
    int _busyTimeoutMs = kDefaultBusyTimeoutMs;
    std::string _path;
    std::map<std::string, Value, std::less<>> _values;
    std::set<std::string, std::less<>> _dirty;
};

}  // namespace eng
