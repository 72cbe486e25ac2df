#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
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
/// Values of other types, put there by another SQLite client, an old build or a hand edit, are read as
/// they are and never rewritten by the store: a TEXT or REAL that SQLite's integer affinity stores as an
/// integer ('3150', ' 42 ', '1e3', 3150.0) reads as that integer; anything else ('NaN', 'lots', 3150.5, a
/// BLOB, an integer beyond 32 bits) reads as 0 through GetInt, and Read tells what it is. A loader that
/// replaces such a value first keeps the row in the table prefs_unreadable of the same file
/// (KeepUnreadable), so that nothing saved is ever lost.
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

    /// Name of the table that keeps the values a loader could not read, as they were, before it
    /// replaced them: `prefs_unreadable(key TEXT NOT NULL, value NOT NULL, found TEXT NOT NULL)`, `found`
    /// the local time it was kept ("YYYY-MM-DD HH:MM:SS"). Made when first needed.
    static constexpr std::string_view kUnreadableTable = "prefs_unreadable";

    /// What a key holds, for a loader that must tell a value it can use from one it cannot.
    struct Reading {
        /// False when the key is missing.
        bool present = false;
        /// SQLite's name of the stored type: "integer", "text", "real" or "blob"; "" when missing.
        std::string type;
        /// The value as a whole number: an INTEGER, or a TEXT or REAL that a column of INTEGER affinity
        /// would store as an integer ('3150', ' 42 ', '1e3', 3150.0). Empty for anything else.
        std::optional<int64_t> number;
        /// The text of a TEXT value; "" for the other types.
        std::string text;
        /// The value for a log line: 3150, 3150.5, 'text' or x'0102' (control characters escaped, long
        /// values cut, with their length).
        std::string shown;
    };
    /// What `key` holds.
    Reading Read(std::string_view key) const;
    /// Copies the row under `key`, exactly as the file holds it, into prefs_unreadable, so that a loader
    /// can replace it without losing it. A row already kept is not copied again. True when the copy is
    /// in the file; false for a store in memory, a missing key, or a failed write (logged).
    bool KeepUnreadable(std::string_view key);

    /// The integer under `key` (also a TEXT or REAL that reads as one, see Read); 0 when the key is
    /// missing or holds anything else, or a number beyond 32 bits.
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
    /// A stored value as the file holds it.
    struct Value {
        enum class Type { Integer, Text, Real, Blob };
        Type type = Type::Integer;
        int64_t integer = 0;
        double real = 0.0;
        /// The bytes of a TEXT or BLOB.
        std::string bytes;
        /// The value as a whole number (see Reading::number).
        std::optional<int64_t> number;
    };
    enum class OpenResult { Ok, Damaged, Failed };

    OpenResult OpenFile(std::string& reason);
    OpenResult CheckShape(std::string& reason);
    OpenResult LoadRows(std::string& reason);
    bool SetAside(const std::string& reason);
    void CloseFile();
    bool Write(std::string_view key, const Value& value);
    bool Finish(sqlite3_stmt* statement, std::string_view what);
    bool MakeUnreadableTable();
    void FileChanged() const;

    std::filesystem::path path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    sqlite3_stmt* keep_ = nullptr;
    std::map<std::string, Value, std::less<>> values_;
};

}  // namespace tf
