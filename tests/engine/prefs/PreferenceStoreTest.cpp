/*
 * Exercises a key-value store kept in an SQLite file, looking at it from two sides: through the
 * store's own setters and getters, and through a second raw connection to the same file. A test
 * begins with an empty temporary folder; the raw connection then either prepares a file before the
 * store opens it or checks what the store has committed. Captured log lines show when the store
 * moved a file aside, fell back to memory or failed to write. The shared store and the storage
 * settings are process-wide, so the tests that change them reset them before they end.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/log/Log.h"
#include "engine/prefs/PreferenceStore.h"

namespace fs = std::filesystem;
using tf::PreferenceStore;

namespace {

// A fresh folder under the system's temporary folder, removed with everything in it afterwards.
class TempFolder {
  public:
    TempFolder() {
        // The process id keeps test processes running side by side apart, and the counter keeps
        // folders within one process apart, so a test can hold two of them at once.
        static int counter = 0;
        path_ = fs::temp_directory_path() /
                ("tilefall-prefs-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        // Process ids are reused, so a folder left by an earlier run could carry the same name.
        // Clearing it first keeps an old save from being read as this test's own.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        // The overload with an error code does not throw on failure; an exception leaving a
        // destructor would end the whole test program. Tests declare the folder first, so it is
        // destroyed last, after the connections inside it are closed.
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }
    fs::path db() const { return path_ / "prefs.sqlite3"; }

  private:
    fs::path path_;
};

// A second, independent connection to a save file, as any SQLite client would open it.
class RawDb {
  public:
    // Opening a path that does not exist yet is fine: SQLite creates the file, which is how tests
    // prepare a save before the store sees it. A constructor cannot use ASSERT, which returns a
    // value, hence EXPECT.
    explicit RawDb(const fs::path& file) { EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK); }
    ~RawDb() { sqlite3_close(db_); }
    void Exec(const std::string& sql) {
        // A failed ASSERT returns from this helper only; the calling test is marked as failed but
        // carries on with its next line.
        ASSERT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    }
    // First column of every row, as text ("" for NULL).
    std::vector<std::string> Column(const std::string& sql) {
        std::vector<std::string> out;
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db_);
        // When the statement did not compile the pointer stays null, so the loop is skipped and
        // the result is empty.
        while (statement && sqlite3_step(statement) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            // The text belongs to SQLite and lasts only until the next step, so it is copied here.
            // The copy stops at a zero byte; Row keeps such bytes.
            out.emplace_back(text ? text : "");
        }
        sqlite3_finalize(statement);
        return out;
    }
    // (value, typeof(value)) stored under `key`, bound as a parameter; empty pair when missing.
    std::pair<std::string, std::string> Row(const std::string& key) {
        std::pair<std::string, std::string> out;
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db_, "SELECT value, typeof(value) FROM prefs WHERE key = ?1", -1, &statement,
                           nullptr);
        // The length is passed explicitly, so an empty key binds as empty text and a key is not
        // cut at a zero byte. SQLITE_TRANSIENT makes SQLite take its own copy.
        sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(statement) == SQLITE_ROW) {
            // Built from a byte count, so zero bytes inside a value survive. Reading an integer as
            // text here does not alter the reported type, because typeof is worked out inside the
            // query.
            out.first.assign(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                             static_cast<size_t>(sqlite3_column_bytes(statement, 0)));
            out.second = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
        }
        sqlite3_finalize(statement);
        return out;
    }

  private:
    sqlite3* db_ = nullptr;
};

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Stream buffer iterators take the bytes as they are, whitespace included. A file that cannot
    // be opened gives an empty string, not an error.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& file, const std::string& bytes) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes it,
    // so the bytes can be read back at once. Existing content is replaced.
    std::ofstream(file, std::ios::binary) << bytes;
}

// Files in `folder` whose names start with `prefix`.
std::vector<fs::path> FilesStartingWith(const fs::path& folder, const std::string& prefix) {
    std::vector<fs::path> out;
    for (const auto& entry : fs::directory_iterator(folder)) {
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // starts-with test. Directory order is unspecified, so callers must not count on the order
        // of the result.
        if (entry.path().filename().string().rfind(prefix, 0) == 0) out.push_back(entry.path());
    }
    return out;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines)
        out += line + "\n";
    return out;
}

// Pasted into a quoted SQL literal, this key would end the literal and drop the table. It
// therefore only survives as a key if it is bound as a parameter.
const std::string kNasty = "k'); DROP TABLE prefs; --\"\\";

}  // namespace

TEST(PreferenceStore, IntsAndStringsRoundTripThroughAReopen) {
    TempFolder folder;
    const std::vector<std::pair<std::string, int32_t>> ints = {
        {"zero", 0},
        {"negative", -37},
        {"min", std::numeric_limits<int32_t>::min()},
        {"max", std::numeric_limits<int32_t>::max()},
        {kNasty, 5},
        {"ключ ✓", 9},
    };
    // The last value needs its length of 10 (3 letters, a zero byte, 6 letters); built from the
    // bare literal it would end after "nul". The empty key and the empty value check that neither
    // is taken for a missing entry.
    const std::vector<std::pair<std::string, std::string>> strings = {
        {"empty", ""},
        {"unicode", "héllo ✓ 🎲 ключ"},
        {"quotes", "it's \"quoted\"; DROP TABLE prefs; --"},
        {"", "an empty key"},
        {"with\nnewline", std::string("nul\0inside", 10)},
    };
    {
        // The inner scope destroys this store before the next one opens, so the second round of
        // reads has to come from the file and not from what the first store held in memory.
        PreferenceStore store(folder.path());
        ASSERT_TRUE(store.persistent());
        EXPECT_EQ(store.path(), folder.db());
        for (const auto& [key, value] : ints)
            EXPECT_TRUE(store.SetInt(key, value));
        for (const auto& [key, value] : strings)
            EXPECT_TRUE(store.SetString(key, value));
        for (const auto& [key, value] : ints)
            EXPECT_EQ(store.GetInt(key), value) << key;
        for (const auto& [key, value] : strings)
            EXPECT_EQ(store.GetString(key), value) << key;
    }
    PreferenceStore reopened(folder.path());
    for (const auto& [key, value] : ints)
        EXPECT_EQ(reopened.GetInt(key), value) << key;
    for (const auto& [key, value] : strings)
        EXPECT_EQ(reopened.GetString(key), value) << key;
    EXPECT_EQ(reopened.Keys().size(), ints.size() + strings.size());

    // The odd keys were bound, not spliced into SQL: the table is whole and holds them verbatim.
    RawDb raw(folder.db());
    // Six integers and five strings under eleven different keys: a lost, merged or doubled row
    // would change the count.
    EXPECT_EQ(raw.Column("SELECT count(*) FROM prefs"), std::vector<std::string>{"11"});
    EXPECT_EQ(raw.Row(kNasty), std::make_pair(std::string("5"), std::string("integer")));
}

TEST(PreferenceStore, MissingKeysReadAsZeroOrEmptyAndEachTypeReadsAsItself) {
    TempFolder folder;
    PreferenceStore store(folder.path());
    EXPECT_EQ(store.GetInt("missing"), 0);
    EXPECT_EQ(store.GetString("missing"), "");
    EXPECT_FALSE(store.HasKey("missing"));
    // GetInt and GetString give 0 and "" for a missing key as well as for a stored 0 or "", so
    // only HasKey and Read tell the two apart.
    EXPECT_FALSE(store.Read("missing").present);

    store.SetString("text", "twelve");
    store.SetInt("number", 12);
    // The conversion goes one way only. A stored integer never reads as a string, so 12 gives ""
    // and not "12", while text that spells a whole number does read as an integer; "twelve" does
    // not.
    EXPECT_EQ(store.GetInt("text"), 0);
    EXPECT_EQ(store.GetString("number"), "");
    EXPECT_TRUE(store.HasKey("text"));
    EXPECT_TRUE(store.HasKey("number"));

    // Setting the other type replaces the value and its type.
    store.SetInt("text", 3);
    EXPECT_EQ(store.GetInt("text"), 3);
    EXPECT_EQ(store.GetString("text"), "");
}

// Values the game never writes, put there by another client, read as SQLite's integer affinity reads
// them: what a column of type INTEGER would store as an integer is that integer.
TEST(PreferenceStore, ValuesOfOtherTypesReadAsAnIntegerColumnWouldStoreThem) {
    struct Case {
        const char* sql;  // the value as an SQL expression
        std::string type;
        // Empty when the value has no exact 64-bit integer form. Fractions are not truncated:
        // 3150.0 gives 3150, but 3150.5 gives nothing.
        std::optional<int64_t> number;
        // What GetInt returns: the number if it fits in 32 bits, else 0. So 4294967296, which is 2
        // to the power 32, has a number but reads as 0.
        int32_t asInt;
        // The printable form: text is quoted with control bytes and backslashes escaped, and long
        // values are cut. 1000 letters show 40 of them and the size; a 20-byte blob shows 16 bytes
        // as 32 hex digits.
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"'3150'", "text", 3150, 3150, "'3150'"},
        {"' -42 '", "text", -42, -42, "' -42 '"},
        {"'1e3'", "text", 1000, 1000, "'1e3'"},
        {"'5.'", "text", 5, 5, "'5.'"},
        {"3150.0", "real", 3150, 3150, "3150.0"},
        {"-0.0", "real", 0, 0, "-0.0"},
        {"3150.5", "real", std::nullopt, 0, "3150.5"},
        {"21.9", "real", std::nullopt, 0, "21.9"},
        {"1e400", "real", std::nullopt, 0, "Inf"},
        {"'NaN'", "text", std::nullopt, 0, "'NaN'"},
        {"'0x10'", "text", std::nullopt, 0, "'0x10'"},
        {"'12abc'", "text", std::nullopt, 0, "'12abc'"},
        {"''", "text", std::nullopt, 0, "''"},
        {"'it''s'", "text", std::nullopt, 0, "'it''s'"},
        {"'a' || char(10) || char(1) || 'b\\'", "text", std::nullopt, 0, "'a\\n\\x01b\\\\'"},
        {"printf('%.*c', 1000, 'x')", "text", std::nullopt, 0,
         "'" + std::string(40, 'x') + "...' (1000 bytes)"},
        {"x'0102'", "blob", std::nullopt, 0, "x'0102'"},
        {"zeroblob(20)", "blob", std::nullopt, 0, "x'" + std::string(32, '0') + "...' (20 bytes)"},
        {"4294967296", "integer", 4294967296, 0, "4294967296"},
        {"'4294967296'", "text", 4294967296, 0, "'4294967296'"},
        {"'9223372036854775808'", "text", std::nullopt, 0, "'9223372036854775808'"},
    };
    TempFolder folder;
    {
        RawDb raw(folder.db());
        // The value column has no declared type, so SQLite stores each value in the type it was
        // given. An INTEGER column would turn '3150' into a number before the store could read it.
        raw.Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL)");
        for (size_t i = 0; i < cases.size(); ++i)
            raw.Exec("INSERT INTO prefs VALUES('k" + std::to_string(i) + "', " + cases[i].sql + ")");
    }
    PreferenceStore store(folder.path());
    RawDb raw(folder.db());
    // A temporary table belongs to this connection alone and lives outside the save file, so using
    // SQLite as a reference leaves the store's data untouched.
    raw.Exec("CREATE TEMP TABLE affinity(value INTEGER)");
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.sql);
        const std::string key = "k" + std::to_string(i);
        const PreferenceStore::Reading reading = store.Read(key);
        EXPECT_TRUE(reading.present);
        EXPECT_EQ(reading.type, c.type);
        EXPECT_EQ(reading.number, c.number);
        EXPECT_EQ(reading.shown, c.shown);
        EXPECT_EQ(store.GetInt(key), c.asInt);
        // Both sides are booleans: GetString gives something exactly when the stored value is text
        // and not empty. Wrapping the literal in std::string makes this compare characters, not
        // pointers.
        EXPECT_EQ(store.GetString(key) != "", c.type == "text" && c.sql != std::string("''"));
        // SQLite itself agrees.
        raw.Exec("DELETE FROM affinity");
        // Copying the value into the INTEGER column applies SQLite's own conversion. Whatever has
        // no exact integer form keeps another type: '9223372036854775808', one above the 64-bit
        // maximum, becomes a real. The table was just emptied, so the next query finds one row.
        raw.Exec("INSERT INTO affinity SELECT value FROM prefs WHERE key = '" + key + "'");
        const std::string type = raw.Column("SELECT typeof(value) FROM affinity")[0];
        EXPECT_EQ(type == "integer", c.number.has_value()) << type;
    }
    // A text the game itself saves reads the same way.
    store.SetString("set", "77");
    EXPECT_EQ(store.GetInt("set"), 77);
    EXPECT_EQ(store.GetString("set"), "77");
}

TEST(PreferenceStore, AnUnreadableValueIsKeptOnceExactlyAsItWasBeforeItIsReplaced) {
    TempFolder folder;
    {
        RawDb raw(folder.db());
        raw.Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL)");
        raw.Exec("INSERT INTO prefs VALUES('COIN', 3150.5), ('SKIN', x'00ff'), ('LEVEL', 'NaN')");
    }
    {
        PreferenceStore store(folder.path());
        // The second COIN also reports success, but its value has already been kept, so it adds no
        // row: four calls leave three rows.
        for (const char* key : {"COIN", "SKIN", "LEVEL", "COIN"})
            EXPECT_TRUE(store.KeepUnreadable(key)) << key;
        EXPECT_FALSE(store.KeepUnreadable("missing"));
        EXPECT_TRUE(store.SetInt("COIN", 0));
        // COIN now holds 0, a different value from the 3150.5 kept before, so it gets a row of its
        // own and becomes the fourth.
        EXPECT_TRUE(store.KeepUnreadable("COIN")) << "a value of its own";
    }
    RawDb raw(folder.db());
    // quote() shows the type along with the value: numbers bare, text in quotes, blobs as X'..'.
    // Ordering by rowid gives the rows in the order they were kept.
    EXPECT_EQ(raw.Column("SELECT key || ' ' || quote(value) FROM prefs_unreadable ORDER BY rowid"),
              (std::vector<std::string>{"COIN 3150.5", "SKIN X'00FF'", "LEVEL 'NaN'", "COIN 0"}));
    const std::string found = raw.Column("SELECT found FROM prefs_unreadable")[0];
    // The time differs from run to run, so only the length of the text is compared.
    EXPECT_EQ(found.size(), std::string("2026-12-22 21:05:00").size()) << found;
    EXPECT_EQ(raw.Column("SELECT quote(value) FROM prefs WHERE key = 'COIN'"), std::vector<std::string>{"0"});

    // A store in memory has no file to keep anything in.
    PreferenceStore memory;
    memory.SetString("COIN", "lots");
    EXPECT_FALSE(memory.KeepUnreadable("COIN"));
}

TEST(PreferenceStore, EachSetIsCommittedWithItsTypeBeforeTheSetterReturns) {
    TempFolder folder;
    PreferenceStore store(folder.path());
    // Stays open beside the store. A separate connection sees committed data only, so a row found
    // here right after a setter proves that the setter had already committed.
    RawDb raw(folder.db());

    store.SetInt("COIN", 250);
    EXPECT_EQ(raw.Row("COIN"), std::make_pair(std::string("250"), std::string("integer")));
    store.SetString("SKIN", "ninja");
    EXPECT_EQ(raw.Row("SKIN"), std::make_pair(std::string("ninja"), std::string("text")));
    store.SetInt("COIN", -1);
    EXPECT_EQ(raw.Row("COIN"), std::make_pair(std::string("-1"), std::string("integer")));
    store.SetString("COIN", "");
    EXPECT_EQ(raw.Row("COIN"), std::make_pair(std::string(""), std::string("text")));

    // SQLite keeps the text of the CREATE statement, so this pins the schema down to its spacing.
    // The single entry also shows that prefs_unreadable is absent while nothing has been kept.
    EXPECT_EQ(raw.Column("SELECT sql FROM sqlite_master WHERE type = 'table'"),
              std::vector<std::string>{"CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL)"});
    // WAL mode is recorded in the file itself, which is why a second connection reports it too.
    EXPECT_EQ(raw.Column("PRAGMA journal_mode"), std::vector<std::string>{"wal"});
}

TEST(PreferenceStore, DeletesReachTheFile) {
    TempFolder folder;
    PreferenceStore store(folder.path());
    RawDb raw(folder.db());
    store.SetInt("a", 1);
    store.SetString("b", "two");
    store.SetInt(kNasty, 3);

    EXPECT_TRUE(store.DeleteKey(kNasty));
    EXPECT_FALSE(store.HasKey(kNasty));
    EXPECT_EQ(raw.Column("SELECT key FROM prefs ORDER BY key"), (std::vector<std::string>{"a", "b"}));
    // True means that the key is not in the file afterwards, not that a row was removed.
    EXPECT_TRUE(store.DeleteKey("never there"));

    EXPECT_TRUE(store.DeleteAll());
    EXPECT_TRUE(store.Keys().empty());
    // The rows are gone but the table remains, otherwise this query would fail. The next SetInt
    // shows that the store goes on working after the wipe.
    EXPECT_EQ(raw.Column("SELECT count(*) FROM prefs"), std::vector<std::string>{"0"});
    store.SetInt("a", 4);
    EXPECT_EQ(raw.Row("a").first, "4");
}

// One kind of file the store must not use: `make` writes it at the given path, and `reasonPart`
// must appear in the line the store logs. `name` becomes part of the test's name, so it may hold
// only letters, digits and underscores.
struct DamagedCase {
    const char* name;
    void (*make)(const fs::path& db);
    const char* reasonPart;
};

void MakeGarbage(const fs::path& db) {
    // The length 45 covers 41 characters, 3 control bytes and the literal's closing zero. Without
    // SQLite's header at the start, the file is refused as not being a database.
    WriteFile(db, std::string("this is not a database at all, just bytes\x01\x02\x03", 45) +
                      std::string(4000, 'x'));
    // The journal beside the database must be moved along with it; left behind, it would lie next
    // to the fresh file under the name SQLite looks for.
    WriteFile(db.string() + "-wal", "stray write-ahead log");
}

void MakeTruncated(const fs::path& db) {
    {
        RawDb raw(db);
        raw.Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL)");
        raw.Exec(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
            "INSERT INTO prefs SELECT 'key' || i, printf('%.200c', 'v') FROM n");
    }
    // Read only after the scope above has closed the connection. 2000 values of 200 characters
    // come to at least 400,000 bytes, so the check below holds with room to spare.
    const std::string bytes = ReadFile(db);
    ASSERT_GT(bytes.size(), 100000u);
    // The first third keeps a valid header but lacks most of the pages it promises, so SQLite
    // calls the file malformed instead of not a database.
    WriteFile(db, bytes.substr(0, bytes.size() / 3));
}

void MakeOtherColumns(const fs::path& db) {
    RawDb raw(db);
    raw.Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL, owner TEXT)");
    raw.Exec("INSERT INTO prefs VALUES('COIN', 5, 'me')");
}

void MakeTypedValueColumn(const fs::path& db) {
    RawDb raw(db);
    // A typed column would silently turn a saved text such as "77" into an integer, so even a
    // table with the right column names is refused.
    raw.Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)");
}

void MakeOtherTables(const fs::path& db) {
    RawDb raw(db);
    // A sound database, but without a prefs table: the store sets it aside whole and does not add
    // its own table to it.
    raw.Exec("CREATE TABLE scores(name TEXT, points INTEGER)");
    raw.Exec("INSERT INTO scores VALUES('ann', 3)");
}

class PreferenceStoreDamaged : public testing::TestWithParam<DamagedCase> {};

TEST_P(PreferenceStoreDamaged, FileIsSetAsideLoggedAndAFreshStoreStarts) {
    TempFolder folder;
    GetParam().make(folder.db());
    // Must be read before the store opens, since opening moves this file away and puts a fresh one
    // in its place.
    const std::string original = ReadFile(folder.db());
    const bool hadWal = fs::exists(folder.db().string() + "-wal");

    tf::LogCapture log;
    {
        PreferenceStore store(folder.path());
        ASSERT_TRUE(store.persistent());
        EXPECT_TRUE(store.Keys().empty());
        EXPECT_TRUE(store.SetInt("COIN", 7));
    }

    const auto aside = FilesStartingWith(folder.path(), "prefs.sqlite3.damaged-");
    ASSERT_EQ(aside.size(), hadWal ? 2u : 1u);
    // The directory gives no fixed order, so the database is told from its journal by length: the
    // journal has the same name plus "-wal". With one file, both ends of the list are that file.
    const fs::path moved = aside[0].string().size() < aside.back().string().size() ? aside[0] : aside.back();
    EXPECT_EQ(ReadFile(moved), original);
    if (hadWal) {
        EXPECT_EQ(ReadFile(moved.string() + "-wal"), "stray write-ahead log");
    }
    // The name carries the time: prefs.sqlite3.damaged-YYYYMMDD-HHMMSS.
    EXPECT_EQ(moved.filename().string().size(), std::string("prefs.sqlite3.damaged-20261222-210500").size());

    ASSERT_EQ(log.Lines().size(), 1u) << Joined(log.Lines());
    const std::string& line = log.Lines()[0];
    EXPECT_NE(line.find(folder.db().string()), std::string::npos) << line;
    EXPECT_NE(line.find("moved it to " + moved.string()), std::string::npos) << line;
    EXPECT_NE(line.find(GetParam().reasonPart), std::string::npos) << line;

    PreferenceStore reopened(folder.path());
    EXPECT_EQ(reopened.GetInt("COIN"), 7);
    // Opening again must find the fresh file sound: the value is still there and nothing more has
    // been set aside.
    EXPECT_EQ(FilesStartingWith(folder.path(), "prefs.sqlite3.damaged-").size(), aside.size());
}

// The two cases that expect "other columns" reach the same refusal by different routes, one
// through an extra column and the other through a declared type. The lambda turns each case's name
// into the test's suffix.
INSTANTIATE_TEST_SUITE_P(
    Files, PreferenceStoreDamaged,
    testing::Values(DamagedCase{"Garbage", MakeGarbage, "not a database"},
                    DamagedCase{"TruncatedDatabase", MakeTruncated, "malformed"},
                    DamagedCase{"PrefsTableWithOtherColumns", MakeOtherColumns, "other columns"},
                    DamagedCase{"PrefsTableWithTypedValues", MakeTypedValueColumn, "other columns"},
                    DamagedCase{"OtherTablesOnly", MakeOtherTables, "without a prefs table"}),
    [](const testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.name); });

TEST(PreferenceStore, AnEmptyFileBecomesAFreshStoreInPlace) {
    TempFolder folder;
    // SQLite treats a file of zero bytes as an empty database, so nothing is damaged: the store
    // fills it in place, without a log line and without moving it.
    WriteFile(folder.db(), "");
    tf::LogCapture log;
    PreferenceStore store(folder.path());
    EXPECT_TRUE(store.persistent());
    EXPECT_TRUE(store.SetInt("a", 1));
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_TRUE(FilesStartingWith(folder.path(), "prefs.sqlite3.damaged-").empty());
}

TEST(PreferenceStore, ASecondDamageInTheSameSecondKeepsTheFirstSetAsideFile) {
    TempFolder folder;
    tf::LogCapture log;
    for (int i = 0; i < 2; ++i) {
        // Both rounds usually fall within one second and so want the same time in the name. The
        // number makes the contents differ, so that the comparison below would notice one file set
        // aside over the other.
        WriteFile(folder.db(), "garbage number " + std::to_string(i) + std::string(2000, '#'));
        PreferenceStore store(folder.path());
        EXPECT_TRUE(store.persistent());
    }
    const auto aside = FilesStartingWith(folder.path(), "prefs.sqlite3.damaged-");
    ASSERT_EQ(aside.size(), 2u);
    EXPECT_NE(ReadFile(aside[0]), ReadFile(aside[1]));
}

TEST(PreferenceStore, AFileLockedByAnotherProgramIsLeftAloneAndTheStoreRunsInMemory) {
    TempFolder folder;
    {
        PreferenceStore store(folder.path());
        store.SetInt("COIN", 40);
    }
    RawDb holder(folder.db());
    // In WAL mode BEGIN EXCLUSIVE alone still lets others read. The exclusive locking mode shuts
    // them out altogether, so the store cannot even open the file.
    holder.Exec("PRAGMA locking_mode=EXCLUSIVE");
    holder.Exec("BEGIN EXCLUSIVE");

    tf::LogCapture log;
    PreferenceStore store(folder.path());
    EXPECT_FALSE(store.persistent());
    EXPECT_TRUE(store.path().empty());
    EXPECT_TRUE(log.ContainsPart("Could not open the save file " + folder.db().string()))
        << Joined(log.Lines());
    // Locked is not damaged: moving the file aside would take it from the program that is using
    // it.
    EXPECT_TRUE(FilesStartingWith(folder.path(), "prefs.sqlite3.damaged-").empty());
    // Memory still behaves like a store for the rest of the run.
    EXPECT_FALSE(store.SetInt("COIN", 41));
    EXPECT_EQ(store.GetInt("COIN"), 41);

    holder.Exec("ROLLBACK");
    // The 41 set above stayed in memory; the file still holds the 40 from the first store.
    EXPECT_EQ(holder.Row("COIN").first, "40");
}

TEST(PreferenceStore, AFailedWriteIsLoggedAndMemoryKeepsTheNewValue) {
    TempFolder folder;
    PreferenceStore store(folder.path());
    store.SetInt("COIN", 10);

    RawDb other(folder.db());
    // Takes the write lock but leaves readers alone, so the store stays open on its file and only
    // its write fails.
    other.Exec("BEGIN IMMEDIATE");  // holds the write lock, as a crashed editor might
    tf::LogCapture log;
    EXPECT_FALSE(store.SetInt("COIN", 20));
    ASSERT_EQ(log.Lines().size(), 1u) << Joined(log.Lines());
    EXPECT_NE(log.Lines()[0].find("Could not save \"COIN\" in " + folder.db().string()), std::string::npos)
        << log.Lines()[0];
    // The setter returned false, yet the game goes on with the new value: false means not saved,
    // not ignored.
    EXPECT_EQ(store.GetInt("COIN"), 20);
    other.Exec("ROLLBACK");

    // The failed 20 is not written once the lock is released. The next SetInt does reach the file,
    // so one failure does not turn the store into one in memory.
    EXPECT_EQ(other.Row("COIN").first, "10");
    EXPECT_TRUE(store.SetInt("COIN", 30));
    EXPECT_EQ(other.Row("COIN").first, "30");
}

TEST(PreferenceStore, AFolderThatCannotExistGivesAStoreInMemory) {
    TempFolder folder;
    // A plain file stands where a parent folder would have to be, so the save folder cannot be
    // created.
    WriteFile(folder.path() / "file", "a file, not a folder");
    tf::LogCapture log;
    PreferenceStore store(folder.path() / "file" / "save");
    EXPECT_FALSE(store.persistent());
    EXPECT_TRUE(log.ContainsPart("Could not open the save file"));
    store.SetString("SKIN", "ninja");
    EXPECT_EQ(store.GetString("SKIN"), "ninja");
}

TEST(PreferenceStore, SharedStoreIsTheOpenedOneElseMemoryWithOneWarning) {
    TempFolder folder;
    // The shared store outlives single tests, so one left open by an earlier test is dropped
    // before the warnings are counted.
    PreferenceStore::Close();
    {
        tf::LogCapture log;
        PreferenceStore::Shared().SetInt("a", 1);
        EXPECT_FALSE(PreferenceStore::Shared().persistent());
        EXPECT_EQ(PreferenceStore::Shared().GetInt("a"), 1);
        // Three calls to Shared() but one line: the warning comes when the store in memory is
        // made, not at each use.
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find("in memory"), std::string::npos);
    }

    PreferenceStore& opened = PreferenceStore::Open(folder.path());
    EXPECT_EQ(&opened, &PreferenceStore::Shared());
    EXPECT_TRUE(PreferenceStore::Shared().persistent());
    // Values set in the earlier store in memory are not carried over into the opened one.
    EXPECT_FALSE(PreferenceStore::Shared().HasKey("a"));
    PreferenceStore::Shared().SetInt("b", 2);

    PreferenceStore::Open(folder.path());  // a second open replaces the first and reads the same file
    EXPECT_EQ(PreferenceStore::Shared().GetInt("b"), 2);
    PreferenceStore::Close();
    tf::LogCapture log;
    EXPECT_FALSE(PreferenceStore::Shared().HasKey("b"));
    EXPECT_EQ(log.Lines().size(), 1u);  // a new store in memory warns again
    PreferenceStore::Close();
}

// A browser keeps the save by copying the data folder after every change: each copy must be a
// whole save by itself, with nothing left in a journal beside it.
TEST(PreferenceStore, AFolderCopiedAfterEveryChangeIsAWholeSaveEachTime) {
    TempFolder folder;
    TempFolder browser;
    std::vector<std::vector<std::string>> copies;  // file names in the folder at each call
    PreferenceStore::Storage storage;
    // With DELETE the journal is gone once a change is committed and the database file is complete
    // alone. In WAL mode the newest changes may still sit in the -wal file, which the copy below
    // would miss.
    storage.journalMode = "DELETE";
    storage.onFileChanged = [&](const fs::path& changed) {
        EXPECT_EQ(changed, folder.path());
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(changed))
            names.push_back(entry.path().filename().string());
        copies.push_back(names);
        // Only the database file is copied, over the previous copy, so in the end the second
        // folder holds the state after the last successful change.
        fs::copy_file(folder.db(), browser.db(), fs::copy_options::overwrite_existing);
    };
    PreferenceStore::SetStorage(storage);
    // Resets the settings even when an ASSERT leaves the test early. Being declared after the
    // folders and the list, it is destroyed before them, so no callback is left with references to
    // dead objects.
    struct Restore {
        ~Restore() { PreferenceStore::SetStorage({}); }
    } restore;

    {
        PreferenceStore store(folder.path());
        ASSERT_EQ(copies.size(), 1u) << "the fresh file is kept once it is open";
        EXPECT_TRUE(store.SetInt("COIN", 150));
        EXPECT_TRUE(store.SetString("SKINCURRENT", "ninja"));
        EXPECT_TRUE(store.DeleteKey("COIN"));
        EXPECT_TRUE(store.SetInt("NAME-GAME", 2));
        // One call for opening, then one for each of the four changes, the delete included.
        ASSERT_EQ(copies.size(), 5u);
        for (const auto& names : copies)
            EXPECT_EQ(names, std::vector<std::string>{"prefs.sqlite3"});

        RawDb other(folder.db());
        other.Exec("BEGIN IMMEDIATE");
        tf::LogCapture log;
        EXPECT_FALSE(store.SetInt("NAME-GAME", 3));
        EXPECT_EQ(copies.size(), 5u) << "a change that did not reach the file is not copied";
        other.Exec("ROLLBACK");
    }

    // Reset before the copy is opened, or the callback would run for the wrong folder and fail its
    // check on the path.
    PreferenceStore::SetStorage({});
    PreferenceStore copied(browser.path());
    // The value 3 was refused while the other connection held the lock, so the last copy still has
    // 2.
    EXPECT_EQ(copied.GetInt("NAME-GAME"), 2);
    EXPECT_EQ(copied.GetString("SKINCURRENT"), "ninja");
    EXPECT_FALSE(copied.HasKey("COIN"));
}
