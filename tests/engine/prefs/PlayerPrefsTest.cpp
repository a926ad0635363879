/*
 * Tests a key-value store that keeps its values in memory and saves them to an SQLite file.
 * Setters and deletes change memory, Save and Close write the changes in one transaction, and Open
 * loads the file again, so most tests write, reopen and compare. A second SQLite connection plays
 * another program that inspects, locks or spoils the file. The rest covers damaged files, bad
 * rows, exact floats, and a child process killed while saving. The store is global to the process,
 * so the fixture puts it back in memory around each test.
 */
#include "engine/prefs/PlayerPrefs.h"

#include "engine/runtime/Debug.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cfloat>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace kiln {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the whole file. The unnamed stream closes at the end of the statement, so the bytes are
// written before the next line reads them.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs SQL on the file through a connection of its own, as another program would.
void RunSql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    // SQLite allocates the message, so it has to be freed here. After a success the pointer is
    // null, which sqlite3_free accepts.
    sqlite3_free(error);
    sqlite3_close(db);
}

// Returns the first column of the first row, or nothing when the statement cannot be prepared or
// gives no row. The text belongs to the statement, so it is copied into result before
// sqlite3_finalize.
std::optional<std::string> QueryText(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* statement = nullptr;
    std::optional<std::string> result;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return result;
}

class PlayerPrefsTest : public testing::Test {
protected:
    void SetUp() override {
        // Lets go of any file a previous test had open before the directory is touched.
        PlayerPrefs::OpenInMemory();
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        // Process id and test name together keep test programs running at the same time out of
        // each other's files.
        _dir = testing::TempDir() + "kiln_prefs_" + std::to_string(getpid()) + "_" + info->name();
        fs::remove_all(_dir);
    }
    void TearDown() override {
        // The store must leave its file before the directory is deleted under it.
        PlayerPrefs::OpenInMemory();
        fs::remove_all(_dir);
    }
    // An empty name gives the directory itself, which some tests use to create or remove it.
    std::string Path(const std::string& name) const { return _dir + "/" + name; }

    // Close saves and Open loads, so what is read afterwards comes from the file.
    static void Reopen(const std::string& path) {
        PlayerPrefs::Close();
        PlayerPrefs::Open(path);
    }

private:
    std::string _dir;
};

TEST_F(PlayerPrefsTest, TypedValuesReadBackWithDefaultsForOtherTypesInMemoryAndAfterReopen) {
    struct Case {
        const char* name;
        std::string key;
        std::function<void(const std::string&)> set;   // nothing: the key stays missing
        // The filled-in optional tells under which type the value was stored. Reading it as either
        // of the other two types must give the caller's default.
        std::optional<std::int32_t> asInt;
        std::optional<float> asFloat;
        std::optional<std::string> asString;
    };
    test::LogCapture log;
    // The length is given because a string built from the literal alone would end at the NUL,
    // leaving "k" in place of four characters.
    const std::string withNul("k\0ey", 4);
    const std::vector<Case> cases = {
        {"missing", "none", nullptr, {}, {}, {}},
        {"int", "i", [](auto& k) { PlayerPrefs::SetInt(k, 42); }, 42, {}, {}},
        {"int min", "imin", [](auto& k) { PlayerPrefs::SetInt(k, INT32_MIN); }, INT32_MIN, {}, {}},
        {"float", "f", [](auto& k) { PlayerPrefs::SetFloat(k, 1.5f); }, {}, 1.5f, {}},
        {"string", "s", [](auto& k) { PlayerPrefs::SetString(k, "h\xC3\xA9llo"); }, {}, {}, "h\xC3\xA9llo"},
        {"empty string is a value", "e", [](auto& k) { PlayerPrefs::SetString(k, ""); }, {}, {}, ""},
        {"int replaced by string", "r",
         [](auto& k) {
             // The last setter decides the type. The text "7" is not converted back, so GetInt
             // must return its default.
             PlayerPrefs::SetInt(k, 7);
             PlayerPrefs::SetString(k, "7");
         },
         {}, {}, "7"},
        {"nul bytes in key and value", withNul, [](auto& k) { PlayerPrefs::SetString(k, std::string("a\0b", 3)); },
         {}, {}, std::string("a\0b", 3)},
        {"empty key", "", [](auto& k) { PlayerPrefs::SetInt(k, -1); }, -1, {}, {}},
    };
    const auto check = [&](const char* stage) {
        SCOPED_TRACE(stage);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // This tests whether an optional is filled, not its value, so an empty string still
            // counts as a stored key.
            EXPECT_EQ(PlayerPrefs::HasKey(c.key), c.asInt || c.asFloat || c.asString);
            // The defaults -7, -7.5 and "dflt" are values no case stores, so a default cannot be
            // mistaken for a stored value.
            EXPECT_EQ(PlayerPrefs::GetInt(c.key, -7), c.asInt.value_or(-7));
            EXPECT_EQ(PlayerPrefs::GetFloat(c.key, -7.5f), c.asFloat.value_or(-7.5f));
            EXPECT_EQ(PlayerPrefs::GetString(c.key, "dflt"), c.asString.value_or("dflt"));
        }
        EXPECT_EQ(PlayerPrefs::GetInt("none"), 0);
        EXPECT_EQ(PlayerPrefs::GetFloat("none"), 0.0f);
        EXPECT_EQ(PlayerPrefs::GetString("none"), "");
    };

    for (const Case& c : cases)
        if (c.set) c.set(c.key);
    check("memory only");

    const std::string path = Path("missing/folders/prefs.db");
    // Neither folder exists yet, so Open has to create them. The cases are then set a second time,
    // so that this store holds them as well.
    PlayerPrefs::Open(path);
    for (const Case& c : cases)
        if (c.set) c.set(c.key);
    Reopen(path);   // Close saves
    check("after reopen");
}

