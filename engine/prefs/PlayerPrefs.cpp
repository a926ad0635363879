/*
 * Keeps preferences in a map in memory and writes them to a SQLite file when asked. Open loads the
 * whole file into the map; getters and setters then work on the map alone, and setters and
 * deletions note in changed and wipe what the next Save must write in one transaction. Close saves
 * what is left and empties the store. A damaged file is moved aside and replaced by an empty one,
 * while one that cannot be opened or written leaves the run in memory. In the shared Store, db is
 * non-null only while a writable file is open.
 */
#include "engine/prefs/PlayerPrefs.h"

#include "engine/runtime/Debug.h"
#include "engine/runtime/EngineContext.h"

#include <sqlite3.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>

namespace kiln {

namespace {

using Value = std::variant<std::int32_t, float, std::string>;

// Tags of the "type" column. Files on players' disks depend on them: never renumber.
enum class StoredType : int { Int = 1, Float = 2, String = 3 };

// CheckSchema compares against these three column names, so the two must change together. The
// value column has no declared type, so SQLite stores what is bound without converting it; a
// numeric type would turn the text of a float into a number, which ReadValue refuses.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
    "value NOT NULL) WITHOUT ROWID";
// Long enough to ride out a checkpoint of another instance, short enough not to freeze a frame.
constexpr int kBusyTimeoutMs = 500;

struct Store {
    std::map<std::string, Value> values;
    std::set<std::string> changed;   // set or deleted since the last save; only tracked with a file
    bool wipe = false;               // DeleteAll since the last save: empty the table first
    sqlite3* db = nullptr;
    std::string path;
    std::string unwritablePath;    // the file Open could read but not write
    bool unsavedChanges = false;   // changes made while unwritablePath is set

    // Closes the connection without saving; pending changes are written by Save or Close.
    ~Store() {
        if (db) sqlite3_close(db);
    }
};

Store& TheStore() {
    static ContextSlot<Store> store;
    return store.Get();
}

struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// Replacing out finalises the statement it held. On failure SQLite sets raw to null, so out ends
// up empty.
int Prepare(sqlite3* db, const char* sql, Statement& out) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    out.reset(raw);
    return rc;
}

// The view points into memory owned by SQLite and holds until the statement is stepped, reset or
// finalised, so callers copy what they keep. The length comes from the byte count, asked after the
// text, so embedded zero characters survive. NULL gives an empty view.
std::string_view ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
                : std::string_view();
}

