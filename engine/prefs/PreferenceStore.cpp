#include "engine/prefs/PreferenceStore.h"

#include <sqlite3.h>

#include <cctype>
#include <ctime>
#include <fstream>
#include <limits>
#include <memory>

#include "engine/log/Log.h"

namespace tf {
namespace {

namespace fs = std::filesystem;

/// How long a write waits for another program that holds the save locked, in milliseconds.
constexpr int kBusyTimeoutMs = 200;

// Not-a-database and corruption mean the file itself is bad; anything else (locked, no permission,
// out of memory) says nothing about the save, which must then be left untouched.
bool IsDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// The pointer SQLite gets for a text: never null, because a null text binds as SQL NULL.
const char* TextData(std::string_view text) {
    return text.data() ? text.data() : "";
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column)))
                : std::string();
}

std::string Timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// SQLite replays and then deletes a -wal file when it closes a file, so a file that is plainly not
// a database is recognised by its header before SQLite opens it and can move aside with its companions.
bool HasForeignHeader(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) == 0 || ec) return false;
    constexpr std::string_view kMagic{"SQLite format 3\0", 16};
    char header[16] = {};
    std::ifstream in(path, std::ios::binary);
    in.read(header, sizeof header);
    return in.gcount() != static_cast<std::streamsize>(sizeof header) ||
           std::string_view(header, sizeof header) != kMagic;
}

bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

std::unique_ptr<PreferenceStore>& SharedStore() {
    static std::unique_ptr<PreferenceStore> store;
    return store;
}

std::unique_ptr<PreferenceStore>& FallbackStore() {
    static std::unique_ptr<PreferenceStore> store;
    return store;
}

PreferenceStore::Storage& CurrentStorage() {
    static PreferenceStore::Storage storage;
    return storage;
}

// The journal mode as SQLite reports it (lower case); anything but a known mode asks for WAL.
std::string JournalMode(std::string mode) {
    for (char& c : mode)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* known : {"wal", "delete", "truncate", "persist"})
        if (mode == known) return mode;
    return "wal";
}

std::string Upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

PreferenceStore::PreferenceStore() = default;

PreferenceStore::PreferenceStore(const fs::path& dataDir) : path_(dataDir / kFileName) {
    std::error_code ec;
    fs::create_directories(dataDir, ec);

    std::string reason;
    OpenResult result = OpenFile(reason);
    if (result == OpenResult::Damaged) {
        if (!SetAside(reason)) {
            path_.clear();
            return;
        }
        result = OpenFile(reason);
    }
    if (result != OpenResult::Ok) {
        CloseFile();
        values_.clear();
        Log::Error("Could not open the save file " + path_.string() + " (" + reason +
                   "); progress and settings live in memory for this run only");
        path_.clear();
        return;
    }
    FileChanged();
}

void PreferenceStore::SetStorage(Storage storage) {
    CurrentStorage() = std::move(storage);
}

void PreferenceStore::FileChanged() const {
    if (db_ && CurrentStorage().onFileChanged) CurrentStorage().onFileChanged(path_.parent_path());
}

PreferenceStore::~PreferenceStore() {
    CloseFile();
}

PreferenceStore::OpenResult PreferenceStore::OpenFile(std::string& reason) {
    values_.clear();
    if (HasForeignHeader(path_)) {
        reason = "file is not a database";
        return OpenResult::Damaged;
    }
    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        CloseFile();
        return OpenResult::Failed;
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);

    // The shape is checked before anything is written, so a file of another program is moved aside unchanged.
    OpenResult result = CheckShape(reason);
    if (result == OpenResult::Ok) result = LoadRows(reason);
    if (result != OpenResult::Ok) {
        CloseFile();
        return result;
    }

    sqlite3_stmt* mode = nullptr;
    std::string journal;
    const std::string wanted = JournalMode(CurrentStorage().journalMode);
    if (sqlite3_prepare_v2(db_, ("PRAGMA journal_mode=" + wanted).c_str(), -1, &mode, nullptr) == SQLITE_OK &&
        sqlite3_step(mode) == SQLITE_ROW) {
        journal = ColumnText(mode, 0);
    }
    sqlite3_finalize(mode);
    if (journal != wanted) {
        Log::Warning("The save file " + path_.string() + " runs in journal mode \"" + journal +
                     "\" instead of " + Upper(wanted) + "; saving is slower but still durable");
    }
    rc = sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_prepare_v3(db_,
                                "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                                "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                                -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
    }
    if (rc == SQLITE_OK) {
        rc = sqlite3_prepare_v3(db_, "DELETE FROM prefs WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT,
                                &delete_, nullptr);
    }
    if (rc == SQLITE_OK) {
        rc =
            sqlite3_prepare_v3(db_, "DELETE FROM prefs", -1, SQLITE_PREPARE_PERSISTENT, &deleteAll_, nullptr);
    }
    if (rc != SQLITE_OK) {
        reason = sqlite3_errmsg(db_);
        CloseFile();
        return IsDamage(rc) ? OpenResult::Damaged : OpenResult::Failed;
    }
    return OpenResult::Ok;
}

