#include "engine/io/UserDefaults.h"

#include <cerrno>
#include <charconv>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include <sqlite3.h>

#include "engine/base/Log.h"
#include "engine/base/Runtime.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Plist.h"

namespace eng {

namespace {

constexpr const char* kTag = "UserDefaults";

// SQLite's own sidecar files, moved together with a broken store so that a
// fresh database never replays a journal that belonged to the old one.
constexpr const char* kSidecars[] = {"-wal", "-shm", "-journal"};

bool isCorruptCode(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Runs one statement without results; logs and answers the SQLite code.
int execute(sqlite3* db, const char* sql) {
    char* message = nullptr;
    int code = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (code != SQLITE_OK) {
        ENG_LOGW(kTag, "\"%s\" failed: %s", sql, message ? message : sqlite3_errstr(code));
    }
    sqlite3_free(message);
    return code;
}

std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    return text;
}

// Renames path (and its sidecars) to a name that does not exist yet. Answers
// false when the main file could not be moved; nothing is deleted either way.
bool setAside(const std::string& path) {
    std::error_code error;
    std::string base = path + ".corrupt-" + timestamp();
    std::string target = base;
    for (int n = 1; std::filesystem::exists(target, error); ++n) target = base + "-" + std::to_string(n);
    std::filesystem::rename(path, target, error);
    if (error) {
        ENG_LOGE(kTag, "cannot set aside damaged store %s: %s", path.c_str(), error.message().c_str());
        return false;
    }
    for (const char* suffix : kSidecars) {
        std::string sidecar = path + suffix;
        if (std::filesystem::exists(sidecar, error)) std::filesystem::rename(sidecar, target + suffix, error);
    }
    ENG_LOGE(kTag, "damaged store %s set aside as %s; starting a fresh one", path.c_str(), target.c_str());
    return true;
}

int64_t clampToInt(int64_t value) {
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return value;
}

int doubleToInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(value);
}

std::string doubleToText(double value) {
    // Shortest text that reads back to the same double.
    char text[32];
    auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

}  // namespace

namespace {
// After the files it lives in: its destructor commits and closes the store.
RuntimeSlot<UserDefaults> g_defaults("UserDefaults", RuntimeRank::kFiles + 10);
}  // namespace

UserDefaults& UserDefaults::instance() { return g_defaults.get(); }

UserDefaults::UserDefaults() = default;

UserDefaults::~UserDefaults() { close(); }

bool UserDefaults::open(const std::string& path) {
    close();
    _opened = true;
    bool corrupt = false;
    if (openDatabase(path, &corrupt) && loadRows(&corrupt)) {
        _path = path;
        return true;
    }
    abandonDatabase();
    _values.clear();
    if (corrupt && setAside(path)) {
        corrupt = false;
        if (openDatabase(path, &corrupt) && loadRows(&corrupt)) {
            _path = path;
            return true;
        }
        abandonDatabase();
        _values.clear();
    }
    // Keep the game running on defaults; whatever is on disk stays untouched.
    ENG_LOGE(kTag, "cannot use store %s; values are kept in memory for this run", path.c_str());
    _path.clear();
    return false;
}

void UserDefaults::setBusyTimeout(int milliseconds) {
    _busyTimeoutMs = milliseconds < 0 ? 0 : milliseconds;
    if (_db) sqlite3_busy_timeout(_db, _busyTimeoutMs);
}

bool UserDefaults::openDatabase(const std::string& path, bool* corrupt) {
    int code = sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code != SQLITE_OK) {
        ENG_LOGE(kTag, "cannot open %s: %s", path.c_str(), sqlite3_errstr(code));
        *corrupt = isCorruptCode(code);
        return false;
    }
    sqlite3_extended_result_codes(_db, 1);
    // Another process (an old instance still shutting down) may hold the file briefly.
    sqlite3_busy_timeout(_db, _busyTimeoutMs);
    // Check before anything below writes: switching the journal mode or adding
    // the table would change a damaged file that is to be set aside as found.
    if (!checkHealth(path, corrupt)) return false;
    // WAL keeps a commit atomic under a kill; FULL makes it durable once flush() returns.
    const char* setup[] = {
        "PRAGMA journal_mode=WAL",
        "PRAGMA synchronous=FULL",
        "CREATE TABLE IF NOT EXISTS data(key TEXT PRIMARY KEY NOT NULL, value)",
    };
    for (const char* sql : setup) {
        code = execute(_db, sql);
        if (code != SQLITE_OK) {
            *corrupt = isCorruptCode(code);
            return false;
        }
    }
    return true;
}

