// What the game makes of every kind of value a save file can hold under its keys: another SQLite
// client, an old build or a hand edit can leave text, reals, blobs and numbers out of range where
// the game keeps integers and names.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "SaveKit.h"
#include "engine/log/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/persistence/Utils.h"

namespace fs = std::filesystem;
using savetest::Held;
using savetest::Memory;

namespace {

/// Rows of a save as SQL values: key -> an SQL expression for the value ('3150', 3150.5, x'01').
using Rows = std::vector<std::pair<std::string, std::string>>;
/// A table as any SQLite client reads it: key -> quote(value), which tells the types apart
/// (3150, '3150', 3150.0, X'0102').
using Table = std::map<std::string, std::string>;

// A played save: level 12, music off, the store review asked, a second skin worn.
const Rows kPlayed = {
    {"NAME-GAME", "12"},
    {"MAXLEVEL", "12"},
    {"VFX", "1"},
    {"MUSIC", "0"},
    {"VIBRATOR", "1"},
    {"COIN", "250"},
    {"PROGRESS", "40"},
    {"RATE", "1"},
    {"SKINCURRENT", "'imposter'"},
    {"SKIN_stickman", "1"},
    {"SKIN_imposter", "1"},
    {"LEVELPROGRESSBOSS", "3"},
    {"NEXTSKINGET", "'ninja'"},
};
// What kPlayed loads as, in the field order of Memory. VFX gives Sound, MUSIC 0 gives false, RATE
// 1 gives true, and LEVELPROGRESSBOSS gives the last value, 3.
const Memory kPlayedMemory = {12, 12, true, false, true, true, 250, 40, "imposter", 3};

// A plain SQLite connection to the save file, so that tests write and read rows without going
// through PreferenceStore. It closes with the object, so short-lived instances leave no connection
// open.
class RawSave {
  public:
    // sqlite3_open creates the file when it does not exist yet, which Write relies on after Reset
    // has emptied the folder.
    explicit RawSave(const fs::path& file) { EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK); }
    ~RawSave() { sqlite3_close(db_); }
    void Exec(const std::string& sql) {
        char* error = nullptr;
        // A failed ASSERT leaves Exec only; the caller carries on with its next statement, and the
        // test is marked as failed.
        ASSERT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
            << sql << ": " << error;
    }
    // key -> quote(value) of every row of `table`; empty when there is no such table.
    Table Read(const std::string& table) {
        Table out;
        sqlite3_stmt* statement = nullptr;
        // Preparing fails when the table is missing, and the empty result then stands for "nothing
        // was kept" in the checks of prefs_unreadable.
        if (sqlite3_prepare_v2(db_, ("SELECT key, quote(value) FROM " + table).c_str(), -1, &statement,
                               nullptr) != SQLITE_OK)
            return out;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            // SQLite's text pointers last only until the next step, so both columns are copied
            // into strings here.
            out[reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))] =
                reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
        }
        sqlite3_finalize(statement);
        return out;
    }

  private:
    sqlite3* db_ = nullptr;
};

std::string Show(const Table& table) {
    std::string out;
    // Values are cut to 60 characters for failure messages, since one case stores a skin name of
    // 100000.
    for (const auto& [key, value] : table)
        out += "  " + key + " = " + (value.size() > 60 ? value.substr(0, 60) + "..." : value) + "\n";
    return out;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines)
        out += "  " + line + "\n";
    return out;
}

