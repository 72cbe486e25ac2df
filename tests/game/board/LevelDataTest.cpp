/*
 * Checks how level files turn into LevelData in two ways: a strict Read that returns nothing for a
 * file it refuses, and a forgiving Load that clamps bad fields, falls back to a lower level or
 * ends at a built-in one. The resource root is shared static state, so a test points it at the
 * shipped data or at its own folder before it reads. Results are compared through one line of text
 * per level, and captured log lines show whether anything was mended or refused.
 */
#include "game/board/LevelData.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "engine/assets/Resources.h"
#include "engine/log/Log.h"
#include "game/persistence/Utils.h"

namespace {

// Puts the compared fields into one line, so a failed check prints the whole level. The expected
// strings in the tables below repeat this wording and order, so a change here has to be made there
// too.
std::string Show(const LevelData& d) {
    return d.name + " size " + std::to_string(d.size) + " enemy " + std::to_string(d.enemy) + " countdown " +
           std::to_string(d.timeCountDown) + " shown " + std::to_string(d.SoOHienThi) + " target " +
           std::to_string(d.SoODung);
}

// Equality by way of Show: a field left out of that text is not compared.
bool Same(const LevelData& a, const LevelData& b) {
    return Show(a) == Show(b);
}

class LevelFiles : public ::testing::Test {
  protected:
    // Runs even after a failed ASSERT and before root_ is destroyed, so the shared root does not
    // stay on this test's folder.
    void TearDown() override { tf::Resources::SetRoot(TILEFALL_SOURCE_DIR "/data"); }
    // Write(4, text) creates Level/Level_4.json, which Read is then asked for as "Level/Level_4",
    // without the extension. The stream is a temporary that closes at the end of its statement, so
    // the text is on disk before a read follows.
    void Write(int level, const std::string& text) {
        std::filesystem::create_directories(root_.path() / "Level");
        std::ofstream(root_.path() / "Level" / ("Level_" + std::to_string(level) + ".json")) << text;
    }
    TestFolder root_{"levels"};
};

}  // namespace

TEST_F(LevelFiles, EveryShippedLevelLoadsUnmendedAndFollowsTheEditorRule) {
    tf::Resources::SetRoot(TILEFALL_SOURCE_DIR "/data");
    for (int n = 1; n <= Utils::ALL_LEVEL; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        // A new capture for each level keeps one level's messages out of the next level's check.
        tf::LogCapture log;
        const std::optional<LevelData> stored = LevelData::Read("Level/Level_" + std::to_string(n));
        const LevelData loaded = LevelData::Load(n);
        // The streamed part is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
        // Has to come before *stored is used; a failure here ends the whole test, not just this
        // level.
        ASSERT_TRUE(stored);
        EXPECT_EQ(Show(loaded), Show(*stored)) << "nothing to mend";
        EXPECT_EQ(loaded.name, "Level_" + std::to_string(n));

        LevelData edited = loaded;
        edited.ApplyEditorRule();
        // Both branches ask that the rule change nothing. Level 1 passes because the rule skips
        // it, the others because their files already hold the numbers the rule would set.
        if (n == 1) {
            EXPECT_TRUE(Same(edited, loaded)) << "the tutorial keeps its hand-set numbers";
        } else {
            EXPECT_EQ(Show(edited), Show(loaded)) << "shown and target tiles follow the size";
        }
        // Narrower than what Load accepts: it lets sizes up to 10 through, the shipped levels stop
        // at 6.
        EXPECT_GE(loaded.size, 3);
        EXPECT_LE(loaded.size, 6);
        EXPECT_GE(loaded.timeCountDown, 1);
        EXPECT_GE(loaded.enemy, 1) << "a level without rivals cannot be won";
        EXPECT_GE(loaded.SoOHienThi, 1);
        EXPECT_LE(loaded.SoOHienThi, loaded.size * loaded.size);
        EXPECT_GE(loaded.SoODung, 1);
        EXPECT_LE(loaded.SoODung, loaded.SoOHienThi);
    }
    const LevelData tutorial = LevelData::Load(1);
    EXPECT_EQ(tutorial.size, 3) << "the tutorial layout needs a 3 x 3 board";
}

