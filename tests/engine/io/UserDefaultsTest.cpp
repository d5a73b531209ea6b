#include "engine/io/UserDefaults.h"

#include <atomic>
#include <cfloat>
#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "tests/engine/io/KillWhileWriting.h"
#include "tests/engine/io/TempFolder.h"

namespace eng {
namespace {

// Files in the folder whose name starts with prefix.
std::vector<std::string> filesStartingWith(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0) found.push_back(entry.path().string());
    }
    return found;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The lock wait of the stores that meet a lock held on purpose.
constexpr int kShortWaitMs = 50;

class UserDefaultsTest : public ::testing::Test {
protected:
    std::string storePath() const { return _temp.file(UserDefaults::kFileName); }
    const std::string& folder() const { return _temp.path(); }

private:
    test::TempFolder _temp;
};

TEST_F(UserDefaultsTest, AbsentKeysAnswerTheCallersDefault) {
    UserDefaults store;
    ASSERT_TRUE(store.open(storePath()));
    EXPECT_TRUE(store.getBool("isFirstPlay", true));
    EXPECT_FALSE(store.getBool("24starFlag", false));
    EXPECT_EQ(store.getInt("gold", 150), 150);
    EXPECT_FLOAT_EQ(store.getFloat("volume", 0.25f), 0.25f);
    EXPECT_DOUBLE_EQ(store.getDouble("pausetime", 0.0), 0.0);
    EXPECT_EQ(store.getString("name", "none"), "none");
    EXPECT_EQ(store.getInt("", 7), 7);
}

TEST_F(UserDefaultsTest, EachTypeRoundTripsInMemoryAndAcrossReopen) {
    {
        UserDefaults store;
        ASSERT_TRUE(store.open(storePath()));
        store.setBool("t", true);
        store.setBool("f", false);
        store.setInt("max", INT_MAX);
        store.setInt("min", INT_MIN);
        store.setFloat("float", 0.1f);
        store.setFloat("tiny", FLT_MIN);
        store.setDouble("double", 1.0 / 3.0);
        store.setDouble("big", 1e300);
        store.setString("text", "snow \xC3\xA9 'quoted'; DROP TABLE data; --");
        store.setString("empty", "");
        store.setString(std::string("nul\0key", 7), std::string("a\0b", 3));
        // Visible at once, before any flush.
        EXPECT_TRUE(store.getBool("t"));
        EXPECT_EQ(store.getInt("max"), INT_MAX);
        ASSERT_TRUE(store.flush());
    }
    UserDefaults store;
    ASSERT_TRUE(store.open(storePath()));
    EXPECT_TRUE(store.getBool("t", false));
    EXPECT_FALSE(store.getBool("f", true));
    EXPECT_EQ(store.getInt("max"), INT_MAX);
    EXPECT_EQ(store.getInt("min"), INT_MIN);
    EXPECT_EQ(store.getFloat("float"), 0.1f);
    EXPECT_EQ(store.getFloat("tiny"), FLT_MIN);
    EXPECT_EQ(store.getDouble("double"), 1.0 / 3.0);
    EXPECT_EQ(store.getDouble("big"), 1e300);
    EXPECT_EQ(store.getString("text"), "snow \xC3\xA9 'quoted'; DROP TABLE data; --");
    EXPECT_EQ(store.getString("empty", "default"), "");
    EXPECT_EQ(store.getString(std::string("nul\0key", 7)), std::string("a\0b", 3));
}

TEST_F(UserDefaultsTest, LaterSetReplacesAndGetsConvertBetweenTypes) {
    UserDefaults store;
    ASSERT_TRUE(store.open(storePath()));
    store.setInt("level", 3);
    store.setInt("level", 4);
    EXPECT_EQ(store.getInt("level", 1), 4);
    EXPECT_TRUE(store.getBool("level"));
    EXPECT_DOUBLE_EQ(store.getDouble("level"), 4.0);
    EXPECT_EQ(store.getString("level"), "4");

    store.setDouble("d", 2.5);
    EXPECT_EQ(store.getInt("d"), 2);
    EXPECT_EQ(store.getString("d"), "2.5");
    store.setDouble("huge", 1e20);
    EXPECT_EQ(store.getInt("huge"), INT_MAX);
    EXPECT_EQ(store.getFloat("huge"), 1e20f);
    store.setDouble("overflow", 1e300);
    EXPECT_EQ(store.getFloat("overflow"), FLT_MAX);

    store.setString("s", "12 apples");
    EXPECT_EQ(store.getInt("s"), 12);
    EXPECT_TRUE(store.getBool("s"));
    store.setString("no", "false");
    EXPECT_FALSE(store.getBool("no", true));

    store.setBool("b", true);
    EXPECT_EQ(store.getInt("b"), 1);
}

TEST_F(UserDefaultsTest, OnlyFlushOrCloseWritesToTheFile) {
    UserDefaults writer;
    ASSERT_TRUE(writer.open(storePath()));
    writer.setInt("gold", 200);
    ASSERT_TRUE(writer.flush());
    writer.setInt("gold", 300);
    writer.setInt("playTime", 42);

    {
        // A second connection sees what the file holds: the flushed value only.
        UserDefaults reader;
        ASSERT_TRUE(reader.open(storePath()));
        EXPECT_EQ(reader.getInt("gold"), 200);
        EXPECT_EQ(reader.getInt("playTime", -1), -1);
    }

    writer.close();  // an orderly shutdown commits what no flush followed
    EXPECT_FALSE(writer.isOpen());
    UserDefaults reader;
    ASSERT_TRUE(reader.open(storePath()));
    EXPECT_EQ(reader.getInt("gold"), 300);
    EXPECT_EQ(reader.getInt("playTime"), 42);
    EXPECT_TRUE(reader.flush());  // nothing to write is a success
}

TEST_F(UserDefaultsTest, OpensTheWritableFolderByDefault) {
    FileUtils& files = FileUtils::instance();
    ASSERT_TRUE(files.setWritablePath(folder()));
    {
        UserDefaults store;
        store.setInt("gold", 5);
        EXPECT_EQ(store.path(), storePath());
    }
    EXPECT_TRUE(std::filesystem::exists(storePath()));
    UserDefaults store;
    EXPECT_EQ(store.getInt("gold"), 5);
}

// Runs statements on a raw connection; for building stores in the shapes
// other writers may leave them.
void runSql(sqlite3* db, const char* sql) {
    char* message = nullptr;
    int code = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    EXPECT_EQ(code, SQLITE_OK) << sql << ": " << (message ? message : "");
    sqlite3_free(message);
}

// A store with enough rows to span many pages, in the given journal mode.
void writeManyRows(const std::string& path, const char* journalMode) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    runSql(db, (std::string("PRAGMA journal_mode=") + journalMode).c_str());
    runSql(db, "CREATE TABLE IF NOT EXISTS data(key TEXT PRIMARY KEY NOT NULL, value)");
    runSql(db, "BEGIN");
    for (int i = 0; i < 400; ++i) {
        std::string sql = "INSERT OR REPLACE INTO data VALUES('key" + std::to_string(i) + "', '" +
                          std::string(200, 'v') + "')";
        runSql(db, sql.c_str());
    }
    runSql(db, "COMMIT");
    sqlite3_close(db);
}