bool UserDefaults::checkHealth(const std::string& path, bool* corrupt) {
    sqlite3_stmt* check = nullptr;
    int code = sqlite3_prepare_v2(_db, "PRAGMA quick_check", -1, &check, nullptr);
    if (code == SQLITE_OK) code = sqlite3_step(check);
    const unsigned char* verdict = code == SQLITE_ROW ? sqlite3_column_text(check, 0) : nullptr;
    bool healthy = verdict && std::strcmp(reinterpret_cast<const char*>(verdict), "ok") == 0;
    sqlite3_finalize(check);
    if (healthy) return true;
    // Only a verdict of damage sets the file aside; a lock held elsewhere or an
    // I/O error says nothing about the data, and the file stays where it is.
    if (code == SQLITE_ROW || isCorruptCode(code)) {
        ENG_LOGE(kTag, "integrity check of %s failed", path.c_str());
        *corrupt = true;
    } else {
        ENG_LOGE(kTag, "cannot check %s: %s", path.c_str(), sqlite3_errstr(code));
    }
    return false;
}

bool UserDefaults::loadRows(bool* corrupt) {
    sqlite3_stmt* select = nullptr;
    int code = sqlite3_prepare_v2(_db, "SELECT key, value FROM data", -1, &select, nullptr);
    if (code != SQLITE_OK) {
        // A table of another shape under our name: the file is not a store we wrote.
        ENG_LOGE(kTag, "cannot read values: %s", sqlite3_errmsg(_db));
        *corrupt = true;
        return false;
    }
    while ((code = sqlite3_step(select)) == SQLITE_ROW) {
        const unsigned char* key = sqlite3_column_text(select, 0);
        if (!key) continue;
        std::string name(reinterpret_cast<const char*>(key), static_cast<size_t>(sqlite3_column_bytes(select, 0)));
        switch (sqlite3_column_type(select, 1)) {
        case SQLITE_INTEGER:
            _values[name] = static_cast<int64_t>(sqlite3_column_int64(select, 1));
            break;
        case SQLITE_FLOAT:
            _values[name] = sqlite3_column_double(select, 1);
            break;
        case SQLITE_TEXT: {
            const unsigned char* text = sqlite3_column_text(select, 1);
            _values[name] = std::string(reinterpret_cast<const char*>(text),
                                        static_cast<size_t>(sqlite3_column_bytes(select, 1)));
            break;
        }
        default:
            ENG_LOGW(kTag, "key \"%s\" has a value of no known type; ignored", name.c_str());
            break;
        }
    }
    sqlite3_finalize(select);
    if (code != SQLITE_DONE) {
        ENG_LOGE(kTag, "reading values failed: %s", sqlite3_errstr(code));
        *corrupt = isCorruptCode(code);
        return false;
    }
    return true;
}

void UserDefaults::closeDatabase() {
    if (_db) sqlite3_close_v2(_db);
    _db = nullptr;
}