// Gives each test a save folder of its own and puts the static state of PreferenceStore and Utils
// back to a fresh start before and after it.
class SaveValues : public testing::Test {
  protected:
    void SetUp() override {
        // The counter separates tests within one process and the process id separates processes
        // that run at the same time.
        static int counter = 0;
        folder_ = fs::temp_directory_path() /
                  ("tilefall-save-values-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        Reset();
    }
    void TearDown() override {
        // The store is closed before its folder is deleted. Utils is static, so its values would
        // otherwise carry over into the next test.
        tf::PreferenceStore::Close();
        Utils::ResetToDefaults();
        std::error_code ec;
        // The overload with an error code does not throw, so a failed clean-up cannot fail the
        // test.
        fs::remove_all(folder_, ec);
    }
    // Also called between the cases of a table test, so it has to undo everything an earlier case
    // left in memory and on disk.
    void Reset() {
        tf::PreferenceStore::Close();
        Utils::ResetToDefaults();
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    // Writes `rows` (later rows replace earlier ones) as another client would, in the game's table.
    void Write(const Rows& rows, const std::string& extraSql = "") {
        RawSave raw(file());
        // The value column has no declared type, so SQLite applies no affinity and keeps the type
        // it is given: '3150' stays text and 3150.0 stays real. With an INTEGER column both would
        // be stored as 3150 and the conversion cases would test nothing.
        raw.Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL)");
        // Keys are placed between quotes, but values go into the statement as SQL expressions. A
        // text value must bring its own quotes, as in 'lots', while x'0102' or a printf call is
        // evaluated by SQLite.
        for (const auto& [key, value] : rows)
            raw.Exec("INSERT OR REPLACE INTO prefs VALUES('" + key + "', " + value + ")");
        // Runs last, when the prefs table and its rows already exist.
        if (!extraSql.empty()) raw.Exec(extraSql);
    }
    fs::path file() const { return folder_ / "prefs.sqlite3"; }
    // The temporary connection lives until the end of this statement, so each call reads the file
    // afresh, even while the store has it open.
    Table Prefs() { return RawSave(file()).Read("prefs"); }
    Table Unreadable() { return RawSave(file()).Read("prefs_unreadable"); }

    fs::path folder_;
};

// The changes go to the end and rely on Write replacing earlier rows: kPlayed has COIN 250, and an
// added COIN '3150' is the one that remains.
Rows With(Rows rows, const Rows& changes) {
    rows.insert(rows.end(), changes.begin(), changes.end());
    return rows;
}

// Overwrites or adds keys but cannot remove one, so an expected table always has at least the keys
// it started with.
Table Apply(Table table, const Table& changes) {
    for (const auto& [key, value] : changes)
        table[key] = value;
    return table;
}

// Builds the warning for a value that was set aside. For COIN it reads: Saved "COIN" holds 'lots'
// (text), which is not a whole number; kept it in prefs_unreadable and loading 0. The loading part
// is free text because levels are worded as "level 12" and skins stand in quotes.
std::string Kept(const char* key, const char* shown, const char* problem, const std::string& loading) {
    return std::string("Saved \"") + key + "\" holds " + shown + ", " + problem +
           "; kept it in prefs_unreadable and loading " + loading;
}

// Builds the warning for a value that was readable but had another type. Such a value is rewritten
// as an integer and leaves no copy in prefs_unreadable.
std::string Converted(const char* key, const char* shown, const char* number) {
    return std::string("Saved \"") + key + "\" holds " + shown + "; loading it as the integer " + number;
}

}  // namespace

