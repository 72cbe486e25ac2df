/*
 * Keeps key and value pairs in a map in memory and, while a database is open, copies each change
 * into a SQLite file. Opening checks the file's shape, loads its rows into the map and prepares
 * the statements that later writes reuse; reads are then answered from the map alone. A file
 * judged damaged is renamed and a fresh one started, while any other failure leaves the store in
 * memory only. A write changes the map first, then runs one prepared statement and, on success,
 * calls the storage callback. SetStorage has to come before Open for its journal mode to count.
 */
#include "engine/prefs/PreferenceStore.h"

#include <sqlite3.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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
    // Extended result codes carry the primary code in their low byte: SQLITE_CORRUPT_VTAB is 267,
    // and 267 & 0xff is 11, which is SQLITE_CORRUPT.
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// The pointer SQLite gets for a text: never null, because a null text binds as SQL NULL.
const char* TextData(std::string_view text) {
    return text.data() ? text.data() : "";
}

// The text is fetched before its byte count, because fetching may convert the value and the count
// belongs to the converted form. Building from the count keeps zero bytes inside the text. SQL
// NULL becomes an empty string.
std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column)))
                : std::string();
}

// Local time. Both formats used here give at most 19 characters for a four-digit year, well inside
// the buffer.
std::string Timestamp(const char* format = "%Y%m%d-%H%M%S") {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, format, &local);
    return text;
}

// SQLite's own integer affinity: what a column of type INTEGER stores for a value, read back. A
// private in-memory database does it, so the game reads '3150', ' 42 ' or 3150.0 exactly as any SQLite
// client would after an insert into such a column, with none of SQLite's number parsing redone here.
class IntegerAffinity {
  public:
    // SQLITE_STATIC makes SQLite use the caller's bytes without a copy. That holds because Store
    // steps the statement and clears the binding before it returns.
    static std::optional<int64_t> Of(std::string_view text) {
        return Instance().Store([text](sqlite3_stmt* s) {
            sqlite3_bind_text(s, 1, TextData(text), static_cast<int>(text.size()), SQLITE_STATIC);
        });
    }
    static std::optional<int64_t> Of(double real) {
        return Instance().Store([real](sqlite3_stmt* s) { sqlite3_bind_double(s, 1, real); });
    }

  private:
    // When any of the three steps fails, store_ stays null and every conversion gives nullopt. The
    // insert always replaces row 1, so the table never grows, and RETURNING hands back the value
    // as stored.
    IntegerAffinity() {
        if (sqlite3_open(":memory:", &db_) != SQLITE_OK ||
            sqlite3_exec(db_, "CREATE TABLE number(value INTEGER)", nullptr, nullptr, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v2(db_,
                               "INSERT OR REPLACE INTO number(rowid, value) VALUES(1, ?1) RETURNING value",
                               -1, &store_, nullptr) != SQLITE_OK) {
            Log::Error("Could not start reading saved numbers: " + std::string(sqlite3_errmsg(db_)));
        }
    }
    ~IntegerAffinity() {
        sqlite3_finalize(store_);
        sqlite3_close(db_);
    }
    // Built on the first conversion and shared by all later ones, which take turns on the one
    // statement.
    static IntegerAffinity& Instance() {
        static IntegerAffinity affinity;
        return affinity;
    }
    // The text '42' and the real 3150.0 come back as integers. 'abc' stays text and 2.5 stays
    // real, so both fail the type test and give nullopt.
    template <class Bind>
    std::optional<int64_t> Store(Bind bind) {
        if (!store_) return std::nullopt;
        bind(store_);
        std::optional<int64_t> number;
        if (sqlite3_step(store_) == SQLITE_ROW && sqlite3_column_type(store_, 0) == SQLITE_INTEGER)
            number = sqlite3_column_int64(store_, 0);
        // Only one row is fetched, so the statement is still running here; the reset ends it and
        // lets the next call bind again. Clearing the bindings drops the pointer to the caller's
        // text.
        sqlite3_reset(store_);
        sqlite3_clear_bindings(store_);
        return number;
    }

    sqlite3* db_ = nullptr;
    sqlite3_stmt* store_ = nullptr;
};

// The shortest text that reads back as `real`, always with a point or an exponent so it never looks
// like an integer.
std::string ShowReal(double real) {
    if (std::isinf(real)) return real > 0 ? "Inf" : "-Inf";
    char text[40];
    for (int digits = 15; digits <= 17; ++digits) {
        // Fifteen digits are enough for 0.1, but the sum 0.1 + 0.2 differs from 0.3 and needs
        // seventeen: 0.30000000000000004.
        std::snprintf(text, sizeof text, "%.*g", digits, real);
        if (std::strtod(text, nullptr) == real) break;
    }
    std::string shown = text;
    // 3150.0 prints as "3150" and gains ".0", while "1e+20" is left as it is. The n in the set
    // keeps "nan" from gaining a point.
    if (shown.find_first_of(".en") == std::string::npos) shown += ".0";
    return shown;
}

/// How many bytes of a text or blob a log line quotes.
constexpr size_t kShownTextBytes = 40;
constexpr size_t kShownBlobBytes = 16;

// Text as a log line quotes it: in single quotes (doubled inside), control characters escaped, and a
// long text cut at a character boundary with its length.
std::string ShowText(std::string_view text) {
    size_t cut = text.size();
    // UTF-8 continuation bytes have the bits 10xxxxxx. When the byte at the cut is one, the cut
    // moves back to the character's first byte: a three-byte character at bytes 39 to 41 moves it
    // from 40 to 39, and the whole character is left out.
    if (cut > kShownTextBytes) {
        cut = kShownTextBytes;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
    }
    std::string shown = "'";
    for (const char c : text.substr(0, cut)) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\'') {
            shown += "''";
        } else if (c == '\\') {
            shown += "\\\\";
        } else if (c == '\n') {
            shown += "\\n";
        } else if (c == '\t') {
            shown += "\\t";
        } else if (c == '\r') {
            shown += "\\r";
        } else if (byte < 0x20 || byte == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            shown += escaped;
        } else {
            shown += c;
        }
    }
    // The count is of the original bytes, before escaping.
    if (cut < text.size()) return shown + "...' (" + std::to_string(text.size()) + " bytes)";
    return shown + "'";
}