TEST_F(PlayerPrefsTest, DeleteKeyAndDeleteAllPersistAfterSave) {
    test::LogCapture log;
    const std::string path = Path("prefs.db");
    PlayerPrefs::Open(path);
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetInt("b", 2);
    PlayerPrefs::SetInt("c", 3);
    PlayerPrefs::Save();
    PlayerPrefs::DeleteKey("b");
    // Deleting a key that was never stored must not disturb the save that also removes "b".
    PlayerPrefs::DeleteKey("never there");
    PlayerPrefs::Save();
    Reopen(path);
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    EXPECT_EQ(PlayerPrefs::GetInt("c"), 3);

    // The deletion has to be written before the new key, or "d" would vanish along with the old
    // ones.
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetInt("d", 4);   // set after DeleteAll, written by the same save
    PlayerPrefs::Save();
    Reopen(path);
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_FALSE(PlayerPrefs::HasKey("c"));
    EXPECT_EQ(PlayerPrefs::GetInt("d"), 4);
}

// Another program's trigger makes the write of "c" fail half-way through a save.
TEST_F(PlayerPrefsTest, FailedSaveRollsBackAndKeepsChangesForTheNextSave) {
    test::LogCapture log;
    const std::string path = Path("prefs.db");
    PlayerPrefs::Open(path);
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetInt("b", 2);
    PlayerPrefs::SetInt("c", 3);
    PlayerPrefs::Save();
    // ABORT undoes just the failing statement and leaves the transaction open, so undoing the rest
    // of the save is up to PlayerPrefs.
    RunSql(path, "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'c' BEGIN SELECT RAISE(ABORT, 'refused'); END");

    PlayerPrefs::SetInt("c", 3);   // unchanged: the save has nothing to write, so nothing fails
    PlayerPrefs::Save();
    EXPECT_EQ(log.Count(LogType::Error), 0) << log.Dump();

    PlayerPrefs::SetInt("a", 10);   // written before "c" fails
    PlayerPrefs::DeleteKey("b");
    PlayerPrefs::SetInt("c", 30);
    PlayerPrefs::Save();
    EXPECT_EQ(log.Count(LogType::Error), 1) << log.Dump();
    EXPECT_EQ(log.Count(LogType::Error, "'" + path + "'"), 1) << log.Dump();
    // The reason is read before the statements go, or it says "not an error".
    EXPECT_EQ(log.Count(LogType::Error, "(refused); the changes are kept for the next save"), 1) << log.Dump();
    // The file shows the state of the last good save: the new value of "a" and the removal of "b"
    // were rolled back together with "c".
    EXPECT_EQ(QueryText(path, "SELECT group_concat(key || '=' || value, ',') FROM prefs"), "a=1,b=2,c=3");
    // Memory keeps the new values although the file does not have them.
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 10);
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));

    RunSql(path, "DROP TRIGGER refuse");
    // The Close in here saves again, now without the trigger, so the kept changes reach the file.
    Reopen(path);
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 10);
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    EXPECT_EQ(PlayerPrefs::GetInt("c"), 30);
}