// Each case changes a few rows of the played save, loads it, and checks five things: the values in
// memory, the prefs table, the values set aside, the exact log, and a second load that must change
// nothing. A new rule for loading should get its case here.
TEST_F(SaveValues, EachStoredValueLoadsAsTheTableSays) {
    struct Case {
        const char* name;
        // Rows given here replace those of kPlayed with the same key; the others stay, so a case
        // also shows that its neighbours load undisturbed.
        Rows stored;                        // written over kPlayed
        std::function<void(Memory&)> held;  // applied to kPlayedMemory
        // Written as quote() shows the values, so the type counts: 3150 and '3150' are different
        // results. An empty table means that loading must not touch the file.
        Table after;                        // prefs after loading: changes to what was stored
        Table kept;                         // prefs_unreadable after loading
        // Compared line by line, so the order matters too. In the case with both levels as text,
        // the MAXLEVEL warning comes before the NAME-GAME one although the rows are stored the
        // other way round.
        std::vector<std::string> warnings;  // before "LEVEL MAX CAN PLAY"
        int maxLevel = 12;
    };
    // In SQLite's printf the precision of %c is a repeat count, so this yields 100000 times the
    // letter x without a huge literal in the statement.
    const std::string hundredThousand = "printf('%.*c', 100000, 'x')";
    // Three outcomes recur. A whole number in another type is converted, so ' 1e3 ' becomes 1000.
    // A value that cannot be used is copied to prefs_unreadable and replaced, so 3150.5 coins
    // become 0. An integer out of range is bounded, so -5 becomes 0 with a warning but without a
    // copy, whereas 99999999999 becomes 2147483647 and is copied, because the larger number would
    // be lost.
    const std::vector<Case> cases = {
        // A number the game can read, whatever its type, loads as that number and is saved as an integer.
        {"coins saved as numeric text",
         {{"COIN", "'3150'"}},
         [](Memory& m) { m.Coin = 3150; },
         {{"COIN", "3150"}},
         {},
         {Converted("COIN", "'3150' (text)", "3150")}},
        {"coins saved as a whole real",
         {{"COIN", "3150.0"}},
         [](Memory& m) { m.Coin = 3150; },
         {{"COIN", "3150"}},
         {},
         {Converted("COIN", "3150.0 (real)", "3150")}},
        {"coins saved as text with spaces and an exponent, as SQLite's integer affinity reads them",
         {{"COIN", "' 1e3 '"}},
         [](Memory& m) { m.Coin = 1000; },
         {{"COIN", "1000"}},
         {},
         {Converted("COIN", "' 1e3 ' (text)", "1000")}},
        {"a level saved as numeric text",
         {{"NAME-GAME", "'21'"}, {"MAXLEVEL", "'21'"}},
         [](Memory& m) { m.pLevel = m.pMaxLevel = 21; },
         {{"NAME-GAME", "21"}, {"MAXLEVEL", "21"}},
         {},
         {Converted("MAXLEVEL", "'21' (text)", "21"), Converted("NAME-GAME", "'21' (text)", "21")},
         21},
        {"a switch saved as the text '1' is on",
         {{"MUSIC", "'1'"}},
         [](Memory& m) { m.Music = true; },
         {{"MUSIC", "1"}},
         {},
         {Converted("MUSIC", "'1' (text)", "1")}},
        // A value that is no whole number is kept aside, never lost; the default loads.
        {"coins saved as a real with a fraction",
         {{"COIN", "3150.5"}},
         [](Memory& m) { m.Coin = 0; },
         {{"COIN", "0"}},
         {{"COIN", "3150.5"}},
         {Kept("COIN", "3150.5 (real)", "which is not a whole number", "0")}},
        {"coins saved as words",
         {{"COIN", "'lots'"}},
         [](Memory& m) { m.Coin = 0; },
         {{"COIN", "0"}},
         {{"COIN", "'lots'"}},
         {Kept("COIN", "'lots' (text)", "which is not a whole number", "0")}},
        {"coins saved as hexadecimal text, which SQLite does not read as a number",
         {{"COIN", "'0x10'"}},
         [](Memory& m) { m.Coin = 0; },
         {{"COIN", "0"}},
         {{"COIN", "'0x10'"}},
         {Kept("COIN", "'0x10' (text)", "which is not a whole number", "0")}},
        {"coins saved as a blob",
         {{"COIN", "x'0102'"}},
         [](Memory& m) { m.Coin = 0; },
         {{"COIN", "0"}},
         {{"COIN", "X'0102'"}},
         {Kept("COIN", "x'0102' (blob)", "which is not a whole number", "0")}},
        {"progress saved as text with a line break",
         {{"PROGRESS", "'4' || char(10) || '0%'"}},
         [](Memory& m) { m.Progress = 0; },
         {{"PROGRESS", "0"}},
         {{"PROGRESS", "'4\n0%'"}},
         {Kept("PROGRESS", "'4\\n0%' (text)", "which is not a whole number", "0")}},
        {"a switch saved as a word keeps its default",
         {{"VFX", "'on'"}, {"MUSIC", "'off'"}},
         [](Memory& m) { m.Music = true; },
         {{"VFX", "1"}, {"MUSIC", "1"}},
         {{"VFX", "'on'"}, {"MUSIC", "'off'"}},
         {Kept("VFX", "'on' (text)", "which is not a whole number", "1"),
          Kept("MUSIC", "'off' (text)", "which is not a whole number", "1")}},
        {"the strip saved as a real",
         {{"LEVELPROGRESSBOSS", "2.5"}},
         [](Memory& m) { m.LevelProgress = 1; },
         {{"LEVELPROGRESSBOSS", "1"}},
         {{"LEVELPROGRESSBOSS", "2.5"}},
         {Kept("LEVELPROGRESSBOSS", "2.5 (real)", "which is not a whole number", "1")}},
        // The level: a saved level that names no level never lowers the highest level reached.
        {"a level saved as 'NaN' resumes at the highest level reached",
         {{"NAME-GAME", "'NaN'"}},
         [](Memory&) {},
         {{"NAME-GAME", "12"}},
         {{"NAME-GAME", "'NaN'"}},
         {Kept("NAME-GAME", "'NaN' (text)", "which is not a whole number", "level 12")}},
        {"a level saved as 21.9 resumes at the highest level reached",
         {{"NAME-GAME", "21.9"}},
         [](Memory&) {},
         {{"NAME-GAME", "12"}},
         {{"NAME-GAME", "21.9"}},
         {Kept("NAME-GAME", "21.9 (real)", "which is not a whole number", "level 12")}},
        {"a level past the last level follows the same rule",
         {{"NAME-GAME", "150"}},
         [](Memory&) {},
         {{"NAME-GAME", "12"}},
         {},
         {"Saved \"NAME-GAME\" holds 150, past the last level; loading level 12"}},
        {"with the last-level marker a level saved as 'NaN' resumes at the last level, not the first",
         {{"100level", "1"}, {"NAME-GAME", "'NaN'"}, {"MAXLEVEL", "100"}},
         [](Memory& m) { m.pLevel = m.pMaxLevel = 100; },
         {{"NAME-GAME", "100"}},
         {{"NAME-GAME", "'NaN'"}},
         {Kept("NAME-GAME", "'NaN' (text)", "which is not a whole number", "level 100")},
         100},
        {"with the last-level marker a level saved as 'NaN' and a highest level past the last level resume "
         "at "
         "the last level, as the next start does",
         {{"100level", "1"}, {"NAME-GAME", "'NaN'"}, {"MAXLEVEL", "200"}},
         [](Memory& m) { m.pLevel = m.pMaxLevel = 100; },
         {{"NAME-GAME", "100"}, {"MAXLEVEL", "100"}},
         {{"NAME-GAME", "'NaN'"}},
         {Kept("NAME-GAME", "'NaN' (text)", "which is not a whole number", "level 100")},
         100},
        {"a highest level saved as words is raised by the saved level",
         {{"NAME-GAME", "9"}, {"MAXLEVEL", "'twelve'"}},
         [](Memory& m) { m.pLevel = m.pMaxLevel = 9; },
         {{"MAXLEVEL", "9"}},
         {{"MAXLEVEL", "'twelve'"}},
         {Kept("MAXLEVEL", "'twelve' (text)", "which is not a whole number", "level 9")},
         9},
        // Counters are bounded on loading.
        {"negative coins load as 0",
         {{"COIN", "-5"}},
         [](Memory& m) { m.Coin = 0; },
         {{"COIN", "0"}},
         {},
         {"Saved \"COIN\" holds -5, below 0; loading 0"}},
        {"the most coins a count holds load as they are",
         {{"COIN", "2147483647"}, {"PROGRESS", "2147483647"}},
         [](Memory& m) { m.Coin = m.Progress = 2147483647; },
         {},
         {},
         {}},
        {"more coins than a count holds load as the most and the saved number is kept",
         {{"COIN", "99999999999"}},
         [](Memory& m) { m.Coin = 2147483647; },
         {{"COIN", "2147483647"}},
         {{"COIN", "99999999999"}},
         {Kept("COIN", "99999999999", "more than a count holds", "2147483647")}},
        {"more coins than a count holds, as text",
         {{"COIN", "'99999999999'"}},
         [](Memory& m) { m.Coin = 2147483647; },
         {{"COIN", "2147483647"}},
         {{"COIN", "'99999999999'"}},
         {Kept("COIN", "'99999999999' (text)", "more than a count holds", "2147483647")}},
        {"negative progress loads as 0",
         {{"PROGRESS", "-2147483648"}},
         [](Memory& m) { m.Progress = 0; },
         {{"PROGRESS", "0"}},
         {},
         {"Saved \"PROGRESS\" holds -2147483648, below 0; loading 0"}},
        {"the strip below its first point loads at the first point",
         {{"LEVELPROGRESSBOSS", "-2147483648"}},
         [](Memory& m) { m.LevelProgress = 1; },
         {{"LEVELPROGRESSBOSS", "1"}},
         {},
         {"Saved \"LEVELPROGRESSBOSS\" holds -2147483648, below 1; loading 1"}},
        {"the strip past its last point starts over, as a win past it does",
         {{"LEVELPROGRESSBOSS", "2147483647"}},
         [](Memory& m) { m.LevelProgress = 1; },
         {{"LEVELPROGRESSBOSS", "1"}},
         {},
         {}},
        // The worn skin: never junk, and loading writes no ownership key for a name it cannot vouch for.
        {"a worn skin saved as a number",
         {{"SKINCURRENT", "5"}},
         [](Memory& m) { m.SKIN = "stickman"; },
         {{"SKINCURRENT", "'stickman'"}},
         {{"SKINCURRENT", "5"}},
         {Kept("SKINCURRENT", "5 (integer)", "which is not a skin name", "\"stickman\"")}},
        {"a worn skin saved as a blob",
         {{"SKINCURRENT", "x'6e696e6a61'"}},
         [](Memory& m) { m.SKIN = "stickman"; },
         {{"SKINCURRENT", "'stickman'"}},
         {{"SKINCURRENT", "X'6E696E6A61'"}},
         {Kept("SKINCURRENT", "x'6e696e6a61' (blob)", "which is not a skin name", "\"stickman\"")}},
        {"an empty worn skin",
         {{"SKINCURRENT", "''"}},
         [](Memory& m) { m.SKIN = "stickman"; },
         {{"SKINCURRENT", "'stickman'"}},
         {},
         {"Saved \"SKINCURRENT\" is empty; loading \"stickman\""}},
        {"a worn skin nobody owns is held, and only the scene that knows the skins owns it",
         {{"SKINCURRENT", "'nosuchskin'"}},
         [](Memory& m) { m.SKIN = "nosuchskin"; },
         {},
         {},
         {}},
        {"a worn skin of 100000 characters writes no key",
         {{"SKINCURRENT", hundredThousand}},
         [](Memory& m) { m.SKIN = std::string(100000, 'x'); },
         {},
         {},
         {}},
    };

    for (const Case& c : cases) {
        // Names the case in each failure below, as all cases share these lines.
        SCOPED_TRACE(c.name);
        Reset();
        Write(With(kPlayed, c.stored));
        // Read back before the store opens the file, so it shows what the other client wrote, with
        // SQLite's own spelling of each value.
        const Table before = Prefs();
        ASSERT_TRUE(tf::PreferenceStore::Open(folder_).persistent());

        // Capturing starts after Open, so the lines compared below come from loading alone.
        tf::LogCapture log;
        Utils::LoadData();

        // Starts from the played values and lets the case change its own fields, so an unexpected
        // change to any other field fails the comparison.
        Memory held = kPlayedMemory;
        c.held(held);
        EXPECT_EQ(Held(), held);
        // For the text coins, before holds COIN as '3150' and after turns it into 3150; every
        // other row must be just as it was stored.
        const Table expected = Apply(before, c.after);
        EXPECT_EQ(Prefs(), expected) << "stored:\n" << Show(Prefs()) << "expected:\n" << Show(expected);
        EXPECT_EQ(Unreadable(), c.kept) << "kept:\n" << Show(Unreadable());
        std::vector<std::string> lines = c.warnings;
        // This line comes last in each load, also when there were no warnings.
        lines.push_back("LEVEL MAX CAN PLAY: " + std::to_string(c.maxLevel));
        EXPECT_EQ(log.Lines(), lines) << "logged:\n" << Joined(log.Lines());

        // What loading left is a save the game reads back as it is, silently.
        tf::PreferenceStore::Close();
        // Memory goes back to the defaults as well, so the values checked after the second load
        // must come from the file.
        Utils::ResetToDefaults();
        const Table loaded = Prefs();
        ASSERT_TRUE(tf::PreferenceStore::Open(folder_).persistent());
        tf::LogCapture again;
        Utils::LoadData();
        EXPECT_EQ(Held(), held);
        EXPECT_EQ(Prefs(), loaded);
        // The first load already replaced the unusable value, so the second one finds nothing more
        // to set aside.
        EXPECT_EQ(Unreadable(), c.kept) << "a value is kept once";
        // Only the closing level line may appear again: a player is warned once about a value, not
        // at every start.
        EXPECT_EQ(again.Lines(), std::vector<std::string>{lines.back()});
    }
}