// Written like an SQL blob literal: the bytes 01 and ff give x'01ff'. Past kShownBlobBytes only
// the total length is told.
std::string ShowBlob(std::string_view bytes) {
    std::string shown = "x'";
    char hex[4];
    for (size_t i = 0; i < bytes.size() && i < kShownBlobBytes; ++i) {
        std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(bytes[i]));
        shown += hex;
    }
    if (bytes.size() > kShownBlobBytes) return shown + "...' (" + std::to_string(bytes.size()) + " bytes)";
    return shown + "'";
}

// SQLite replays and then deletes a -wal file when it closes a file, so a file that is plainly not
// a database is recognised by its header before SQLite opens it and can move aside with its companions.
bool HasForeignHeader(const fs::path& path) {
    std::error_code ec;
    // A missing or empty file is not foreign, since SQLite makes a new database of either. One
    // shorter than the header is foreign, because the read below comes up short.
    if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) == 0 || ec) return false;
    // The explicit length takes in the zero byte that ends the header; built from the literal
    // alone, the view would stop at 15 characters and never equal the 16 read.
    constexpr std::string_view kMagic{"SQLite format 3\0", 16};
    char header[16] = {};
    std::ifstream in(path, std::ios::binary);
    in.read(header, sizeof header);
    return in.gcount() != static_cast<std::streamsize>(sizeof header) ||
           std::string_view(header, sizeof header) != kMagic;
}

// Looks at the link itself and not at its target, so a dangling symbolic link still counts as a
// taken name.
bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// The store made by Open; null before that and after Close.
std::unique_ptr<PreferenceStore>& SharedStore() {
    static std::unique_ptr<PreferenceStore> store;
    return store;
}

// The store without a file that Shared makes when nothing is open. It is held apart so that Shared
// can tell the two cases.
std::unique_ptr<PreferenceStore>& FallbackStore() {
    static std::unique_ptr<PreferenceStore> store;
    return store;
}

// One setting for the whole process, looked up at the moment of use and not copied into each
// store.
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

// With no file opened, values live in the map and every write returns false.
PreferenceStore::PreferenceStore() = default;