enum class Damage {
    Garbage,         // a file that is no database at all
    WalStore,        // noise over the pages of a store in WAL mode
    RollbackStore,   // the same for a store kept with a rollback journal
    WalLeftByKill,   // noise over the pages, the last commit still in the WAL
};

struct DamageCase {
    const char* label;
    Damage damage;
};

TEST_F(UserDefaultsTest, DamagedStoreIsSetAsideAndDefaultsAnswered) {
    const DamageCase cases[] = {
        {"not a database", Damage::Garbage},
        {"damaged pages", Damage::WalStore},
        {"damaged pages of a rollback-journal store", Damage::RollbackStore},
        {"damaged pages with a WAL left by a kill", Damage::WalLeftByKill},
    };
    const std::string walPath = storePath() + "-wal";
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.label);
        for (const std::string& old : filesStartingWith(folder(), UserDefaults::kFileName))
            std::filesystem::remove(old);
        std::string damaged;
        std::string wal;  // the WAL as the damaged store left it, when it has one
        if (c.damage == Damage::Garbage) {
            damaged = "these are not the bytes of a database, but the player's data may be here\n";
            std::ofstream(storePath(), std::ios::binary) << damaged;
        } else {
            writeManyRows(storePath(), c.damage == Damage::RollbackStore ? "DELETE" : "WAL");
            if (c.damage == Damage::WalLeftByKill) {
                // A writer that never closed: its last commit lives only in the WAL.
                sqlite3* db = nullptr;
                ASSERT_EQ(sqlite3_open(storePath().c_str(), &db), SQLITE_OK);
                sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
                runSql(db, "UPDATE data SET value = 'late' WHERE key = 'key7'");
                sqlite3_close(db);
                wal = readAll(walPath);
                ASSERT_FALSE(wal.empty());
            }
            ASSERT_FALSE(std::filesystem::exists(storePath() + "-journal"));
            // Overwrite everything after the first page: the schema says the
            // table is there, its pages are noise.
            damaged = readAll(storePath());
            ASSERT_GT(damaged.size(), 8192u);
            for (size_t i = 4096; i < damaged.size(); ++i) damaged[i] = static_cast<char>(i * 7);
            std::ofstream(storePath(), std::ios::binary | std::ios::trunc) << damaged;
        }

        LogCapture log;
        UserDefaults store;
        EXPECT_TRUE(store.open(storePath()));
        EXPECT_EQ(store.getInt("key1", -1), -1);
        EXPECT_TRUE(store.getBool("isFirstRunAfterInstall", true));
        EXPECT_TRUE(log.contains("set aside"));

        // The damaged file, and its WAL, are kept exactly as they were found:
        // nothing may be written into them before they are set aside.
        std::vector<std::string> kept = filesStartingWith(folder(), std::string(UserDefaults::kFileName) + ".corrupt-");
        ASSERT_FALSE(kept.empty());
        std::string keptMain;
        std::string keptWal;
        for (const std::string& path : kept) {
            if (path.size() > 4 && path.compare(path.size() - 4, 4, "-wal") == 0) keptWal = readAll(path);
            else if (path.find("-shm") == std::string::npos && path.find("-journal") == std::string::npos)
                keptMain = readAll(path);
        }
        EXPECT_TRUE(keptMain == damaged) << "the damaged file must be kept as it was";
        if (!wal.empty()) {
            EXPECT_TRUE(keptWal == wal) << "the damaged store's WAL must be kept as it was";
        }

        // The fresh store works normally.
        store.setInt("gold", 9);
        EXPECT_TRUE(store.flush());
        store.close();
        UserDefaults again;
        ASSERT_TRUE(again.open(storePath()));
        EXPECT_EQ(again.getInt("gold"), 9);
        EXPECT_EQ(again.getInt("key1", -1), -1);
    }
}