// The copy in prefs_unreadable is what lets the default replace a value: without it the saved value stays.
TEST_F(SaveValues, AValueThatCannotBeKeptAsideStaysInTheFile) {
    // A view takes the name prefs_unreadable, so no table of that name can be created, and SQLite
    // does not accept inserts into a plain view. That makes setting the value aside fail while
    // prefs itself stays writable.
    Write(With(kPlayed, {{"COIN", "'lots'"}}), "CREATE VIEW prefs_unreadable AS SELECT 1 AS key");
    ASSERT_TRUE(tf::PreferenceStore::Open(folder_).persistent());
    tf::LogCapture log;
    Utils::LoadData();
    // Memory and file differ on purpose here: the run counts from 0 while the file still holds
    // 'lots', its only copy.
    EXPECT_EQ(Utils::Coin(), 0);
    EXPECT_EQ(Prefs().at("COIN"), "'lots'");
    EXPECT_TRUE(
        log.ContainsPart("Saved \"COIN\" holds 'lots' (text), which is not a whole number; could not "
                         "keep it aside, so the file keeps it and this run starts from 0"))
        << Joined(log.Lines());

    // Play goes on from the default; the first change the player makes is saved as usual.
    Utils::set_Coin(90);
    // An ordinary change does overwrite the old text; it was protected from loading, not from the
    // player's own progress.
    EXPECT_EQ(Prefs().at("COIN"), "90");
}

