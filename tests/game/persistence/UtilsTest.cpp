/*
 * Checks that the player state held by Utils and the SQLite save behind tf::PreferenceStore stay
 * in step. Each test seeds a folder of its own through StartWith, calls Utils, then compares what
 * is held in memory, through Held() or the getters, and mostly also what is on disk, which
 * ReadSaveFile fetches over a separate SQLite connection. The shared store and the Utils values
 * outlive a single test, so the fixture closes the one and resets the other before and after, and
 * a simulated restart has to do the same before it opens the store again.
 */
#include "game/persistence/Utils.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "SaveKit.h"
#include "engine/log/Log.h"
#include "engine/prefs/PreferenceStore.h"

namespace fs = std::filesystem;
using savetest::Held;
using savetest::Memory;

namespace {

using Value = std::variant<int, std::string>;
using Save = std::map<std::string, Value>;
// Changes to a save: a value to store, or nullopt to remove the key.
using Changes = std::vector<std::pair<std::string, std::optional<Value>>>;

// Works on its own copy of the save, so kPlayed stays intact as the base of every case. Changes
// are applied in order, so a later entry for the same key wins, and removing a key that is absent
// does nothing. Applying {"COIN", nullopt} to kPlayed leaves 12 of its 13 keys.
Save Apply(Save save, const Changes& changes) {
    for (const auto& [key, value] : changes) {
        if (value) {
            save[key] = *value;
        } else {
            save.erase(key);
        }
    }
    return save;
}

// Puts text in quotes so that the integer 250 and the text "250" can be told apart in a failure
// message. The map iterates in key order, so the stored and the expected dump line up.
std::string Show(const Save& save) {
    std::string out;
    for (const auto& [key, value] : save) {
        out += "  " + key + " = " +
               (std::holds_alternative<int>(value) ? std::to_string(std::get<int>(value))
                                                   : "\"" + std::get<std::string>(value) + "\"") +
               "\n";
    }
    return out;
}

// Every key of the save file as another SQLite client sees it, with INTEGER and TEXT values told apart.
Save ReadSaveFile(const fs::path& folder) {
    Save save;
    sqlite3* db = nullptr;
    // The checks here are EXPECT and not ASSERT because a fatal assertion can only be used in a
    // function returning void. Execution therefore goes on after a failure, and the code below has
    // to cope with a null statement.
    EXPECT_EQ(sqlite3_open((folder / "prefs.sqlite3").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    // typeof reports how each single value is stored, whatever type the column declares. It is
    // what lets a test notice that a balance was left as '250' instead of being rewritten as 250.
    EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT key, value, typeof(value) FROM prefs", -1, &statement, nullptr),
              SQLITE_OK);
    // After a failed prepare the statement is still null, so the loop is skipped and an empty save
    // is returned next to the reported failure.
    while (statement && sqlite3_step(statement) == SQLITE_ROW) {
        const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(statement, 2));
        if (type == "integer") {
            save[key] = sqlite3_column_int(statement, 1);
        } else {
            // A value stored as neither integer nor text, such as a REAL, fails the test and names
            // its key.
            EXPECT_EQ(type, "text") << key;
            save[key] = std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)));
        }
    }
    // The statement goes before the connection, since sqlite3_close refuses to close while a
    // statement is still open. Finalizing a null statement is a harmless no-op.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return save;
}