// The last save of a run has no next one: a failure there must say the
// changes are lost, not that they are kept.
TEST_F(PlayerPrefsTest, AFinalSaveThatFailsSaysTheChangesAreLost) {
    test::LogCapture log;
    const std::string path = Path("prefs.db");
    PlayerPrefs::Open(path);
    PlayerPrefs::SetInt("level", 1);
    PlayerPrefs::Save();
    // Without a WHEN clause the trigger refuses any insert into the table, with a message that
    // reads like a full disk.
    RunSql(path, "CREATE TRIGGER full BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
    PlayerPrefs::SetInt("level", 2);
    // Close makes the final save, and that is the one that fails.
    PlayerPrefs::Close();
    EXPECT_EQ(log.Count(LogType::Error), 1) << log.Dump();
    EXPECT_EQ(log.Count(LogType::Error, "(database or disk is full); the changes of this run could not be saved and are lost"), 1)
        << log.Dump();
    log.ExpectErrors();
}

// Another program holding the store's write lock: SQLite reads it without a
// word and every save of the run would fail. It is found at open, the run
// keeps the stored values in memory, and quitting says the changes are lost.
TEST_F(PlayerPrefsTest, AStoreThatCannotBeWrittenIsFoundAtOpenAndTheRunGoesOnInMemory) {
    const std::string path = Path("prefs.db");
    PlayerPrefs::Open(path);
    PlayerPrefs::SetString("name", "Ivy");
    PlayerPrefs::Close();

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock at once instead of waiting for the first write. The lock is
    // held until the ROLLBACK below.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    test::LogCapture log;
    PlayerPrefs::Open(path);
    EXPECT_EQ(log.Count(LogType::Error), 1) << log.Dump();
    EXPECT_EQ(log.Count(LogType::Error, "Open: cannot write '" + path + "'"), 1) << log.Dump();
    // The lock does not keep others from reading, so the stored value can still be loaded.
    EXPECT_EQ(PlayerPrefs::GetString("name"), "Ivy");

    PlayerPrefs::SetString("name", "Ivy Q");
    PlayerPrefs::Save();   // memory-only: nothing to report again
    EXPECT_EQ(log.Count(LogType::Error), 1) << log.Dump();
    PlayerPrefs::Close();
    EXPECT_EQ(log.Count(LogType::Error, "the changes of this run could not be saved and are lost"), 1) << log.Dump();
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The file still has the old name, since the new one existed just in memory.
    EXPECT_EQ(QueryText(path, "SELECT value FROM prefs WHERE key = 'name'"), "Ivy");
    log.ExpectErrors();
}

TEST_F(PlayerPrefsTest, DamagedFileIsReportedMovedAsideAndReplacedByAnEmptyStore) {
    const std::string path = Path("prefs.db");
    struct Case {
        const char* name;
        // Puts a file at path that PlayerPrefs cannot use as its store.
        std::function<void()> make;
    };
    const std::vector<Case> cases = {
        {"not sqlite", [&] { WriteBytes(path, std::string(8192, '\x5a') + "garbage"); }},
        {"other tables", [&] { RunSql(path, "CREATE TABLE scores (name TEXT, points INTEGER)"); }},
        {"prefs with other columns", [&] { RunSql(path, "CREATE TABLE prefs (name TEXT PRIMARY KEY, data BLOB)"); }},
        {"truncated",
         [&] {
             PlayerPrefs::Open(path);
             // Enough entries to spread the file over many database pages, so that cutting it in
             // half removes whole pages while the start stays intact.
             for (int i = 0; i < 3000; ++i) PlayerPrefs::SetString("key" + std::to_string(i), "value of some length");
             PlayerPrefs::Close();
             // Read after Close, so the bytes are those of a completely saved file.
             const std::string bytes = ReadBytes(path);
             WriteBytes(path, bytes.substr(0, bytes.size() / 2));
         }},
    };
    // The cases that write the file directly do not create its folder.
    fs::create_directories(Path(""));
    // One name per case, in order. The cases share one path, so each finds the copies of the
    // earlier ones and must move on to the next number.
    std::vector<std::string> expectedAside = {path + ".corrupt", path + ".corrupt.1", path + ".corrupt.2",
                                              path + ".corrupt.3"};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        test::LogCapture log;
        // The store still has the previous round's file open, so it is closed before the file is
        // removed.
        PlayerPrefs::OpenInMemory();
        fs::remove(path);
        cases[i].make();
        // Taken before Open, to compare with the copy that was moved aside.
        const std::string original = ReadBytes(path);

        PlayerPrefs::Open(path);
        EXPECT_EQ(log.Count(LogType::Error), 1) << log.Dump();
        EXPECT_EQ(log.Count(LogType::Error, "'" + path + "'"), 1) << log.Dump();
        // "key1" was in the truncated file, so this shows that no readable remainder of a damaged
        // file is loaded.
        EXPECT_FALSE(PlayerPrefs::HasKey("key1"));
        EXPECT_EQ(ReadBytes(expectedAside[i]), original);   // an earlier copy is never overwritten

        // The replacement must be a working store, so a value has to survive a save and a reload.
        PlayerPrefs::SetInt("fresh", 1);
        Reopen(path);
        EXPECT_EQ(PlayerPrefs::GetInt("fresh"), 1);
    }
}