// Tries the file at most twice: a damaged one is moved away and a new one opened under the same
// name. The constructor does not report failure to its caller; the store then works without a file
// and its path is empty.
PreferenceStore::PreferenceStore(const fs::path& dataDir) : path_(dataDir / kFileName) {
    std::error_code ec;
    // The error is not looked at here: if the folder is missing, opening the file fails and
    // supplies the reason for the log.
    fs::create_directories(dataDir, ec);

    std::string reason;
    OpenResult result = OpenFile(reason);
    if (result == OpenResult::Damaged) {
        // SetAside has already closed the file, emptied the map and logged why, so only the path
        // is left to clear.
        if (!SetAside(reason)) {
            path_.clear();
            return;
        }
        result = OpenFile(reason);
    }
    if (result != OpenResult::Ok) {
        CloseFile();
        // OpenFile can fail after the rows were loaded, while preparing its statements. A run in
        // memory starts empty and not with those rows.
        values_.clear();
        Log::Error("Could not open the save file " + path_.string() + " (" + reason +
                   "); progress and settings live in memory for this run only");
        path_.clear();
        return;
    }
    // Opening may have created or replaced the file, so the callback hears of it before the first
    // write.
    FileChanged();
}

// The callback counts from the next change on, even for a store already open. The journal mode is
// read only in OpenFile, so an open store keeps the one it has.
void PreferenceStore::SetStorage(Storage storage) {
    CurrentStorage() = std::move(storage);
}

// The callback gets the folder and not the file. Without a database there is nothing on disk to
// report.
void PreferenceStore::FileChanged() const {
    if (db_ && CurrentStorage().onFileChanged) CurrentStorage().onFileChanged(path_.parent_path());
}

PreferenceStore::~PreferenceStore() {
    CloseFile();
}

// On Ok the connection is open, the map is filled and the three write statements are ready. On any
// other result the connection is closed and `reason` holds the text for the log.
PreferenceStore::OpenResult PreferenceStore::OpenFile(std::string& reason) {
    values_.clear();
    if (HasForeignHeader(path_)) {
        reason = "file is not a database";
        return OpenResult::Damaged;
    }
    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite normally hands back a handle even when opening fails; it holds the message and
        // still has to be closed. It is null only when there was no memory for it. The message is
        // copied before CloseFile frees it.
        reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        CloseFile();
        return OpenResult::Failed;
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);

    // The shape is checked before anything is written, so a file of another program is moved aside unchanged.
    OpenResult result = CheckShape(reason);
    // SQLite may not read the file until the first query, so damage can first show up in these two
    // steps. The rows come second because their query relies on the columns just checked.
    if (result == OpenResult::Ok) result = LoadRows(reason);
    if (result != OpenResult::Ok) {
        CloseFile();
        return result;
    }

    sqlite3_stmt* mode = nullptr;
    std::string journal;
    const std::string wanted = JournalMode(CurrentStorage().journalMode);
    // The answer is the mode now in force, which may not be the one asked for. If the query fails,
    // the text stays empty. Either way the mismatch is only a warning and opening goes on.
    if (sqlite3_prepare_v2(db_, ("PRAGMA journal_mode=" + wanted).c_str(), -1, &mode, nullptr) == SQLITE_OK &&
        sqlite3_step(mode) == SQLITE_ROW) {
        journal = ColumnText(mode, 0);
    }
    sqlite3_finalize(mode);
    if (journal != wanted) {
        Log::Warning("The save file " + path_.string() + " runs in journal mode \"" + journal +
                     "\" instead of " + Upper(wanted) + "; saving is slower but still durable");
    }
    // In WAL mode too, FULL syncs at every commit; NORMAL could lose the latest commits in a power
    // cut.
    rc = sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        // These statements live as long as the connection, which the persistent flag tells SQLite.
        // On a key that exists, the upsert updates the row in place.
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