// Gives each test an empty folder and unloaded Utils values. A test must call StartWith before it
// touches the store, because SetUp leaves the shared store closed.
class UtilsTest : public testing::Test {
  protected:
    void SetUp() override {
        static int counter = 0;
        // The process id keeps test processes running side by side apart, and the counter keeps
        // the tests within one process apart, giving names such as tilefall-utils-4711-2. Process
        // ids are reused, so a folder left by an earlier run is removed first.
        folder_ = fs::temp_directory_path() /
                  ("tilefall-utils-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        tf::PreferenceStore::Close();
        Utils::ResetToDefaults();
    }
    void TearDown() override {
        // The store is closed before its folder is deleted, so the database file is not removed
        // while it is in use.
        tf::PreferenceStore::Close();
        Utils::ResetToDefaults();
        std::error_code ec;
        // The overload with an error code does not throw, so a cleanup that fails does not turn a
        // passed test into a failed one.
        fs::remove_all(folder_, ec);
    }
    // Writes `save` as a previous run would have left it, then opens the shared store on it.
    void StartWith(const Save& save) {
        {
            // The enclosing block ends the life of this store before the shared one opens the same
            // folder, as a real previous run would have ended.
            tf::PreferenceStore previousRun(folder_);
            for (const auto& [key, value] : save) {
                if (std::holds_alternative<int>(value)) {
                    previousRun.SetInt(key, std::get<int>(value));
                } else {
                    previousRun.SetString(key, std::get<std::string>(value));
                }
            }
        }
        // The tests read the file back, so a store that does not persist is useless to them. A
        // failure here returns from StartWith only; the calling test is marked as failed but
        // carries on.
        ASSERT_TRUE(tf::PreferenceStore::Open(folder_).persistent());
    }
    // Reads the file while the shared store is still open, so a write held back until Close would
    // show up as a difference.
    Save Stored() const { return ReadSaveFile(folder_); }

    fs::path folder_;
};

// A player's save after some play: level 12, music off, store review asked, a second skin worn.
const Save kPlayed = {
    {"NAME-GAME", 12},
    {"MAXLEVEL", 12},
    {"VFX", 1},
    {"MUSIC", 0},
    {"VIBRATOR", 1},
    {"COIN", 250},
    {"PROGRESS", 40},
    {"RATE", 1},
    {"SKINCURRENT", std::string("imposter")},
    {"SKIN_stickman", 1},
    {"SKIN_imposter", 1},
    {"LEVELPROGRESSBOSS", 3},
    {"NEXTSKINGET", std::string("ninja")},
};
// What LoadData has to hold after reading kPlayed: VFX 1 gives sound on, MUSIC 0 gives music off,
// VIBRATOR and RATE are on, then 250 coins, progress 40, the worn skin and strip position 3.
// Change it together with kPlayed. NEXTSKINGET has no counterpart here; it is only checked to
// survive on disk.
const Memory kPlayedMemory = {12, 12, true, false, true, true, 250, 40, "imposter", 3};

// Builds the expected log line. The level loaded is a parameter because it is not always 1: a
// saved NAME-GAME of -5 with a highest level of 12 gives "holds -5, below the first level; loading
// level 12".
std::string BelowFirstLevel(int saved, const char* key, int loading) {
    return "Saved \"" + std::string(key) + "\" holds " + std::to_string(saved) +
           ", below the first level; loading level " + std::to_string(loading);
}

}  // namespace

TEST_F(UtilsTest, AFreshInstallationWritesEveryFirstRunValue) {
    StartWith({});
    tf::LogCapture log;
    Utils::LoadData();

    // The whole map is compared, so an extra key fails the test just as a missing or wrong one
    // does.
    const Save expected = {
        {"NAME-GAME", 1},
        {"MAXLEVEL", 1},
        {"VFX", 1},
        {"MUSIC", 1},
        {"VIBRATOR", 1},
        {"COIN", 0},
        {"PROGRESS", 0},
        {"RATE", 0},
        {"SKINCURRENT", std::string("stickman")},
        {"SKIN_stickman", 1},
        {"LEVELPROGRESSBOSS", 1},
    };
    EXPECT_EQ(Stored(), expected) << Show(Stored());
    // A default-constructed Memory stands for the first-run state, so its defaults must agree with
    // the values expected on disk above.
    EXPECT_EQ(Held(), Memory{});
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"LEVEL MAX CAN PLAY: 1"});
    EXPECT_TRUE(Utils::CheckUnlockSkin("stickman"));
}