// A first start cut short (the game killed while it wrote the first-run values) has no level yet:
// the next start is a first run again, and it keeps what is already there.
TEST_F(SaveValues, AFirstRunKeepsTheValuesAlreadySaved) {
    // There is no NAME-GAME row, which is what makes this a first run although other keys exist.
    Write({{"COIN", "300"}, {"VFX", "0"}, {"SKINCURRENT", "'imposter'"}, {"SKIN_imposter", "1"}});
    ASSERT_TRUE(tf::PreferenceStore::Open(folder_).persistent());
    Utils::LoadData();
    EXPECT_EQ(Utils::Coin(), 300);
    EXPECT_FALSE(Utils::Sound());
    EXPECT_EQ(Utils::SKIN(), "imposter");
    // The four stored rows come back unchanged and the remaining keys get their first-run values,
    // such as level 1 and PROGRESS 0. The whole table is compared, so an extra row, for instance
    // SKIN_stickman, would fail the test.
    const Table expected = {
        {"NAME-GAME", "1"},
        {"MAXLEVEL", "1"},
        {"VFX", "0"},
        {"MUSIC", "1"},
        {"VIBRATOR", "1"},
        {"COIN", "300"},
        {"PROGRESS", "0"},
        {"RATE", "0"},
        {"SKINCURRENT", "'imposter'"},
        {"SKIN_imposter", "1"},
        {"LEVELPROGRESSBOSS", "1"},
    };
    EXPECT_EQ(Prefs(), expected) << Show(Prefs());
}
// Starts without a save file, unlike the tests above, so loading begins from first-run values.
TEST_F(SaveValues, CountersSaturateOnEveryChange) {
    ASSERT_TRUE(tf::PreferenceStore::Open(folder_).persistent());
    Utils::LoadData();
    // Each change runs a setter, sometimes followed by an Add call, and the three numbers are the
    // coins, progress and strip expected afterwards. Progress 2147483640 plus 20 would be 13 past
    // the largest int and must stop at 2147483647; 50 coins minus 2147483647 must stop at 0. A
    // strip value of 6 goes back to 1 instead of stopping at the end. The smallest int is written
    // as -2147483647 - 1 because 2147483648 alone does not fit an int.
    const struct {
        const char* name;
        std::function<void()> change;
        int coin, progress, strip;
    } cases[] = {
        {"coins at the most stay there", [] { Utils::set_Coin(2147483647), Utils::AddCoin(90); }, 2147483647,
         0, 1},
        {"spending more than there is leaves 0", [] { Utils::set_Coin(50), Utils::AddCoin(-2147483647); }, 0,
         0, 1},
        {"coins are never negative", [] { Utils::set_Coin(-5); }, 0, 0, 1},
        {"progress at the most stays there", [] { Utils::set_Progress(2147483640), Utils::AddProgress(20); },
         0, 2147483647, 1},
        {"progress is never negative", [] { Utils::set_Progress(10), Utils::AddProgress(-100); }, 0, 0, 1},
        {"the strip below its first point is at the first point",
         [] { Utils::set_LevelProgress(-2147483647 - 1); }, 0, 0, 1},
        {"the strip past its last point starts over", [] { Utils::set_LevelProgress(6); }, 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one open store, so the counters are put back before each; a change that
        // touched another counter would show up in the checks.
        Utils::set_Coin(0);
        Utils::set_Progress(0);
        Utils::set_LevelProgress(1);
        c.change();
        EXPECT_EQ(Utils::Coin(), c.coin);
        EXPECT_EQ(Utils::Progress(), c.progress);
        EXPECT_EQ(Utils::LevelProgress(), c.strip);
        // Read through a second connection while the store is still open, which shows that a
        // change reaches the file at once and not only on closing.
        const Table saved = Prefs();
        // The bounded number must be saved too, or the next start would load a different count
        // from the one shown in play.
        EXPECT_EQ(saved.at("COIN"), std::to_string(c.coin));
        EXPECT_EQ(saved.at("PROGRESS"), std::to_string(c.progress));
        EXPECT_EQ(saved.at("LEVELPROGRESSBOSS"), std::to_string(c.strip));
    }
}