// Size 3 gives 5 shown and 2 targets, sizes 4 to 6 give 10 and 5. The exception goes by the exact
// name: Level_1 keeps its numbers at size 5 too, while Level_10 and Level_12 follow the rule
// although they begin with the same text.
TEST(LevelData, EditorRuleSetsShownAndTargetFromTheSizeExceptForTheTutorial) {
    struct Case {
        std::string name;
        int size;
        int shown, target;
    };
    const std::vector<Case> cases = {
        {"Level_1", 3, 3, 1},   {"Level_1", 5, 3, 1},   {"Level_2", 3, 5, 2},  {"Level_12", 4, 10, 5},
        {"Level_40", 5, 10, 5}, {"Level_90", 6, 10, 5}, {"Level_10", 3, 5, 2},
    };
    for (const Case& c : cases) {
        LevelData d;
        d.name = c.name;
        d.size = c.size;
        // 3 and 1 are values the rule does not produce in this table, so a field it left alone is
        // told apart from one it set.
        d.SoOHienThi = 3;
        d.SoODung = 1;
        d.ApplyEditorRule();
        EXPECT_EQ(d.SoOHienThi, c.shown) << c.name << " size " << c.size;
        EXPECT_EQ(d.SoODung, c.target) << c.name << " size " << c.size;
    }
}

TEST_F(LevelFiles, AbsentFieldsTakeTheDefaults) {
    tf::Resources::SetRoot(root_.path());
    Write(4, "{}");
    Write(5, R"({"size": 4, "enemy": 2})");
    const std::optional<LevelData> empty = LevelData::Read("Level/Level_4");
    ASSERT_TRUE(empty);
    // The name comes from the path, as the file holds none. Read does not clamp: size 0 and enemy
    // 0 come back as they are, and mending them is left to Load.
    EXPECT_EQ(Show(*empty), "Level_4 size 0 enemy 0 countdown 3 shown 5 target 2");
    const std::optional<LevelData> some = LevelData::Read("Level/Level_5");
    ASSERT_TRUE(some);
    EXPECT_EQ(Show(*some), "Level_5 size 4 enemy 2 countdown 3 shown 5 target 2");
}

// Level 2 is not written and stands for the missing file. The others fail by wrong type, cut-off
// text, an array at the top, a fraction and repeated keys.
TEST_F(LevelFiles, ReadRefusesMissingAndMalformedFilesWithOneLogLine) {
    tf::Resources::SetRoot(root_.path());
    Write(3, R"({"size": "big"})");
    Write(4, "{\"size\": 3");
    Write(5, "[3, 1, 3, 5, 2]");
    Write(6, R"({"size": 3.5})");
    Write(7, R"({"size": 3, "enemy": 2, "size": 6})");
    // A repeated key refuses the file even inside a nested field that LevelData does not use.
    Write(8, R"({"size": 3, "enemy": 2, "extra": {"a": 1, "a": 2}})");
    for (int n : {2, 3, 4, 5, 6, 7, 8}) {
        tf::LogCapture log;
        EXPECT_FALSE(LevelData::Read("Level/Level_" + std::to_string(n))) << n;
        EXPECT_EQ(log.Lines().size(), 1u) << n;
    }
}