// Each case is written as differences: `before` turns kPlayed into the file to load, `held` turns
// kPlayedMemory into the expected state, and `after` lists what loading rewrites in the file. A
// key that `after` does not mention must come through unchanged, so an empty list asserts that
// loading altered nothing.
TEST_F(UtilsTest, LoadDataReadsAndNormalisesTheSave) {
    struct Case {
        const char* name;
        Changes before;                     // applied to kPlayed
        std::function<void(Memory&)> held;  // applied to kPlayedMemory
        Changes after;                      // applied to the save before loading
        std::vector<std::string> log;
    };
    const auto Int = [](int v) { return std::optional<Value>(v); };
    const auto Text = [](const char* v) { return std::optional<Value>(std::string(v)); };
    // An empty optional, which Apply takes as the order to remove the key.
    const std::optional<Value> Gone;
    const auto Same = [](Memory&) {};

    const std::vector<Case> cases = {
        {"a save of a regular player loads as it is", {}, Same, {}, {"LEVEL MAX CAN PLAY: 12"}},
        {"a lower level chosen in test mode resumes at the highest level",
         {{"NAME-GAME", Int(7)}},
         Same,
         {{"NAME-GAME", Int(12)}},
         {"LEVEL MAX CAN PLAY: 12"}},
        {"the last-level marker takes the highest level from the drawn level",
         {{"100level", Int(1)}, {"NAME-GAME", Int(37)}, {"MAXLEVEL", Int(100)}},
         [](Memory& m) { m.pLevel = m.pMaxLevel = 37; },
         {{"MAXLEVEL", Int(37)}},
         {"LEVEL MAX CAN PLAY: 37"}},
        {"a highest level above the last level keeps the saved level",
         {{"MAXLEVEL", Int(150)}, {"NAME-GAME", Int(80)}},
         [](Memory& m) {
             // A saved level below the highest one is normally replaced by it, as 7 becomes 12 and
             // 50 becomes 100 in the neighbouring cases. With a highest level of 150, beyond the
             // last level 100, the saved 80 is kept instead.
             m.pLevel = 80;
             m.pMaxLevel = 150;
         },
         {},
         {"LEVEL MAX CAN PLAY: 150"}},
        {"a lower level chosen at the last level resumes at the last level",
         {{"NAME-GAME", Int(50)}, {"MAXLEVEL", Int(100)}},
         [](Memory& m) { m.pLevel = m.pMaxLevel = 100; },
         {{"NAME-GAME", Int(100)}, {"MAXLEVEL", Int(100)}},
         {"LEVEL MAX CAN PLAY: 100"}},
        {"a level above the last level names no level: the highest level reached decides, at most the last",
         {{"NAME-GAME", Int(120)}, {"MAXLEVEL", Int(120)}},
         [](Memory& m) {
             // Only the level to play is limited: the smaller of 120 and 100 is loaded and written
             // back, while the highest level stays 120 in memory and on disk.
             m.pLevel = 100;
             m.pMaxLevel = 120;
         },
         {{"NAME-GAME", Int(100)}},
         {"Saved \"NAME-GAME\" holds 120, past the last level; loading level 100",
          "LEVEL MAX CAN PLAY: 120"}},
        {"a missing worn skin becomes stickman without first-run defaults",
         {{"SKINCURRENT", Gone}, {"SKIN_stickman", Gone}},
         [](Memory& m) { m.SKIN = "stickman"; },
         {{"SKINCURRENT", Text("stickman")}, {"SKIN_stickman", Int(1)}},
         {"LEVEL MAX CAN PLAY: 12"}},
        {"missing switches and counters load as off and zero when the game ran before",
         {{"VFX", Gone},
          {"MUSIC", Gone},
          {"VIBRATOR", Gone},
          {"RATE", Gone},
          {"COIN", Gone},
          {"PROGRESS", Gone}},
         [](Memory& m) {
             // kPlayed still holds its level keys, so this is no first run. The absent switches
             // load as off, although a fresh installation starts with sound, music and vibration
             // on, and the zeros are then written to the file.
             m.Sound = m.Music = m.Vibrator = m.Rate = false;
             m.Coin = m.Progress = 0;
         },
         {{"VFX", Int(0)},
          {"MUSIC", Int(0)},
          {"VIBRATOR", Int(0)},
          {"RATE", Int(0)},
          {"COIN", Int(0)},
          {"PROGRESS", Int(0)}},
         {"LEVEL MAX CAN PLAY: 12"}},
        {"a switch holding anything but 1 loads as off and is rewritten as 0",
         {{"VFX", Int(2)}, {"RATE", Int(-1)}},
         [](Memory& m) { m.Sound = m.Rate = false; },
         {{"VFX", Int(0)}, {"RATE", Int(0)}},
         {"LEVEL MAX CAN PLAY: 12"}},
        {"a strip position above 5 loads as 1",
         {{"LEVELPROGRESSBOSS", Int(6)}},
         [](Memory& m) { m.LevelProgress = 1; },
         {{"LEVELPROGRESSBOSS", Int(1)}},
         {"LEVEL MAX CAN PLAY: 12"}},
        {"a missing strip position loads as 1",
         {{"LEVELPROGRESSBOSS", Gone}},
         [](Memory& m) { m.LevelProgress = 1; },
         {{"LEVELPROGRESSBOSS", Int(1)}},
         {"LEVEL MAX CAN PLAY: 12"}},
        {"a strip position below 1 loads as 1",
         {{"LEVELPROGRESSBOSS", Int(0)}},
         [](Memory& m) { m.LevelProgress = 1; },
         {{"LEVELPROGRESSBOSS", Int(1)}},
         {"Saved \"LEVELPROGRESSBOSS\" holds 0, below 1; loading 1", "LEVEL MAX CAN PLAY: 12"}},
        {"a worn skin that is not owned is held; the scene that knows the skins owns it",
         {{"SKINCURRENT", Text("ninja")}},
         [](Memory& m) { m.SKIN = "ninja"; },
         {},
         {"LEVEL MAX CAN PLAY: 12"}},
        {"a coin balance saved as text loads as its number",
         {{"COIN", Text("250")}},
         Same,
         {{"COIN", Int(250)}},
         {"Saved \"COIN\" holds '250' (text); loading it as the integer 250", "LEVEL MAX CAN PLAY: 12"}},
        {"levels saved as 0 load as level 1",
         {{"NAME-GAME", Int(0)}, {"MAXLEVEL", Int(0)}},
         [](Memory& m) { m.pLevel = m.pMaxLevel = 1; },
         {{"NAME-GAME", Int(1)}, {"MAXLEVEL", Int(1)}},
         {BelowFirstLevel(0, "MAXLEVEL", 1), BelowFirstLevel(0, "NAME-GAME", 1), "LEVEL MAX CAN PLAY: 1"}},
        {"a negative level resumes at the highest level",
         {{"NAME-GAME", Int(-5)}},
         Same,
         {{"NAME-GAME", Int(12)}},
         {BelowFirstLevel(-5, "NAME-GAME", 12), "LEVEL MAX CAN PLAY: 12"}},
        {"a highest level of 0 is raised by the saved level",
         {{"NAME-GAME", Int(5)}, {"MAXLEVEL", Int(0)}},
         [](Memory& m) { m.pLevel = m.pMaxLevel = 5; },
         {{"NAME-GAME", Int(5)}, {"MAXLEVEL", Int(5)}},
         {BelowFirstLevel(0, "MAXLEVEL", 5), "LEVEL MAX CAN PLAY: 5"}},
        {"the last-level marker with a drawn level of 0 resumes at the highest level, not the first",
         {{"100level", Int(1)}, {"NAME-GAME", Int(0)}, {"MAXLEVEL", Int(100)}},
         [](Memory& m) { m.pLevel = m.pMaxLevel = 100; },
         {{"NAME-GAME", Int(100)}},
         {BelowFirstLevel(0, "NAME-GAME", 100), "LEVEL MAX CAN PLAY: 100"}},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case is undone in this order: close the store, delete its file, then forget
        // the values in memory. remove_all takes the folder as well, so the store opened by
        // StartWith has to create it again.
        tf::PreferenceStore::Close();
        fs::remove_all(folder_);
        Utils::ResetToDefaults();
        const Save before = Apply(kPlayed, c.before);
        StartWith(before);

        // Capturing starts after the save has been seeded, so the lines compared below come from
        // LoadData and not from the preparation.
        tf::LogCapture log;
        Utils::LoadData();

        Memory held = kPlayedMemory;
        c.held(held);
        EXPECT_EQ(Held(), held);
        // Built on `before` and not on kPlayed, so the changes made by the case itself carry over.
        // In the marker case with level 37, "100level" is thus expected to stay while only
        // MAXLEVEL goes from 100 to 37.
        const Save after = Apply(before, c.after);
        EXPECT_EQ(Stored(), after) << "stored:\n" << Show(Stored()) << "expected:\n" << Show(after);
        EXPECT_EQ(log.Lines(), c.log);
    }
}