PreferenceStore::OpenResult PreferenceStore::CheckShape(std::string& reason) {
    // Objects other than SQLite's own (the primary key's automatic index is one of those).
    int otherObjects = 0;
    bool prefsIsTable = false;
    sqlite3_stmt* statement = nullptr;
    int rc =
        sqlite3_prepare_v2(db_, "SELECT name, type FROM sqlite_master WHERE substr(name, 1, 7) <> 'sqlite_'",
                           -1, &statement, nullptr);
    while (statement && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
        if (ColumnText(statement, 0) == "prefs" && ColumnText(statement, 1) == "table") {
            prefsIsTable = true;
        } else {
            ++otherObjects;
        }
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) {
        reason = sqlite3_errmsg(db_);
        return IsDamage(rc) ? OpenResult::Damaged : OpenResult::Failed;
    }

    if (!prefsIsTable) {
        if (otherObjects > 0) {
            reason = "it is a database without a prefs table";
            return OpenResult::Damaged;
        }
        rc = sqlite3_exec(db_, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL)", nullptr,
                          nullptr, nullptr);
        if (rc != SQLITE_OK) {
            reason = sqlite3_errmsg(db_);
            return IsDamage(rc) ? OpenResult::Damaged : OpenResult::Failed;
        }
        return OpenResult::Ok;
    }

    // Exactly (key TEXT PRIMARY KEY NOT NULL, value NOT NULL): another shape could change how values are
    // stored.
    struct Column {
        std::string name, type;
        int notNull, primaryKey;
    };
    std::vector<Column> columns;
    rc = sqlite3_prepare_v2(db_, "SELECT name, upper(type), \"notnull\", pk FROM pragma_table_info('prefs')",
                            -1, &statement, nullptr);
    while (statement && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
        columns.push_back({ColumnText(statement, 0), ColumnText(statement, 1),
                           sqlite3_column_int(statement, 2), sqlite3_column_int(statement, 3)});
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) {
        reason = sqlite3_errmsg(db_);
        return IsDamage(rc) ? OpenResult::Damaged : OpenResult::Failed;
    }
    const bool shapeOk = columns.size() == 2 && columns[0].name == "key" && columns[0].type == "TEXT" &&
                         columns[0].notNull == 1 && columns[0].primaryKey == 1 &&
                         columns[1].name == "value" && columns[1].type.empty() && columns[1].notNull == 1 &&
                         columns[1].primaryKey == 0;
    if (!shapeOk) {
        reason = "its prefs table has other columns";
        return OpenResult::Damaged;
    }

    rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &statement, nullptr);
    std::string check;
    if (rc == SQLITE_OK && (rc = sqlite3_step(statement)) == SQLITE_ROW) check = ColumnText(statement, 0);
    sqlite3_finalize(statement);
    if (rc != SQLITE_ROW) {
        reason = sqlite3_errmsg(db_);
        return IsDamage(rc) ? OpenResult::Damaged : OpenResult::Failed;
    }
    if (check != "ok") {
        reason = "integrity check: " + check;
        return OpenResult::Damaged;
    }
    return OpenResult::Ok;
}