// Shortest text that reads back to the same float; std::to_chars ignores the locale.
std::string FloatToText(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// The whole text must be a number: 1.5 is read, while 1.5x and an empty text give nullopt.
std::optional<float> TextToFloat(std::string_view text) {
    float value = 0.0f;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (result.ec != std::errc() || result.ptr != end) return std::nullopt;
    return value;
}

bool SameValue(const Value& a, const Value& b) {
    if (a.index() != b.index()) return false;
    if (const float* fa = std::get_if<float>(&a))   // bitwise, so NaN and -0 count as changes correctly
        return std::bit_cast<std::uint32_t>(*fa) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    return a == b;
}

void SetValue(const std::string& key, Value value) {
    Store& store = TheStore();
    auto found = store.values.find(key);
    if (found != store.values.end() && SameValue(found->second, value)) return;
    store.values.insert_or_assign(key, std::move(value));
    if (store.db) store.changed.insert(key);
    store.unsavedChanges = !store.unwritablePath.empty();
}

// There is no conversion between types: after SetInt of 3, asking for a float under that key
// returns the default, as for a missing key.
template <typename T>
T GetValue(const std::string& key, T defaultValue) {
    const Store& store = TheStore();
    auto found = store.values.find(key);
    if (found == store.values.end()) return defaultValue;
    const T* value = std::get_if<T>(&found->second);
    return value ? *value : defaultValue;
}

// ---- Loading --------------------------------------------------------------

enum class LoadStatus { Ok, Damaged, Unavailable };

// Damaged lets Open move the file aside and start afresh; Unavailable leaves the file where it is,
// as it may be sound but locked or out of reach.
struct LoadResult {
    LoadStatus status = LoadStatus::Ok;
    std::string reason;
};

LoadResult Failure(sqlite3* db, int rc, std::string_view step) {
    // The low byte is the primary code; extended codes add detail above it. SQLITE_CORRUPT_VTAB,
    // 267, masks to 11, SQLITE_CORRUPT, and so counts as damage. Codes such as SQLITE_BUSY count
    // as unavailable, which keeps a merely locked file from being moved aside.
    const int primary = rc & 0xff;
    const bool damaged = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
    std::string reason(step);
    reason += ": ";
    reason += db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return {damaged ? LoadStatus::Damaged : LoadStatus::Unavailable, std::move(reason)};
}

LoadResult Damaged(std::string reason) { return {LoadStatus::Damaged, std::move(reason)}; }

LoadResult QuickCheck(sqlite3* db) {
    Statement statement;
    int rc = Prepare(db, "PRAGMA quick_check", statement);
    if (rc != SQLITE_OK) return Failure(db, rc, "integrity check");
    rc = sqlite3_step(statement.get());
    if (rc != SQLITE_ROW) return Failure(db, rc, "integrity check");
    const std::string_view verdict = ColumnText(statement.get(), 0);
    if (verdict != "ok") return Damaged("integrity check: " + std::string(verdict));
    return {};
}

// The file must be empty or hold our table with exactly our columns.
LoadResult CheckSchema(sqlite3* db) {
    Statement statement;
    int rc = Prepare(db, "SELECT name, type FROM sqlite_schema WHERE name NOT GLOB 'sqlite_*'", statement);
    if (rc != SQLITE_OK) return Failure(db, rc, "schema");
    bool hasOthers = false;
    bool hasTable = false;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
        if (ColumnText(statement.get(), 0) != "prefs") {
            hasOthers = true;
            continue;
        }
        if (ColumnText(statement.get(), 1) != "table") return Damaged("schema: 'prefs' is not a table");
        hasTable = true;
    }
    if (rc != SQLITE_DONE) return Failure(db, rc, "schema");
    // An empty database passes, since Configure then creates the table. Other objects without
    // prefs mean the file holds something else; beside a valid prefs table they are tolerated.
    if (!hasTable) return hasOthers ? Damaged("schema: no 'prefs' table") : LoadResult{};

    rc = Prepare(db, "SELECT name, pk FROM pragma_table_info('prefs')", statement);
    if (rc != SQLITE_OK) return Failure(db, rc, "schema");
    std::set<std::string, std::less<>> columns;
    bool keyIsPrimary = false;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
        const std::string_view name = ColumnText(statement.get(), 0);
        columns.emplace(name);
        // pk is the column's position within the primary key, counted from 1, and 0 for a column
        // outside it.
        if (name == "key") keyIsPrimary = sqlite3_column_int(statement.get(), 1) == 1;
    }
    if (rc != SQLITE_DONE) return Failure(db, rc, "schema");
    if (columns != std::set<std::string, std::less<>>{"key", "type", "value"} || !keyIsPrimary)
        return Damaged("schema: table 'prefs' has other columns");
    return {};
}

std::optional<Value> ReadValue(sqlite3_stmt* row) {
    // Taken before the value is read, because SQLite leaves the column type undefined after a
    // conversion.
    const int valueType = sqlite3_column_type(row, 2);
    switch (static_cast<StoredType>(sqlite3_column_int(row, 1))) {
        case StoredType::Int: {
            // Read as 64 bits so that the range check works: 2147483648 is refused here rather
            // than wrapped to a negative number.
            const sqlite3_int64 number = sqlite3_column_int64(row, 2);
            if (valueType != SQLITE_INTEGER || number < std::numeric_limits<std::int32_t>::min() ||
                number > std::numeric_limits<std::int32_t>::max())
                return std::nullopt;
            return Value(static_cast<std::int32_t>(number));
        }
        case StoredType::Float: {
            if (valueType != SQLITE_TEXT) return std::nullopt;
            const std::optional<float> number = TextToFloat(ColumnText(row, 2));
            if (!number) return std::nullopt;
            return Value(*number);
        }
        case StoredType::String:
            if (valueType != SQLITE_TEXT) return std::nullopt;
            return Value(std::string(ColumnText(row, 2)));
    }
    return std::nullopt;
}