// A store another process holds locked is healthy: it runs in memory for
// this run and is neither set aside nor changed.
TEST_F(UserDefaultsTest, LockedStoreIsNotMistakenForADamagedOne) {
    {
        UserDefaults store;
        ASSERT_TRUE(store.open(storePath()));
        store.setInt("gold", 77);
    }
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(storePath().c_str(), &holder), SQLITE_OK);
    runSql(holder, "PRAGMA locking_mode=EXCLUSIVE");
    runSql(holder, "BEGIN EXCLUSIVE");
    {
        LogCapture log;
        UserDefaults store;
        store.setBusyTimeout(kShortWaitMs);
        EXPECT_FALSE(store.open(storePath()));
        EXPECT_EQ(store.getInt("gold", -1), -1);
        EXPECT_FALSE(log.contains("set aside"));
        EXPECT_FALSE(log.text().empty());
    }
    runSql(holder, "COMMIT");
    sqlite3_close(holder);
    EXPECT_TRUE(filesStartingWith(folder(), std::string(UserDefaults::kFileName) + ".corrupt-").empty());
    UserDefaults store;
    ASSERT_TRUE(store.open(storePath()));
    EXPECT_EQ(store.getInt("gold"), 77);
}

// A flush that cannot write (another connection holds the write lock) is
// reported as failed and loses nothing: the next flush writes the values.
TEST_F(UserDefaultsTest, FailedFlushKeepsTheValuesForTheNextTry) {
    UserDefaults writer;
    writer.setBusyTimeout(kShortWaitMs);
    ASSERT_TRUE(writer.open(storePath()));
    writer.setInt("gold", 150);
    ASSERT_TRUE(writer.flush());

    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(storePath().c_str(), &holder), SQLITE_OK);
    runSql(holder, "BEGIN IMMEDIATE");
    writer.setInt("gold", 160);
    writer.setBool("24starFlag", true);
    {
        LogCapture log;
        EXPECT_FALSE(writer.flush());
        EXPECT_FALSE(log.text().empty());
    }
    EXPECT_EQ(writer.getInt("gold"), 160);
    runSql(holder, "COMMIT");
    sqlite3_close(holder);

    EXPECT_TRUE(writer.flush());
    UserDefaults reader;
    ASSERT_TRUE(reader.open(storePath()));
    EXPECT_EQ(reader.getInt("gold"), 160);
    EXPECT_TRUE(reader.getBool("24starFlag", false));
}

// Set by the tests below: every commit of a connection that got the guard fails.
std::atomic<bool> g_refuseCommits{false};

int refuseCommit(void*) { return g_refuseCommits ? 1 : 0; }

// Auto-extension entry point: gives each connection opened while it is
// registered the commit guard (the store's own connection is out of reach).
int installCommitGuard(sqlite3* db, char**, const sqlite3_api_routines*) {
    sqlite3_commit_hook(db, refuseCommit, nullptr);
    return SQLITE_OK;
}