TEST_F(LevelFiles, EveryFieldOutsideItsRangeIsClampedOrTheFileRefusedWithOneLogLine) {
    struct Case {
        const char* what;
        // Files to write, keyed by level number; level is the one asked for, which need not be
        // among them.
        std::map<int, std::string> files;
        int level;
        std::string want;
        std::string logPart;
    };
    // In range throughout and different from the built-in level in each number, so the result
    // shows which source was used. Stored under 4 it loads as Level_4, since the name follows the
    // file.
    const std::string good6 =
        R"({"size": 4, "enemy": 2, "timeCountDown": 4, "SoOHienThi": 10, "SoODung": 5})";
    const std::string builtIn = "Level_builtin size 3 enemy 1 countdown 3 shown 5 target 2";
    // Size is settled before the tile count is used: 46341 squared is 2147488281, past a 32-bit
    // int, so it is cut to 10 first. At size 4, 20 shown tiles become 16. Fallback only goes
    // downwards: 7 lands on 4 when 7 and 6 are unusable and 5 is absent, and level 0 gets the
    // built-in level although Level_1 exists.
    const std::vector<Case> cases = {
        {"size below 3",
         {{7, R"({"size": 2, "enemy": 1})"}},
         7,
         "Level_7 size 3 enemy 1 countdown 3 shown 5 target 2",
         "size 2 is below 3"},
        {"size above 10",
         {{7, R"({"size": 50, "enemy": 1, "SoOHienThi": 10, "SoODung": 5})"}},
         7,
         "Level_7 size 10 enemy 1 countdown 3 shown 10 target 5",
         "size 50 is above 10"},
        {"size whose square overflows",
         {{7, R"({"size": 46341, "enemy": 1, "SoOHienThi": 10, "SoODung": 5})"}},
         7,
         "Level_7 size 10 enemy 1 countdown 3 shown 10 target 5",
         "size 46341 is above 10"},
        {"more shown than tiles",
         {{7, R"({"size": 4, "enemy": 1, "SoOHienThi": 20, "SoODung": 5})"}},
         7,
         "Level_7 size 4 enemy 1 countdown 3 shown 16 target 5",
         "SoOHienThi 20"},
        {"no shown tile",
         {{7, R"({"size": 3, "enemy": 1, "SoOHienThi": 0, "SoODung": 1})"}},
         7,
         "Level_7 size 3 enemy 1 countdown 3 shown 1 target 1",
         "SoOHienThi 0"},
        {"no target tile",
         {{7, R"({"size": 3, "enemy": 1, "SoODung": -1})"}},
         7,
         "Level_7 size 3 enemy 1 countdown 3 shown 5 target 1",
         "SoODung -1"},
        {"more targets than shown tiles",
         {{7, R"({"size": 4, "enemy": 1, "SoOHienThi": 4, "SoODung": 9})"}},
         7,
         "Level_7 size 4 enemy 1 countdown 3 shown 4 target 4",
         "SoODung 9 is more than the 4 shown"},
        {"no countdown",
         {{7, R"({"size": 3, "enemy": 1, "timeCountDown": 0})"}},
         7,
         "Level_7 size 3 enemy 1 countdown 1 shown 5 target 2",
         "timeCountDown 0"},
        {"countdown past a minute",
         {{7, R"({"size": 3, "enemy": 1, "timeCountDown": 2147483647})"}},
         7,
         "Level_7 size 3 enemy 1 countdown 60 shown 5 target 2",
         "timeCountDown 2147483647 is above 60"},
        {"negative rivals",
         {{7, R"({"size": 3, "enemy": -2})"}},
         7,
         "Level_7 size 3 enemy 1 countdown 3 shown 5 target 2",
         "enemy -2 is below 1"},
        {"no rivals: nobody to beat",
         {{7, R"({"size": 3, "enemy": 0})"}},
         7,
         "Level_7 size 3 enemy 1 countdown 3 shown 5 target 2",
         "enemy 0 is below 1"},
        {"rivals missing",
         {{7, R"({"size": 3})"}},
         7,
         "Level_7 size 3 enemy 1 countdown 3 shown 5 target 2",
         "enemy 0 is below 1"},
        {"more rivals than a board holds",
         {{7, R"({"size": 3, "enemy": 1000})"}},
         7,
         "Level_7 size 3 enemy 20 countdown 3 shown 5 target 2",
         "enemy 1000 is above 20"},
        {"a key given twice",
         {{7, R"({"size": 3, "enemy": 1, "enemy": 9})"}, {6, good6}},
         7,
         "Level_6 size 4 enemy 2 countdown 4 shown 10 target 5",
         "\"enemy\" is given twice"},
        {"a number past the whole numbers",
         {{7, R"({"size": 3, "enemy": 99999999999})"}, {6, good6}},
         7,
         "Level_6 size 4 enemy 2 countdown 4 shown 10 target 5",
         "\"enemy\" is out of range"},
        {"missing file", {{6, good6}}, 7, "Level_6 size 4 enemy 2 countdown 4 shown 10 target 5", "Level_6"},
        {"malformed file, unusable levels below skipped",
         {{7, "{\"size\": "}, {6, R"({"size": "six"})"}, {4, good6}},
         7,
         "Level_4 size 4 enemy 2 countdown 4 shown 10 target 5",
         "malformed"},
        {"not an object",
         {{7, "[1, 2]"}, {3, good6}},
         7,
         "Level_3 size 4 enemy 2 countdown 4 shown 10 target 5",
         "Level_3"},
        {"past the last level",
         {{100, good6}},
         150,
         "Level_100 size 4 enemy 2 countdown 4 shown 10 target 5",
         "Level_100"},
        {"nothing to fall back on", {}, 7, builtIn, "built-in 3 x 3 level with 1 rival"},
        {"level 0", {{1, good6}}, 0, builtIn, "built-in"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh folder for each case, so a file from an earlier case cannot serve as a fallback.
        TestFolder root("levels");
        std::filesystem::create_directories(root.path() / "Level");
        for (const auto& [n, text] : c.files)
            std::ofstream(root.path() / "Level" / ("Level_" + std::to_string(n) + ".json")) << text;
        tf::Resources::SetRoot(root.path());
        tf::LogCapture log;
        const LevelData got = LevelData::Load(c.level);
        EXPECT_EQ(Show(got), c.want);
        EXPECT_EQ(log.Lines().size(), 1u);
        // The count check above does not stop the test, so an empty log has to be caught before
        // its first line is read.
        if (!log.Lines().empty()) {
            EXPECT_NE(log.Lines()[0].find(c.logPart), std::string::npos) << log.Lines()[0];
        }
    }
}