// Bad rows are skipped with one error for the file; the rest of the profile still loads.
LoadResult ReadRows(sqlite3* db, const std::string& path, std::map<std::string, Value>& outValues) {
    Statement statement;
    int rc = Prepare(db, "SELECT key, type, value FROM prefs", statement);
    if (rc != SQLITE_OK) return Failure(db, rc, "read");
    std::size_t badCount = 0;
    std::string firstBadKey;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
        std::string key(ColumnText(statement.get(), 0));
        std::optional<Value> value = sqlite3_column_type(statement.get(), 0) == SQLITE_TEXT
                                         ? ReadValue(statement.get())
                                         : std::nullopt;
        if (value) {
            outValues.insert_or_assign(std::move(key), std::move(*value));
        } else if (badCount++ == 0) {
            firstBadKey = std::move(key);
        }
    }
    // A read that stops midway is an error for the whole load; TryLoad then drops the rows
    // gathered so far.
    if (rc != SQLITE_DONE) return Failure(db, rc, "read");
    if (badCount > 0)
        Debug::LogError("[PlayerPrefs] Open: '" + path + "' has " + std::to_string(badCount) +
                        " entries of unknown type or with a bad value, skipped (first key '" + firstBadKey + "')");
    return {};
}

LoadResult Configure(sqlite3* db) {
    // Set first so that the checks below also wait for a lock. Both checks come before the journal
    // mode and the table are set up, so a file that fails them gets neither.
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    if (LoadResult check = QuickCheck(db); check.status != LoadStatus::Ok) return check;
    if (LoadResult schema = CheckSchema(db); schema.status != LoadStatus::Ok) return schema;
    // A file SQLite could open only for reading is still read; WriteProblem reports it.
    if (sqlite3_db_readonly(db, "main") == 1) return {};
    // WAL + NORMAL: a commit is atomic against a killed process, and cheap.
    int rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Failure(db, rc, "journal mode");
    rc = sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Failure(db, rc, "create table");
    return {};
}

std::optional<std::string> WriteProblem(sqlite3* db);

// Opens `path` and reads it whole; the store is changed only on success.
LoadResult TryLoad(const std::string& path, Store& store) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    LoadResult result = rc == SQLITE_OK ? Configure(db) : Failure(db, rc, "open");
    std::map<std::string, Value> values;
    if (result.status == LoadStatus::Ok) result = ReadRows(db, path, values);
    if (result.status != LoadStatus::Ok) {
        // Leave a damaged file as it was found, for whoever looks at the moved-aside copy.
        if (db) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_close(db);
        return result;
    }
    store.values = std::move(values);
    if (std::optional<std::string> problem = WriteProblem(db)) {
        // The profile still loads; the run goes on in memory, and says so once.
        sqlite3_close(db);
        Debug::LogError("[PlayerPrefs] Open: cannot write '" + path + "' (" + *problem +
                        "); preferences are kept in memory only for this run and will not be saved");
        // With db left null, Save does nothing; this path makes later changes set unsavedChanges,
        // which Close reports.
        store.unwritablePath = path;
        return result;
    }
    store.db = db;
    store.path = path;
    return result;
}

// Tries p.corrupt, then p.corrupt.1, p.corrupt.2 and so on for a path p, so earlier copies are
// kept. symlink_status looks at the link itself, so a dangling link counts as a taken name.
std::string FreeAsideName(const std::string& path) {
    std::error_code error;
    std::string name = path + ".corrupt";
    for (int n = 1; std::filesystem::exists(std::filesystem::symlink_status(name, error)); ++n)
        name = path + ".corrupt." + std::to_string(n);
    return name;
}

// Moves the file and its journal files aside; a journal left behind would be
// replayed into the fresh database.
std::optional<std::string> MoveAside(const std::string& path, std::error_code& outError) {
    const std::string aside = FreeAsideName(path);
    // The main file goes first: if this fails, the journal files stay beside it and nothing has
    // changed.
    std::filesystem::rename(path, aside, outError);
    if (outError) return std::nullopt;
    for (const char* suffix : {"-wal", "-shm"}) {
        std::error_code ignored;
        if (!std::filesystem::exists(path + suffix, ignored)) continue;
        std::filesystem::rename(path + suffix, aside + suffix, ignored);
        if (ignored) std::filesystem::remove(path + suffix, ignored);
    }
    return aside;
}

void LogUnavailable(const std::string& path, const std::string& reason) {
    Debug::LogError("[PlayerPrefs] Open: cannot open '" + path + "' (" + reason +
                    "); preferences are kept in memory only for this run");
}