// The value of key as the file holds it, through a connection of its own; -1 when absent.
int64_t storedInt(const std::string& path, const char* key) {
    sqlite3* db = nullptr;
    int64_t value = -1;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* select = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM data WHERE key = ?", -1, &select, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(select, 1, key, -1, SQLITE_STATIC);
            if (sqlite3_step(select) == SQLITE_ROW) value = sqlite3_column_int64(select, 0);
        }
        sqlite3_finalize(select);
    }
    sqlite3_close(db);
    return value;
}

// A flush that fails after its transaction began, in a write or in the
// commit, keeps what was set; the next flush that can write writes it.
TEST_F(UserDefaultsTest, FlushFailingInTheWriteOrTheCommitKeepsTheValuesForTheNextOne) {
    enum class Refusal { Insert, Commit };
    struct Case {
        const char* name;
        Refusal refusal;
    };
    const Case cases[] = {{"insert refused by a trigger", Refusal::Insert}, {"commit refused", Refusal::Commit}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder() + c.name + ".sqlite";
        UserDefaults writer;
        if (c.refusal == Refusal::Commit) {
            ASSERT_EQ(sqlite3_auto_extension(reinterpret_cast<void (*)()>(&installCommitGuard)), SQLITE_OK);
        }
        const bool opened = writer.open(path);
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&installCommitGuard));
        ASSERT_TRUE(opened);
        writer.setInt("gold", 150);
        ASSERT_TRUE(writer.flush());

        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
        if (c.refusal == Refusal::Insert) {
            runSql(other, "CREATE TRIGGER refuse BEFORE INSERT ON data BEGIN SELECT RAISE(ABORT, 'refused'); END");
        } else {
            g_refuseCommits = true;
        }
        writer.setInt("gold", 160);
        writer.setInt("playTime", 42);
        for (int attempt = 0; attempt < 2; ++attempt) {
            LogCapture log;
            EXPECT_FALSE(writer.flush()) << "attempt " << attempt;
            EXPECT_FALSE(log.text().empty()) << "attempt " << attempt;
        }
        EXPECT_EQ(writer.getInt("gold"), 160);
        EXPECT_EQ(storedInt(path, "gold"), 150) << "nothing of the failed flushes reached the file";
        EXPECT_EQ(storedInt(path, "playTime"), -1);

        // Lifted: the next flush writes both values.
        if (c.refusal == Refusal::Insert) runSql(other, "DROP TRIGGER refuse");
        g_refuseCommits = false;
        sqlite3_close(other);
        EXPECT_TRUE(writer.flush());
        EXPECT_EQ(storedInt(path, "gold"), 160);
        EXPECT_EQ(storedInt(path, "playTime"), 42);
    }
}

TEST_F(UserDefaultsTest, UnusableLocationRunsInMemory) {
    LogCapture log;
    UserDefaults store;
    EXPECT_FALSE(store.open(folder() + "no/such/folder/" + UserDefaults::kFileName));
    EXPECT_TRUE(store.path().empty());
    store.setInt("gold", 12);
    EXPECT_EQ(store.getInt("gold"), 12);
    EXPECT_FALSE(store.flush());  // not reported as written
    EXPECT_FALSE(log.text().empty());
}

// A child process writes rounds of values to several keys, each round ended
// by a flush, and is killed at a random moment. Every reopened store must
// open cleanly and hold one complete round: all keys from the same flush.
TEST_F(UserDefaultsTest, KillAtAnyMomentLeavesOldOrNewValues) {
    constexpr int kKeys = 6;
    int lastRound = 0;
    tp::testing::killAtRandomMoments(
        6, 60000,
        [&](const std::function<void()>& ready) {
            UserDefaults store;
            store.open(storePath());
            int round = store.getInt("round", 0);
            ready();
            for (;;) {
                ++round;
                for (int k = 0; k < kKeys; ++k) store.setInt("key" + std::to_string(k), round);
                store.setString("text", "round " + std::to_string(round));
                store.setDouble("double", round + 0.5);
                store.setInt("round", round);
                store.flush();
            }
        },
        [&](int) {
            LogCapture log;
            UserDefaults store;
            ASSERT_TRUE(store.open(storePath())) << log.text();
            EXPECT_TRUE(filesStartingWith(folder(), std::string(UserDefaults::kFileName) + ".corrupt-").empty());
            int round = store.getInt("round", 0);
            EXPECT_GE(round, lastRound) << "a flushed round was lost";
            for (int k = 0; k < kKeys; ++k) EXPECT_EQ(store.getInt("key" + std::to_string(k), 0), round) << k;
            if (round > 0) {
                EXPECT_EQ(store.getString("text"), "round " + std::to_string(round));
                EXPECT_EQ(store.getDouble("double"), round + 0.5);
            }
            lastRound = round;
            store.close();
        });
    EXPECT_GT(lastRound, 0) << "the writer never completed a flush";
}

}  // namespace
}  // namespace eng