// Accepts an empty database, which gets its table here, or one whose prefs table has the exact
// columns and passes the check. Other objects beside prefs are allowed, which the table made for
// KeepUnreadable depends on.
PreferenceStore::OpenResult PreferenceStore::CheckShape(std::string& reason) {
    // Objects other than SQLite's own (the primary key's automatic index is one of those).
    int otherObjects = 0;
    bool prefsIsTable = false;
    sqlite3_stmt* statement = nullptr;
    // Comparing seven characters takes the underscore literally; in a LIKE pattern it would match
    // any character.
    int rc =
        sqlite3_prepare_v2(db_, "SELECT name, type FROM sqlite_master WHERE substr(name, 1, 7) <> 'sqlite_'",
                           -1, &statement, nullptr);
    // If preparing fails, the statement is null, the loop is skipped and rc keeps that error.
    // Otherwise the loop ends with SQLITE_DONE or the error of the failed step, so one test after
    // it covers both. The loops below work the same way.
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
        // A view or index called prefs counts as another object too, so such a file is not taken
        // for an empty one.
        if (otherObjects > 0) {
            reason = "it is a database without a prefs table";
            return OpenResult::Damaged;
        }
        // The value column has no declared type, so SQLite stores each value in the type it was
        // bound with: the text '42' stays text and the integer 42 stays an integer.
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
    // notnull is quoted because it is an SQL keyword. Upper case lets a type declared as "text"
    // pass.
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
    // pk is the column's place in the primary key, counted from 1, and 0 outside it. A key made of
    // both columns would give value a 2 and be refused.
    const bool shapeOk = columns.size() == 2 && columns[0].name == "key" && columns[0].type == "TEXT" &&
                         columns[0].notNull == 1 && columns[0].primaryKey == 1 &&
                         columns[1].name == "value" && columns[1].type.empty() && columns[1].notNull == 1 &&
                         columns[1].primaryKey == 0;
    if (!shapeOk) {
        reason = "its prefs table has other columns";
        return OpenResult::Damaged;
    }

    // A sound file gives the single row "ok"; otherwise each row names a problem. The first row is
    // enough to decide and to explain.
    rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &statement, nullptr);
    std::string check;
    if (rc == SQLITE_OK && (rc = sqlite3_step(statement)) == SQLITE_ROW) check = ColumnText(statement, 0);
    sqlite3_finalize(statement);
    // Only one row is fetched, so success here is SQLITE_ROW and not SQLITE_DONE as in the loops
    // above.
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

// Stores each value in its own type together with the whole number it reads as. That number is
// worked out once here, so GetInt needs no SQL.
PreferenceStore::OpenResult PreferenceStore::LoadRows(std::string& reason) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM prefs", -1, &statement, nullptr);
    while (statement && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
        Value value;
        switch (sqlite3_column_type(statement, 1)) {
            case SQLITE_INTEGER:
                value.integer = sqlite3_column_int64(statement, 1);
                value.number = value.integer;
                break;
            case SQLITE_FLOAT:
                value.type = Value::Type::Real;
                value.real = sqlite3_column_double(statement, 1);
                value.number = IntegerAffinity::Of(value.real);
                break;
            case SQLITE_TEXT:
                value.type = Value::Type::Text;
                value.bytes = ColumnText(statement, 1);
                value.number = IntegerAffinity::Of(value.bytes);
                break;
            default: {
                // A BLOB (the table allows no NULL).
                value.type = Value::Type::Blob;
                // For an empty blob SQLite returns a null pointer, and the bytes then stay empty.
                // A blob gets no number, so GetInt gives 0 for it.
                const void* bytes = sqlite3_column_blob(statement, 1);
                if (bytes)
                    value.bytes.assign(static_cast<const char*>(bytes),
                                       static_cast<size_t>(sqlite3_column_bytes(statement, 1)));
                break;
            }
        }
        values_.insert_or_assign(ColumnText(statement, 0), std::move(value));
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) {
        // Part of the rows must not pass for the whole save.
        values_.clear();
        reason = sqlite3_errmsg(db_);
        return IsDamage(rc) ? OpenResult::Damaged : OpenResult::Failed;
    }
    return OpenResult::Ok;
}

// Gives the file a free name beside the old one. If the stamped name is taken, as when two files
// are set aside within a second, "-2", "-3" and so on are added. On false the file is still in its
// place.
bool PreferenceStore::SetAside(const std::string& reason) {
    // No connection may be open during the rename, because SQLite finds the journal files by the
    // name the database was opened under.
    CloseFile();
    values_.clear();
    const std::string base = path_.string() + ".damaged-" + Timestamp();
    std::string target = base;
    for (int n = 2; Exists(target); ++n)
        target = base + "-" + std::to_string(n);

    std::error_code ec;
    // The database goes first: if it cannot be moved, its companions are still beside it under
    // matching names.
    fs::rename(path_, target, ec);
    if (ec) {
        Log::Error("The save file " + path_.string() + " could not be read (" + reason +
                   ") and could not be moved aside (" + ec.message() +
                   "); progress and settings live in memory for this run only");
        return false;
    }
    // A leftover journal or WAL belongs to the old file; next to a fresh file SQLite would replay it.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        // The suffix follows the new name too, so the moved files still belong together and SQLite
        // can find the journal when the copy is opened.
        const std::string companion = path_.string() + suffix;
        if (Exists(companion)) fs::rename(companion, target + suffix, ec);
    }
    Log::Error("The save file " + path_.string() + " could not be read (" + reason + "); moved it to " +
               target + " and started a fresh save");
    return true;
}