// Retries once. If the fresh file fails as well, even as damaged, that is reported and the run
// goes on in memory, so there is no loop of moving files.
void RecoverDamaged(const std::string& path, const std::string& reason, Store& store) {
    std::error_code error;
    const std::optional<std::string> aside = MoveAside(path, error);
    if (!aside) {
        LogUnavailable(path, reason + "; moving it aside failed: " + error.message());
        return;
    }
    Debug::LogError("[PlayerPrefs] Open: '" + path + "' is not a readable preference database (" + reason +
                    "); moved it to '" + *aside + "' and started with empty preferences");
    const LoadResult retry = TryLoad(path, store);
    if (retry.status != LoadStatus::Ok) LogUnavailable(path, retry.reason);
}

// ---- Saving ---------------------------------------------------------------

int BindValue(sqlite3_stmt* statement, const Value& value) {
    if (const auto* number = std::get_if<std::int32_t>(&value)) {
        sqlite3_bind_int(statement, 2, static_cast<int>(StoredType::Int));
        return sqlite3_bind_int(statement, 3, *number);
    }
    if (const auto* number = std::get_if<float>(&value)) {
        sqlite3_bind_int(statement, 2, static_cast<int>(StoredType::Float));
        const std::string text = FloatToText(*number);
        // The text is a local that is gone before the statement runs, so SQLite must copy it.
        return sqlite3_bind_text64(statement, 3, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    const std::string& text = std::get<std::string>(value);
    sqlite3_bind_int(statement, 2, static_cast<int>(StoredType::String));
    // This text lives in the store's map until the step is over, so SQLite may use it in place.
    return sqlite3_bind_text64(statement, 3, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// Runs `statement` once for `key` (and `value` when given); SQLITE_DONE on success.
int WriteKey(sqlite3_stmt* statement, const std::string& key, const Value* value) {
    // A statement that has been stepped must be reset before it takes new bindings. The result is
    // ignored because it repeats the error of the previous step.
    sqlite3_reset(statement);
    int rc = sqlite3_bind_text64(statement, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (rc == SQLITE_OK && value) rc = BindValue(statement, *value);
    return rc == SQLITE_OK ? sqlite3_step(statement) : rc;
}

struct WriteResult {
    int rc = SQLITE_OK;
    std::string reason;   // read while the failing statement still exists
};

// The reason of a failed step; sqlite3_errmsg turns to "not an error" once
// the statements are finalised, so it is read here, at once.
std::string ReasonOf(sqlite3* db, int rc) {
    const char* message = sqlite3_errmsg(db);
    if (!message || sqlite3_errcode(db) == SQLITE_OK) message = sqlite3_errstr(rc);
    return message;
}

// Writes the pending changes in one transaction. On failure the transaction may still be open;
// SaveChanges rolls it back.
WriteResult WriteChanges(const Store& store) {
    WriteResult result = {};
    auto failed = [&](int rc) {
        if (rc != SQLITE_OK && result.reason.empty()) result = {rc, ReasonOf(store.db, rc)};
        return rc != SQLITE_OK;
    };
    // Takes the write lock at the start, so another writer is waited for here and not halfway
    // through the changes.
    int rc = sqlite3_exec(store.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    // Must come before the keys: after DeleteAll and then SetInt of a, the table is emptied and a
    // is written into it; the other way round a would be lost.
    if (rc == SQLITE_OK && store.wipe) rc = sqlite3_exec(store.db, "DELETE FROM prefs", nullptr, nullptr, nullptr);
    Statement upsert;
    Statement erase;
    if (rc == SQLITE_OK)
        rc = Prepare(store.db, "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)", upsert);
    if (rc == SQLITE_OK) rc = Prepare(store.db, "DELETE FROM prefs WHERE key = ?1", erase);
    // A changed key that is still in values is upserted; one that is missing was deleted and is
    // erased from the table, which does nothing if it was never there.
    for (auto key = store.changed.begin(); rc == SQLITE_OK && key != store.changed.end(); ++key) {
        auto found = store.values.find(*key);
        const bool present = found != store.values.end();
        rc = WriteKey(present ? upsert.get() : erase.get(), *key, present ? &found->second : nullptr);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(store.db, "COMMIT", nullptr, nullptr, nullptr);
    failed(rc);
    return result;
}

// Whether this connection can write the file: SQLite opens a read-only or
// immutable file read-only without a word, and a lock held by another
// process shows only at the first write. Taking the write lock and letting
// it go tells both at open.
std::optional<std::string> WriteProblem(sqlite3* db) {
    if (sqlite3_db_readonly(db, "main") == 1) return std::string("the file is read-only");
    int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return ReasonOf(db, rc);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return std::nullopt;
}

void SaveChanges(bool finalSave);

}  // namespace

bool PlayerPrefs::HasKey(const std::string& key) {
    return TheStore().values.contains(key);
}

std::int32_t PlayerPrefs::GetInt(const std::string& key, std::int32_t defaultValue) {
    return GetValue<std::int32_t>(key, defaultValue);
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    return GetValue<float>(key, defaultValue);
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    return GetValue<std::string>(key, defaultValue);
}

void PlayerPrefs::SetInt(const std::string& key, std::int32_t value) {
    SetValue(key, Value(value));
}

void PlayerPrefs::SetFloat(const std::string& key, float value) {
    SetValue(key, Value(value));
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    SetValue(key, Value(value));
}

void PlayerPrefs::DeleteKey(const std::string& key) {
    Store& store = TheStore();
    if (store.values.erase(key) == 0) return;
    if (store.db) store.changed.insert(key);
    store.unsavedChanges = !store.unwritablePath.empty();
}

void PlayerPrefs::DeleteAll() {
    Store& store = TheStore();
    // An empty map is not enough to skip the wipe: if the file holds a and DeleteKey removed it,
    // values is empty but changed still names a, and clearing changed below would leave a in the
    // file.
    if (store.db && (!store.values.empty() || !store.changed.empty())) store.wipe = true;
    if (!store.values.empty()) store.unsavedChanges = !store.unwritablePath.empty();
    store.values.clear();
    store.changed.clear();
}

void PlayerPrefs::Save() { SaveChanges(false); }

namespace {
// finalSave changes just the wording of the error. On failure changed and wipe are kept, so the
// next Save tries the same changes again together with newer ones.
void SaveChanges(bool finalSave) {
    Store& store = TheStore();
    if (!store.db || (store.changed.empty() && !store.wipe)) return;
    const WriteResult result = WriteChanges(store);
    if (result.rc == SQLITE_OK) {
        store.changed.clear();
        store.wipe = false;
        return;
    }
    // Autocommit is off while a transaction is open. SQLite ends it by itself on some errors;
    // otherwise it must be rolled back here or the next BEGIN would fail.
    if (!sqlite3_get_autocommit(store.db)) sqlite3_exec(store.db, "ROLLBACK", nullptr, nullptr, nullptr);
    Debug::LogError("[PlayerPrefs] Save: could not write '" + store.path + "' (" + result.reason + "); " +
                    (finalSave ? "the changes of this run could not be saved and are lost"
                               : "the changes are kept for the next save"));
}
}  // namespace

void PlayerPrefs::Open(const std::string& databasePath) {
    Close();
    Store& store = TheStore();
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::path(databasePath).parent_path();
    // create_directories returns false for a folder that already exists, so the error code
    // decides.
    if (!folder.empty() && !std::filesystem::create_directories(folder, error) && error) {
        LogUnavailable(databasePath, "cannot create its folder: " + error.message());
        return;
    }
    const LoadResult result = TryLoad(databasePath, store);
    // RecoverDamaged reports its own failures; result stays Damaged, so the next line does not log
    // a second time.
    if (result.status == LoadStatus::Damaged) RecoverDamaged(databasePath, result.reason, store);
    if (result.status == LoadStatus::Unavailable) LogUnavailable(databasePath, result.reason);
}

void PlayerPrefs::OpenInMemory() {
    Close();
}

// The order matters: saving needs the connection and the change list, and the report needs
// unwritablePath. Afterwards db is null, so the Store destructor does not close it again, and a
// second Close has nothing left to do.
void PlayerPrefs::Close() {
    SaveChanges(true);
    Store& store = TheStore();
    if (store.unsavedChanges)
        Debug::LogError("[PlayerPrefs] Close: '" + store.unwritablePath +
                        "' cannot be written; the changes of this run could not be saved and are lost");
    store.unwritablePath.clear();
    store.unsavedChanges = false;
    if (store.db) sqlite3_close(store.db);
    store.db = nullptr;
    store.path.clear();
    store.values.clear();
    store.changed.clear();
    store.wipe = false;
}

}  // namespace kiln