TEST_F(UtilsTest, ARestartResumesWhereThePlayerLeft) {
    StartWith({});
    tf::LogCapture log;
    Utils::LoadData();
    // Raises the highest level from 1 to 9 too, which is why the second load logs 9 and both
    // levels are 9 afterwards.
    Utils::set_pLevel(9);
    Utils::set_Coin(70);
    Utils::set_Progress(60);
    Utils::set_LevelProgress(3);
    Utils::set_SKIN("ninja");

    // Closing the store and resetting Utils drops what is in memory, so the second LoadData can
    // get the values only from the file. StartWith is not used for the reopening, since this save
    // must come from the setters alone.
    tf::PreferenceStore::Close();
    Utils::ResetToDefaults();
    ASSERT_TRUE(tf::PreferenceStore::Open(folder_).persistent());
    Utils::LoadData();
    // The three switches that are on and the rate flag that is off were never set here; they are
    // first-run values that the first load wrote and the second read back.
    EXPECT_EQ(Held(), (Memory{9, 9, true, true, true, false, 70, 60, "ninja", 3}));
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"LEVEL MAX CAN PLAY: 1", "LEVEL MAX CAN PLAY: 9"}));
    EXPECT_TRUE(Utils::CheckUnlockSkin("stickman"));
    EXPECT_TRUE(Utils::CheckUnlockSkin("ninja"));
}