PreferenceStore::OpenResult PreferenceStore::LoadRows(std::string& reason) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM prefs", -1, &statement, nullptr);
    while (statement && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
        Value value;
        switch (sqlite3_column_type(statement, 1)) {
            case SQLITE_INTEGER: {
                const sqlite3_int64 number = sqlite3_column_int64(statement, 1);
                if (number >= std::numeric_limits<int32_t>::min() &&
                    number <= std::numeric_limits<int32_t>::max()) {
                    value = static_cast<int32_t>(number);
                }
                break;
            }
            case SQLITE_TEXT:
                value = ColumnText(statement, 1);
                break;
            default:
                break;
        }
        values_.insert_or_assign(ColumnText(statement, 0), std::move(value));
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) {
        values_.clear();
        reason = sqlite3_errmsg(db_);
        return IsDamage(rc) ? OpenResult::Damaged : OpenResult::Failed;
    }
    return OpenResult::Ok;
}

bool PreferenceStore::SetAside(const std::string& reason) {
    CloseFile();
    values_.clear();
    const std::string base = path_.string() + ".damaged-" + Timestamp();
    std::string target = base;
    for (int n = 2; Exists(target); ++n)
        target = base + "-" + std::to_string(n);

    std::error_code ec;
    fs::rename(path_, target, ec);
    if (ec) {
        Log::Error("The save file " + path_.string() + " could not be read (" + reason +
                   ") and could not be moved aside (" + ec.message() +
                   "); progress and settings live in memory for this run only");
        return false;
    }
    // A leftover journal or WAL belongs to the old file; next to a fresh file SQLite would replay it.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const std::string companion = path_.string() + suffix;
        if (Exists(companion)) fs::rename(companion, target + suffix, ec);
    }
    Log::Error("The save file " + path_.string() + " could not be read (" + reason + "); moved it to " +
               target + " and started a fresh save");
    return true;
}

void PreferenceStore::CloseFile() {
    for (sqlite3_stmt** statement : {&upsert_, &delete_, &deleteAll_}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

int32_t PreferenceStore::GetInt(std::string_view key) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return 0;
    const auto* number = std::get_if<int32_t>(&it->second);
    return number ? *number : 0;
}

std::string PreferenceStore::GetString(std::string_view key) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return {};
    const auto* text = std::get_if<std::string>(&it->second);
    return text ? *text : std::string();
}

bool PreferenceStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

std::vector<std::string> PreferenceStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(values_.size());
    for (const auto& entry : values_)
        keys.push_back(entry.first);
    return keys;
}

bool PreferenceStore::SetInt(std::string_view key, int32_t value) {
    return Write(key, Value(value));
}

bool PreferenceStore::SetString(std::string_view key, std::string_view value) {
    return Write(key, Value(std::string(value)));
}

bool PreferenceStore::Write(std::string_view key, const Value& value) {
    values_.insert_or_assign(std::string(key), value);
    if (!db_) return false;
    sqlite3_bind_text(upsert_, 1, TextData(key), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (const auto* number = std::get_if<int32_t>(&value)) {
        sqlite3_bind_int(upsert_, 2, *number);
    } else {
        const std::string& text = std::get<std::string>(value);
        sqlite3_bind_text(upsert_, 2, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    return Finish(upsert_, "save \"" + std::string(key) + "\"");
}

bool PreferenceStore::DeleteKey(std::string_view key) {
    const auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
    if (!db_) return false;
    sqlite3_bind_text(delete_, 1, TextData(key), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    return Finish(delete_, "delete \"" + std::string(key) + "\"");
}

bool PreferenceStore::DeleteAll() {
    values_.clear();
    if (!db_) return false;
    return Finish(deleteAll_, "delete every key");
}

bool PreferenceStore::Finish(sqlite3_stmt* statement, std::string_view what) {
    const int rc = sqlite3_step(statement);
    const bool ok = rc == SQLITE_DONE;
    if (!ok) {
        Log::Error("Could not " + std::string(what) + " in " + path_.string() + " (" + sqlite3_errmsg(db_) +
                   "); the change holds in memory until the game closes");
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (ok) FileChanged();
    return ok;
}

PreferenceStore& PreferenceStore::Open(const fs::path& dataDir) {
    Close();
    SharedStore() = std::make_unique<PreferenceStore>(dataDir);
    return *SharedStore();
}

PreferenceStore& PreferenceStore::Shared() {
    if (SharedStore()) return *SharedStore();
    if (!FallbackStore()) {
        FallbackStore() = std::make_unique<PreferenceStore>();
        Log::Warning("No save folder was opened; progress and settings live in memory for this run only");
    }
    return *FallbackStore();
}

void PreferenceStore::Close() {
    SharedStore().reset();
    FallbackStore().reset();
}

}  // namespace tf
