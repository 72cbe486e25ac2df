// A level file changed by hand: whatever it says, the level is set up in good time and can be won.
#include <fstream>
#include <memory>

#include "ScenarioFixture.h"
#include "TestFolder.h"

using namespace scenario;

namespace {
class LevelFileScenario : public ScenarioTest {
  protected:
    void TearDown() override {
        ScenarioTest::TearDown();
        data_.reset();
    }
    /// Launches level 2 from a copy of the game's data whose Level_2.json holds `levelFile`; the
    /// copy of the launch before, if any, goes with its run.
    void LaunchLevel2(const std::string& levelFile) {
        Shutdown();
        data_ = std::make_unique<TestFolder>("level-file");
        const std::filesystem::path root = data_->path();
        std::filesystem::copy(TILEFALL_SOURCE_DIR "/data", root, std::filesystem::copy_options::recursive);
        std::ofstream(root / "Level" / "Level_2.json") << levelFile;
        Launch(2, 7, [root] { tf::Resources::SetRoot(root); });
    }
    /// Puts the rival into the death zone below the board, under where it is. A move, not a
    /// placement: the walk it asked for in its last update would take it back onto the board.
    void DropIntoTheAbyss(EnemyBase& rival) {
        const glm::vec3 at = rival.rbd->position();
        rival.rbd->MovePosition({at.x, Ground().startY - 13.0f, at.z});
    }

  private:
    std::unique_ptr<TestFolder> data_;
};
}  // namespace

TEST_F(LevelFileScenario, ALevelWithoutRivalsInItsFileStillHasOneToBeat) {
    for (const char* file :
         {R"({"size": 3, "enemy": 0, "timeCountDown": 5})", R"({"size": 3, "timeCountDown": 5})"}) {
        SCOPED_TRACE(file);
        LaunchLevel2(file);
        ASSERT_EQ(Rivals().size(), 1u);
        EXPECT_TRUE(log.ContainsPart("enemy 0 is below 1"));
        Press();
        HoldStill();
        RunFor(1.0f);
        EnemyBase& rival = *Rivals()[0];
        DropIntoTheAbyss(rival);
        ASSERT_TRUE(RunUntil([&] { return rival.isDead; }, 1.0f));
        EXPECT_TRUE(RunUntil([&] { return Game().state == GameState::WIN; }, 2.0f)) << "the level is won";
        Release();
    }
}

TEST_F(LevelFileScenario, AHugeBoardWithAThousandRivalsIsCutToTheLargestThatPlays) {
    LaunchLevel2(
        R"({"size": 50, "enemy": 1000, "timeCountDown": 2147483647, "SoOHienThi": 10, "SoODung": 5})");
    EXPECT_EQ(Ground().W, LevelData::kMaxSize);
    EXPECT_EQ(Tiles().size(), size_t(LevelData::kMaxSize * LevelData::kMaxSize));
    EXPECT_EQ(Rivals().size(), size_t(LevelData::kMaxEnemy));
    EXPECT_EQ(Game().timeCountDown, float(LevelData::kMaxCountDown));
    // Into the first countdown, which counts down from the longest a round may take.
    Press();
    HoldStill();
    ASSERT_TRUE(RunUntil([&] { return TargetOnFrame(); }, 8.0f));
    EXPECT_EQ(Game().state, GameState::COUNTDOWN);
    EXPECT_EQ(Game().timeCurrentCountDownValue(), LevelData::kMaxCountDown);
    Release();
}