// Only the upper end is limited: 101 is cut to 100, while -3 is stored as given. The highest level
// follows upwards but never down, so with 12 reached, setting 20 gives 20 and 20, and setting 5
// gives 5 and 12.
TEST_F(UtilsTest, PLevelSetterRaisesTheHighestLevelAndStopsAtTheLastLevel) {
    struct Case {
        int maxBefore, set, level, maxAfter;
    };
    const std::vector<Case> cases = {
        {100, 101, 100, 100},  // the documented case: level 100, highest 100, "NAME-GAME" 100
        {1, 101, 100, 100},   {12, 20, 20, 20}, {12, 5, 5, 12}, {12, -3, -3, 12},  // no lower bound
    };
    StartWith({});
    for (const Case& c : cases) {
        SCOPED_TRACE("highest " + std::to_string(c.maxBefore) + ", set " + std::to_string(c.set));
        // Sets up the case directly and must be able to lower the value as well: the second case
        // leaves the highest level at 100, and the third needs it back at 12.
        Utils::set_pMaxLevel(c.maxBefore);
        Utils::set_pLevel(c.set);
        EXPECT_EQ(Utils::pLevel(), c.level);
        EXPECT_EQ(Utils::pMaxLevel(), c.maxAfter);
        const Save stored = Stored();
        // Comparing as Value checks the stored type along with the number, so a level saved as
        // text would fail.
        EXPECT_EQ(stored.at("NAME-GAME"), Value(c.level));
        EXPECT_EQ(stored.at("MAXLEVEL"), Value(c.maxAfter));
    }
}