TEST_F(PlayerPrefsTest, BadEntriesAreSkippedWithOneErrorAndTheRestLoads) {
    test::LogCapture log;
    const std::string path = Path("prefs.db");
    PlayerPrefs::Open(path);
    PlayerPrefs::SetInt("good", 5);
    PlayerPrefs::Close();
    // The columns are key, type and value. The integer 4294967296 is 2^32, which does not fit in
    // 32 bits and would become 0 if it were simply cut off. The other rows have a type that is not
    // known or text that is no valid number.
    RunSql(path,
           "INSERT INTO prefs VALUES ('unknown type', 9, 1), ('int too big', 1, 4294967296), "
           "('comma float', 2, '1,5'), ('int as text', 1, 'x')");

    PlayerPrefs::Open(path);
    // Four bad rows give a single error, so a badly spoilt file does not flood the log.
    EXPECT_EQ(log.Count(LogType::Error), 1) << log.Dump();
    EXPECT_EQ(log.Count(LogType::Error, "'" + path + "'"), 1) << log.Dump();
    EXPECT_EQ(PlayerPrefs::GetInt("good"), 5);
    for (const char* key : {"unknown type", "int too big", "comma float", "int as text"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(PlayerPrefs::HasKey(key));
    }
    // Bad rows alone do not make the file a damaged one, so it stays where it is.
    EXPECT_FALSE(fs::exists(path + ".corrupt"));
}

TEST_F(PlayerPrefsTest, FloatsRoundTripBitExactInALocaleIndependentForm) {
    test::LogCapture log;
    // Values that lose something easily: 0.1 and 1/3 have no exact decimal form of a few digits,
    // negative zero has a sign that == ignores, and the rest are the limits of the type and the
    // infinities.
    const std::vector<float> values = {0.1f,
                                       1.0f / 3.0f,
                                       -0.0f,
                                       123456.789f,
                                       std::numeric_limits<float>::denorm_min(),
                                       FLT_MIN,
                                       FLT_MAX,
                                       -FLT_MAX,
                                       std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity()};
    const std::string path = Path("prefs.db");
    const auto roundTrip = [&](const char* writeLocale) {
        SCOPED_TRACE(writeLocale);
        PlayerPrefs::Open(path);
        for (std::size_t i = 0; i < values.size(); ++i) PlayerPrefs::SetFloat("f" + std::to_string(i), values[i]);
        // Kept apart from the list because the check below is just that it is still a NaN, not
        // that its bits are the same.
        PlayerPrefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        PlayerPrefs::SetFloat("half", 0.5f);
        // The locale covers the save made by Close. Reading happens under "C", so a number written
        // with a decimal comma would not load.
        std::setlocale(LC_NUMERIC, writeLocale);
        PlayerPrefs::Close();
        std::setlocale(LC_NUMERIC, "C");
        PlayerPrefs::Open(path);
        for (std::size_t i = 0; i < values.size(); ++i) {
            SCOPED_TRACE(values[i]);
            // Compares bits, because == would accept 0.0 for -0.0. The default 7.0 is not in the
            // list, so a missing key shows up as a difference.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(PlayerPrefs::GetFloat("f" + std::to_string(i), 7.0f)),
                      std::bit_cast<std::uint32_t>(values[i]));
        }
        EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("nan")));
        PlayerPrefs::Close();
        // Looks at the stored text itself, which must have a point even where the locale would
        // print "0,5".
        EXPECT_EQ(QueryText(path, "SELECT value FROM prefs WHERE key = 'half'"), "0.5");
        // The next round must start without the old file, or leftover values could hide a failed
        // write. Open creates the folder again.
        fs::remove_all(Path(""));
    };

    roundTrip("C");
    // setlocale returns null when the locale is not installed, and then the second round is left
    // out with a notice.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) {
        std::setlocale(LC_NUMERIC, "C");
        std::cout << "[ SKIPPED  ] de_DE.UTF-8 is not installed; the decimal-comma round trip did not run\n";
        return;
    }
    // The call above was a trial that left the locale switched on. roundTrip sets it again itself,
    // for the save alone.
    std::setlocale(LC_NUMERIC, "C");
    roundTrip("de_DE.UTF-8");
}

