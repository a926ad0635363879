#pragma once

#include <cstdint>
#include <string>

namespace kiln {

/// The player's key-value preference store: 32-bit integers, floats and
/// strings under string keys, kept across runs.
///
/// Values live in memory; every Get/Set/HasKey/Delete works on memory only and
/// never touches the disk. `Save()` writes the changes since the last save to
/// an SQLite database in one transaction, so a process killed mid-save leaves
/// either the old or the new values on disk, never a mix.
///
/// Call flow of a run:
///   1. Before any Open the store is empty and memory-only (as after OpenInMemory).
///   2. `Open(path)` at start-up loads every value from the database file.
///   3. `Save()` on pause and on quit (the frame loop calls it).
///   4. `Close()` saves, closes the file and leaves an empty memory-only store.
///
/// Each key holds one value of one type. A getter of another type than the
/// stored one returns its default, as does a missing key; Set of another type
/// replaces the value and its type. Keys are any byte string, the empty one
/// included. Main thread only; all calls are allowed inside hooks.
///
/// The database is outside data: a file that is not an SQLite database, has
/// another schema or is damaged is reported with one error naming it, renamed
/// to "<path>.corrupt" (or "<path>.corrupt.N", the first free N from 1) and
/// replaced by an empty database. No call here throws or stops the game.
class PlayerPrefs final {
public:
    PlayerPrefs() = delete;

    static bool HasKey(const std::string& key);

    static std::int32_t GetInt(const std::string& key, std::int32_t defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");

    static void SetInt(const std::string& key, std::int32_t value);
    /// Kept bit-exact, NaN and -0 included, and written to disk in a
    /// locale-independent form.
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);

    /// A missing key is ignored.
    static void DeleteKey(const std::string& key);
    static void DeleteAll();

    /// Writes the changed and deleted keys in one transaction. Does nothing
    /// when nothing changed or the store is memory-only. On failure it logs one
    /// error with SQLite's reason and keeps the changes for the next Save
    /// (the final save, by Close, says instead that they are lost).
    static void Save();

    /// Closes the current store (saving it when it has a file), then loads
    /// every value from `databasePath`; whatever the memory held before is
    /// replaced. A missing file and its missing folders are created. A corrupt
    /// file is moved aside (see above). When the file cannot be opened or
    /// created at all, one error is logged, the file is left untouched and the
    /// store runs memory-only. A file that can be read but not written
    /// (read-only, immutable, its folder read-only, locked by another process)
    /// is found here, not at quit: its values are loaded, one error says the
    /// run is memory-only, and Close says so again if the run changed anything.
    static void Open(const std::string& databasePath);
    /// Closes the current store and starts an empty memory-only one (no file).
    static void OpenInMemory();
    /// Saves (a failure: one error saying the run's changes are lost), closes
    /// the file and leaves an empty memory-only store.
    static void Close();
};

}  // namespace kiln