TEST_F(UtilsTest, SettersWriteTheirKeysAtOnce) {
    struct Case {
        const char* key;
        std::function<void()> set;
        Value stored;
        std::function<bool()> held;
    };
    // The rows run in order on one store. The strip position of 5 stands between rows that expect
    // 1, so the fallback for 9 is seen as a real change and not as a value left over. A negative
    // coin balance becomes 0, whereas progress 120 and highest level 150 are stored without a cap.
    const std::vector<Case> cases = {
        {"VFX", [] { Utils::set_Sound(false); }, 0, [] { return !Utils::Sound(); }},
        {"VFX", [] { Utils::set_Sound(true); }, 1, [] { return Utils::Sound(); }},
        {"MUSIC", [] { Utils::set_Music(false); }, 0, [] { return !Utils::Music(); }},
        {"VIBRATOR", [] { Utils::set_Vibrator(false); }, 0, [] { return !Utils::Vibrator(); }},
        {"RATE", [] { Utils::set_Rate(true); }, 1, [] { return Utils::Rate(); }},
        {"COIN", [] { Utils::set_Coin(-5); }, 0, [] { return Utils::Coin() == 0; }},
        {"PROGRESS", [] { Utils::set_Progress(120); }, 120, [] { return Utils::Progress() == 120; }},
        {"MAXLEVEL", [] { Utils::set_pMaxLevel(150); }, 150, [] { return Utils::pMaxLevel() == 150; }},
        {"LEVELPROGRESSBOSS", [] { Utils::set_LevelProgress(6); }, 1,
         [] { return Utils::LevelProgress() == 1; }},
        {"LEVELPROGRESSBOSS", [] { Utils::set_LevelProgress(5); }, 5,
         [] { return Utils::LevelProgress() == 5; }},
        {"LEVELPROGRESSBOSS", [] { Utils::set_LevelProgress(9); }, 1,
         [] { return Utils::LevelProgress() == 1; }},
        {"LEVELPROGRESSBOSS", [] { Utils::set_LevelProgress(-2); }, 1,
         [] { return Utils::LevelProgress() == 1; }},
        {"SKINCURRENT", [] { Utils::set_SKIN("pirate"); }, std::string("pirate"),
         [] { return Utils::SKIN() == "pirate"; }},
    };
    // The save starts without keys and LoadData is not called, so a key found on disk was put
    // there by a setter.
    StartWith({});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        c.set();
        EXPECT_TRUE(c.held());
        const Save stored = Stored();
        // Stops the test with a clear failure before at() would throw on a missing key.
        ASSERT_TRUE(stored.count(c.key));
        EXPECT_EQ(stored.at(c.key), c.stored);
    }
}

TEST_F(UtilsTest, OwningASkinIsThePresenceOfItsKey) {
    StartWith({{"SKIN_ninja", 0}});
    EXPECT_TRUE(Utils::CheckUnlockSkin("ninja"));  // the value does not count, only the key
    EXPECT_FALSE(Utils::CheckUnlockSkin("pirate"));

    // Wearing a skin also makes it owned, so its key appears without a call to UnlockSkin.
    Utils::set_SKIN("pirate");
    EXPECT_TRUE(Utils::CheckUnlockSkin("pirate"));
    EXPECT_EQ(Stored().at("SKIN_pirate"), Value(1));

    // The reverse does not hold: unlocking adds the key but leaves the worn skin as it was.
    Utils::UnlockSkin("robot");
    EXPECT_TRUE(Utils::CheckUnlockSkin("robot"));
    EXPECT_EQ(Stored().at("SKIN_robot"), Value(1));
    EXPECT_EQ(Utils::SKIN(), "pirate");
    EXPECT_EQ(Stored().at("SKIN_ninja"), Value(0));
}