// ---- A writer killed mid-save ---------------------------------------------

constexpr int kProfileKeys = 50000;

// Gives the same value to each key, so a half-finished save can be recognised by keys that differ
// from one another.
void SetWholeProfile(const std::string& value) {
    for (int i = 0; i < kProfileKeys; ++i) PlayerPrefs::SetString("key" + std::to_string(i), value);
}

// Child process: rewrites the whole profile, alternating "new" and "old", until killed.
[[noreturn]] void RunWriter(const std::string& path, int readyFd) {
    PlayerPrefs::Open(path);
    // Starts with the value the file does not have. Unchanged values are not written, so repeating
    // the stored one would make the first save empty and leave nothing to interrupt.
    std::string value = PlayerPrefs::GetString("key0") == "new" ? "old" : "new";
    SetWholeProfile(value);
    const char ready = 'r';
    // Tells the parent that the first full change is ready in memory. The parent counts its delay
    // from here, so the slow start of the child does not use it up.
    if (write(readyFd, &ready, 1) != 1) _exit(2);
    for (int round = 0; round < 500; ++round) {   // bounded in case the parent is gone
        PlayerPrefs::Save();
        value = value == "new" ? "old" : "new";
        SetWholeProfile(value);
    }
    // Leaves without running the exit handlers and static destructors copied from the test
    // program.
    _exit(0);
}

struct ChildGuard {
    pid_t pid = -1;
    ~ChildGuard() {
        // kill treats 0 as the caller's own process group and -1 as every process it may signal,
        // so neither may be passed on. The test sets pid to -1 once it has collected the child
        // itself.
        if (pid <= 0) return;
        kill(pid, SIGKILL);
        // Collects the ended child, which would otherwise stay behind as a zombie.
        waitpid(pid, nullptr, 0);
    }
};

TEST_F(PlayerPrefsTest, WriterKilledMidSaveLeavesTheOldOrTheNewProfileNeverAMix) {
    test::LogCapture log;   // the reopened file must load without a single error
    const std::string path = Path("profile.db");
    PlayerPrefs::Open(path);
    SetWholeProfile("old");
    PlayerPrefs::Close();   // no connection may be open across fork

    // The fixed seed gives the same sequence of delays in each run with the same standard library,
    // so a failing round can be repeated.
    std::mt19937 random(1106);
    std::uniform_int_distribution<int> delayMs(0, 120);
    for (int round = 0; round < 6; ++round) {
        const int delay = delayMs(random);
        SCOPED_TRACE("kill after " + std::to_string(delay) + " ms");
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        ChildGuard child;
        child.pid = fork();
        ASSERT_GE(child.pid, 0);
        // The child does not get past this line, because RunWriter never returns.
        if (child.pid == 0) RunWriter(path, ready[1]);
        // The parent has to close its copy of the write end. Otherwise read would wait forever if
        // the child died without sending its byte, instead of returning 0.
        close(ready[1]);
        char byte = 0;
        const ssize_t got = read(ready[0], &byte, 1);
        close(ready[0]);
        // Leaving the test here is covered by ChildGuard, which ends and collects the child.
        ASSERT_EQ(got, 1) << "the writer died before its first save";
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        // SIGKILL cannot be caught, so the child gets no chance to finish or undo its save.
        kill(child.pid, SIGKILL);
        int status = 0;
        waitpid(child.pid, &status, 0);
        // The child has been collected and its number may be given to another process, so the
        // guard must not signal it again.
        child.pid = -1;
        // A child that got through its 500 rounds exits normally, and the round would then have
        // tested no interruption.
        EXPECT_TRUE(WIFSIGNALED(status)) << "the writer ended before it was killed";

        // Opening the file has to undo whatever the killed save left unfinished.
        PlayerPrefs::Open(path);
        const std::string first = PlayerPrefs::GetString("key0", "<missing>");
        EXPECT_TRUE(first == "old" || first == "new") << first;
        int mixed = 0;
        for (int i = 0; i < kProfileKeys; ++i)
            if (PlayerPrefs::GetString("key" + std::to_string(i), "<missing>") != first) ++mixed;
        EXPECT_EQ(mixed, 0) << "keys differing from key0 ('" << first << "')";
        // Closed before the next round forks again, for the same reason as before the loop.
        PlayerPrefs::Close();
    }
}

}  // namespace
}  // namespace kiln
