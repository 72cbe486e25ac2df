#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tf {

/// Typed values under string keys, kept in "prefs.sqlite3" in the data folder.
///
/// The file holds one table, `prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL)`, with integers
/// stored as INTEGER and strings as TEXT, so any SQLite client can read a save. Every setter is one
/// committed transaction (WAL journal, synchronous=FULL) before it returns; there is no explicit save.
///
/// Reads are served from memory: the table is read once when the store opens, and every write goes
/// to memory first and then to the file. When a write fails (disk full, file locked or read-only)
/// the error is logged and memory keeps the new value, so the run goes on consistently; the file
/// keeps what it held before and the change is lost when the game closes.
///
/// A file that is not a readable save (not a database, damaged, or a database of another shape) is
/// renamed aside as "prefs.sqlite3.damaged-YYYYMMDD-HHMMSS" (with its -wal and -shm files), the move
/// is logged, and a fresh save is started. When no file can be used at all the store lives in memory.
/// Not thread-safe: use it from the game thread.
class PreferenceStore {
  public:
    /// Name of the save file inside the data folder.
    static constexpr std::string_view kFileName = "prefs.sqlite3";

    /// How the platform keeps the save file. On a disk SQLite's write-ahead log makes each commit
    /// durable by itself. A browser's files live in memory and the page copies the data folder
    /// into the browser's storage after every change, so there the file must be whole between
    /// commits: a rollback journal, and a call after each change.
    struct Storage {
        /// SQLite journal mode asked for when a file opens: "WAL" or "DELETE".
        std::string journalMode = "WAL";
        /// Called with the data folder once a file is open and after every change that reached it.
        std::function<void(const std::filesystem::path& folder)> onFileChanged;
    };
    /// How stores opened from now on keep their file (the platform sets it before the save opens).
    static void SetStorage(Storage storage);

    /// A store that lives in memory only (nothing is saved).
    PreferenceStore();
    /// Opens or creates `dataDir`/prefs.sqlite3; falls back to memory only (logged) when it cannot.
    explicit PreferenceStore(const std::filesystem::path& dataDir);
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    /// The integer under `key`; 0 when the key is missing or holds another type.
    int32_t GetInt(std::string_view key) const;
    /// Stores an integer; true when it reached the save file.
    bool SetInt(std::string_view key, int32_t value);
    /// The string under `key`; "" when the key is missing or holds another type.
    std::string GetString(std::string_view key) const;
    /// Stores a string (UTF-8); true when it reached the save file.
    bool SetString(std::string_view key, std::string_view value);
    /// True when `key` holds any value, of any type.
    bool HasKey(std::string_view key) const;
    /// Removes `key`; true when the removal reached the save file (also when the key was missing).
    bool DeleteKey(std::string_view key);
    /// Removes every key; true when the removal reached the save file.
    bool DeleteAll();
    /// Every key held, in byte order.
    std::vector<std::string> Keys() const;

    /// True when the store writes to a file; false when it lives in memory only.
    bool persistent() const { return db_ != nullptr; }
    /// Path of the save file; empty for a store in memory.
    const std::filesystem::path& path() const { return path_; }

    /// Opens the process-wide store in `dataDir`, closing any open one first.
    static PreferenceStore& Open(const std::filesystem::path& dataDir);
    /// The process-wide store; when none was opened, a store in memory (a warning is logged once).
    /// Do not keep the reference across Open or Close.
    static PreferenceStore& Shared();
    /// Closes the process-wide store; the next Shared() without Open gives a new store in memory.
    static void Close();

  private:
    /// A stored value; monostate for a value of a type the game does not use (REAL, BLOB, a too large
    /// integer).
    using Value = std::variant<std::monostate, int32_t, std::string>;
    enum class OpenResult { Ok, Damaged, Failed };

    OpenResult OpenFile(std::string& reason);
    OpenResult CheckShape(std::string& reason);
    OpenResult LoadRows(std::string& reason);
    bool SetAside(const std::string& reason);
    void CloseFile();
    bool Write(std::string_view key, const Value& value);
    bool Finish(sqlite3_stmt* statement, std::string_view what);
    void FileChanged() const;

    std::filesystem::path path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    std::map<std::string, Value, std::less<>> values_;
};

}  // namespace tf