// Statements are finalized before their connection closes. Both SQLite calls accept null and the
// pointers are nulled afterwards, so this can run again, as it does when the store is destroyed
// after a failed open.
void PreferenceStore::CloseFile() {
    for (sqlite3_stmt** statement : {&upsert_, &delete_, &deleteAll_, &keep_}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

// A missing key, a value that is no whole number and a number outside 32 bits all give 0:
// 2147483648 is one too large and is neither wrapped nor clamped. HasKey or Read tells these from
// a stored 0.
int32_t PreferenceStore::GetInt(std::string_view key) const {
    const auto it = values_.find(key);
    if (it == values_.end() || !it->second.number) return 0;
    const int64_t number = *it->second.number;
    const bool fits =
        number >= std::numeric_limits<int32_t>::min() && number <= std::numeric_limits<int32_t>::max();
    return fits ? static_cast<int32_t>(number) : 0;
}

// Numbers are not turned into text: after SetInt with 5 this gives an empty string. GetInt does
// convert the other way, from text to number.
std::string PreferenceStore::GetString(std::string_view key) const {
    const auto it = values_.find(key);
    if (it == values_.end() || it->second.type != Value::Type::Text) return {};
    return it->second.bytes;
}

// Unlike GetInt, this tells a missing key from a zero and gives the number with all its 64 bits.
PreferenceStore::Reading PreferenceStore::Read(std::string_view key) const {
    Reading reading;
    const auto it = values_.find(key);
    if (it == values_.end()) return reading;
    const Value& value = it->second;
    reading.present = true;
    reading.number = value.number;
    switch (value.type) {
        case Value::Type::Integer:
            reading.type = "integer";
            reading.shown = std::to_string(value.integer);
            break;
        case Value::Type::Real:
            reading.type = "real";
            reading.shown = ShowReal(value.real);
            break;
        case Value::Type::Text:
            reading.type = "text";
            // The whole text goes here; the shown form is escaped and may be cut, so it suits only
            // display.
            reading.text = value.bytes;
            reading.shown = ShowText(value.bytes);
            break;
        case Value::Type::Blob:
            reading.type = "blob";
            reading.shown = ShowBlob(value.bytes);
            break;
    }
    return reading;
}

// Runs when a row first has to be kept, so other saves get no extra table. A non-null keep_ means
// the table and its statement are ready. The connection must be open, which KeepUnreadable checks
// first.
bool PreferenceStore::MakeUnreadableTable() {
    if (keep_) return true;
    const std::string table(kUnreadableTable);
    int rc = sqlite3_exec(
        db_,
        ("CREATE TABLE IF NOT EXISTS " + table + "(key TEXT NOT NULL, value NOT NULL, found TEXT NOT NULL)")
            .c_str(),
        nullptr, nullptr, nullptr);
    // The same row is kept once, however often a loader meets it.
    if (rc == SQLITE_OK) {
        // The row is copied inside SQLite, so its value keeps its type. Comparing typeof as well
        // keeps the integer 1 and the real 1.0 apart, which = alone calls equal.
        rc = sqlite3_prepare_v3(db_,
                                ("INSERT INTO " + table +
                                 "(key, value, found) SELECT key, value, ?2 FROM prefs AS p WHERE key = ?1 "
                                 "AND NOT EXISTS (SELECT 1 FROM " +
                                 table +
                                 " AS k WHERE k.key = p.key AND typeof(k.value) = typeof(p.value) "
                                 "AND k.value = p.value)")
                                    .c_str(),
                                -1, SQLITE_PREPARE_PERSISTENT, &keep_, nullptr);
    }
    if (rc != SQLITE_OK) {
        Log::Error("Could not make the table " + table + " in " + path_.string() + " (" +
                   sqlite3_errmsg(db_) + ")");
        sqlite3_finalize(keep_);
        keep_ = nullptr;
        return false;
    }
    return true;
}

// Copies the row and leaves the original in prefs. A row already kept also gives true, because an
// insert that adds nothing still ends with SQLITE_DONE.
bool PreferenceStore::KeepUnreadable(std::string_view key) {
    if (!db_ || !HasKey(key) || !MakeUnreadableTable()) return false;
    const std::string found = Timestamp("%Y-%m-%d %H:%M:%S");
    sqlite3_bind_text(keep_, 1, TextData(key), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(keep_, 2, found.c_str(), static_cast<int>(found.size()), SQLITE_TRANSIENT);
    return Finish(keep_, "keep \"" + std::string(key) + "\" aside");
}

bool PreferenceStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

// The keys are copies, so a caller can delete or set keys while going through them.
std::vector<std::string> PreferenceStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(values_.size());
    for (const auto& entry : values_)
        keys.push_back(entry.first);
    return keys;
}

bool PreferenceStore::SetInt(std::string_view key, int32_t value) {
    Value stored;
    // Both fields are needed: integer is what goes to the file, number is what GetInt reads.
    stored.integer = value;
    stored.number = value;
    return Write(key, stored);
}

bool PreferenceStore::SetString(std::string_view key, std::string_view value) {
    Value stored;
    stored.type = Value::Type::Text;
    stored.bytes = value;
    // Worked out at once, so that "42" reads as 42 through GetInt now just as it will after the
    // file is loaded again. The file still gets the text.
    stored.number = IntegerAffinity::Of(value);
    return Write(key, stored);
}

// The map changes before the file, so later reads see the new value even when saving fails. False
// means the value is not on disk.
bool PreferenceStore::Write(std::string_view key, const Value& value) {
    values_.insert_or_assign(std::string(key), value);
    if (!db_) return false;
    sqlite3_bind_text(upsert_, 1, TextData(key), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (value.type == Value::Type::Integer) {
        sqlite3_bind_int64(upsert_, 2, value.integer);
    } else {
        // c_str is never null, so an empty string is bound as empty text and not as NULL, which
        // the column refuses.
        sqlite3_bind_text(upsert_, 2, value.bytes.c_str(), static_cast<int>(value.bytes.size()),
                          SQLITE_TRANSIENT);
    }
    return Finish(upsert_, "save \"" + std::string(key) + "\"");
}

// With a database open, deleting a key that is not there still gives true and calls the callback,
// since a DELETE that matches no row also ends with SQLITE_DONE.
bool PreferenceStore::DeleteKey(std::string_view key) {
    const auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
    if (!db_) return false;
    sqlite3_bind_text(delete_, 1, TextData(key), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    return Finish(delete_, "delete \"" + std::string(key) + "\"");
}

// Empties prefs only; rows that KeepUnreadable copied stay in their own table.
bool PreferenceStore::DeleteAll() {
    values_.clear();
    if (!db_) return false;
    return Finish(deleteAll_, "delete every key");
}

// Runs a statement whose values are already bound and readies it for its next use. None of these
// statements returns rows, so SQLITE_DONE is the one success. No transaction is opened around
// them, so each is committed on its own.
bool PreferenceStore::Finish(sqlite3_stmt* statement, std::string_view what) {
    const int rc = sqlite3_step(statement);
    const bool ok = rc == SQLITE_DONE;
    if (!ok) {
        Log::Error("Could not " + std::string(what) + " in " + path_.string() + " (" + sqlite3_errmsg(db_) +
                   "); the change holds in memory until the game closes");
    }
    // Needed after a failure as well: a statement that was stepped but not reset refuses new
    // bindings, and the next write would fail too.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    // By now the change is committed, so the callback finds it in the file.
    if (ok) FileChanged();
    return ok;
}

// The old store is destroyed before the new one opens, so two stores never work on the same file
// at once. References from an earlier Open or Shared are invalid afterwards. A store comes back
// even when its file could not be opened.
PreferenceStore& PreferenceStore::Open(const fs::path& dataDir) {
    Close();
    SharedStore() = std::make_unique<PreferenceStore>(dataDir);
    return *SharedStore();
}

// The warning comes once for each fallback store, not at every call. Values put there are not
// carried over, because a later Open destroys it.
PreferenceStore& PreferenceStore::Shared() {
    if (SharedStore()) return *SharedStore();
    if (!FallbackStore()) {
        FallbackStore() = std::make_unique<PreferenceStore>();
        Log::Warning("No save folder was opened; progress and settings live in memory for this run only");
    }
    return *FallbackStore();
}

// Destroys both stores, which closes the file and ends every reference handed out. With neither
// present it does nothing.
void PreferenceStore::Close() {
    SharedStore().reset();
    FallbackStore().reset();
}

}  // namespace tf