void UserDefaults::abandonDatabase() {
    // Closing normally would copy a WAL left behind into the main file and
    // delete it; a store we could not use is left on disk exactly as found.
    if (_db) sqlite3_db_config(_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    closeDatabase();
}

void UserDefaults::close() {
    if (!_opened) return;
    flush();
    closeDatabase();
    _opened = false;
    _path.clear();
    _values.clear();
    _dirty.clear();
}

void UserDefaults::ensureOpen() {
    if (_opened) return;
    open(FileUtils::instance().writablePath() + kFileName);
}

bool UserDefaults::flush() {
    if (_dirty.empty()) return true;
    if (!_db) return false;  // running in memory; already logged at open
    if (execute(_db, "BEGIN IMMEDIATE") != SQLITE_OK) return false;
    sqlite3_stmt* insert = nullptr;
    int code = sqlite3_prepare_v2(_db, "INSERT OR REPLACE INTO data(key, value) VALUES(?, ?)", -1, &insert, nullptr);
    for (auto it = _dirty.begin(); code == SQLITE_OK && it != _dirty.end(); ++it) {
        const Value& value = _values.find(*it)->second;
        sqlite3_reset(insert);
        sqlite3_bind_text(insert, 1, it->data(), static_cast<int>(it->size()), SQLITE_STATIC);
        if (auto number = std::get_if<int64_t>(&value)) {
            sqlite3_bind_int64(insert, 2, *number);
        } else if (auto real = std::get_if<double>(&value)) {
            sqlite3_bind_double(insert, 2, *real);
        } else {
            const std::string& text = std::get<std::string>(value);
            sqlite3_bind_text(insert, 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        }
        code = sqlite3_step(insert);
        if (code == SQLITE_DONE) code = SQLITE_OK;
    }
    sqlite3_finalize(insert);
    if (code != SQLITE_OK) {
        ENG_LOGE(kTag, "writing values failed: %s", sqlite3_errmsg(_db));
        execute(_db, "ROLLBACK");
        return false;
    }
    if (execute(_db, "COMMIT") != SQLITE_OK) {
        execute(_db, "ROLLBACK");
        return false;
    }
    _dirty.clear();
    return true;
}

const UserDefaults::Value* UserDefaults::find(std::string_view key) {
    ensureOpen();
    auto found = _values.find(key);
    return found == _values.end() ? nullptr : &found->second;
}

void UserDefaults::set(std::string_view key, Value value) {
    if (key.empty()) {
        ENG_LOGW(kTag, "set with an empty key ignored");
        return;
    }
    ensureOpen();
    auto found = _values.find(key);
    if (found == _values.end()) found = _values.emplace(std::string(key), std::move(value)).first;
    else found->second = std::move(value);
    _dirty.insert(found->first);
}

bool UserDefaults::getBool(std::string_view key, bool defaultValue) {
    const Value* value = find(key);
    if (!value) return defaultValue;
    if (auto number = std::get_if<int64_t>(value)) return *number != 0;
    if (auto real = std::get_if<double>(value)) return *real != 0.0;
    return plistTextToBool(std::get<std::string>(*value));
}

int UserDefaults::getInt(std::string_view key, int defaultValue) {
    const Value* value = find(key);
    if (!value) return defaultValue;
    if (auto number = std::get_if<int64_t>(value)) return static_cast<int>(clampToInt(*number));
    if (auto real = std::get_if<double>(value)) return doubleToInt(*real);
    return plistTextToInt(std::get<std::string>(*value));
}

float UserDefaults::getFloat(std::string_view key, float defaultValue) {
    const Value* value = find(key);
    if (!value) return defaultValue;
    double real = getDouble(key, defaultValue);
    if (real > FLT_MAX) return FLT_MAX;
    if (real < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(real);
}

double UserDefaults::getDouble(std::string_view key, double defaultValue) {
    const Value* value = find(key);
    if (!value) return defaultValue;
    if (auto number = std::get_if<int64_t>(value)) return static_cast<double>(*number);
    if (auto real = std::get_if<double>(value)) return *real;
    return plistTextToDouble(std::get<std::string>(*value));
}

std::string UserDefaults::getString(std::string_view key, std::string_view defaultValue) {
    const Value* value = find(key);
    if (!value) return std::string(defaultValue);
    if (auto number = std::get_if<int64_t>(value)) return std::to_string(*number);
    if (auto real = std::get_if<double>(value)) return doubleToText(*real);
    return std::get<std::string>(*value);
}

void UserDefaults::setBool(std::string_view key, bool value) { set(key, int64_t{value ? 1 : 0}); }
void UserDefaults::setInt(std::string_view key, int value) { set(key, int64_t{value}); }
void UserDefaults::setFloat(std::string_view key, float value) { set(key, static_cast<double>(value)); }
void UserDefaults::setDouble(std::string_view key, double value) { set(key, value); }
void UserDefaults::setString(std::string_view key, std::string_view value) { set(key, std::string(value)); }

}  // namespace eng
