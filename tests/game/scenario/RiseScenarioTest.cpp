// A level that ends while the sunken tiles rise: the tiles coming back must not start play again.
#include "ScenarioFixture.h"
#include "game/screens/UiController.h"

using namespace scenario;

namespace {
class RiseScenario : public ScenarioTest {
  protected:
    bool Shown(const tf::GameObject* panel) const { return panel && panel->activeInHierarchy(); }
    bool LoseShown() const { return Shown(refs.ui->LosePanel); }
    bool WinShown() const { return Shown(refs.ui->WinPanel); }
    bool AnyTileRising() const {
        for (const CubeObject* t : Tiles())
            if (t->isMovingUp()) return true;
        return false;
    }
    /// Puts a body into the death zone below the board, under where it is.
    void DropIntoTheAbyss(tf::RigidBody& body) {
        const glm::vec3 at = body.position();
        body.SetPosition({at.x, Ground().startY - 13.0f, at.z});
    }

    /// Level 2 from the tap to the sink, the player waiting on a target tile the rival is not
    /// heading for; returns the time of the sink.
    float PlayToTheSink() {
        Press();
        HoldStill();
        EXPECT_TRUE(RunUntil([&] { return TargetOnFrame(); }, 8.0f));
        EnemyBase& rival = *Rivals().at(0);
        CubeObject* safe = Farthest(TargetTiles(), rival.goal());
        EXPECT_NE(safe, nullptr);
        if (safe) {
            EXPECT_TRUE(ReachTile(*safe));
        }
        EXPECT_TRUE(RunUntil([&] { return Game().state == GameState::RESET; }, 7.0f));
        EXPECT_FALSE(Player().dead());
        return Now();
    }
};
}  // namespace

TEST_F(RiseScenario, AWinWhileTheTilesRiseStaysAWin) {
    Launch(2, 7);
    ASSERT_EQ(Rivals().size(), 1u);
    EnemyBase& rival = *Rivals()[0];
    const float sink = PlayToTheSink();
    ASSERT_FALSE(HasFailure());

    // The rival falls a little before the rise, so its win comes while the tiles are on their way up.
    ASSERT_TRUE(RunUntil([&] { return Now() > sink + Game().timeDelayReset - 0.7f; }, 4.0f));
    DropIntoTheAbyss(*rival.rbd);
    ASSERT_TRUE(RunUntil([&] { return rival.isDead; }, 0.5f));
    ASSERT_TRUE(RunUntil([&] { return Game().state == GameState::WIN; }, 1.5f));
    ASSERT_TRUE(AnyTileRising()) << "the win must come while the tiles rise";

    // The thumb still pushes the joystick towards the far side of the board.
    const glm::vec3 wonAt = Player().transform().position();
    SteerOnto(*Farthest(Tiles(), wonAt));
    ASSERT_TRUE(RunUntil([&] { return !AnyTileRising(); }, 2.0f));
    EXPECT_EQ(Game().state, GameState::WIN) << "the last tile back must not start play again";

    ASSERT_TRUE(RunUntil([&] { return WinShown(); }, 3.5f));
    EXPECT_EQ(Game().state, GameState::WIN);
    EXPECT_LT(FlatDistance(Player().transform().position(), wonAt), 0.2f) << "the winner stands still";

    // Once won, a fall loses nothing and the lose screen stays shut.
    Release();
    DropIntoTheAbyss(*Player().rb);
    ASSERT_TRUE(RunUntil([&] { return Player().dead(); }, 1.0f));
    RunFor(2.0f);
    EXPECT_EQ(Game().state, GameState::WIN);
    EXPECT_TRUE(WinShown());
    EXPECT_FALSE(LoseShown());
    EXPECT_FALSE(log.Contains("LOSE"));
}

TEST_F(RiseScenario, ALossWhileTheTilesRiseStaysALoss) {
    Launch(2, 7);
    const float sink = PlayToTheSink();
    ASSERT_FALSE(HasFailure());

    ASSERT_TRUE(RunUntil([&] { return AnyTileRising(); }, Game().timeDelayReset + 1.0f));
    EXPECT_GT(Now() - sink, Game().timeDelayReset);
    Release();
    DropIntoTheAbyss(*Player().rb);
    ASSERT_TRUE(RunUntil([&] { return Game().state == GameState::LOSE; }, 0.5f));
    ASSERT_TRUE(AnyTileRising()) << "the loss must come while the tiles rise";

    // From the loss until well after the lose screen opened, the level stays lost.
    int framesNotLost = 0;
    ASSERT_TRUE(RunUntil(
        [&] {
            framesNotLost += Game().state != GameState::LOSE;
            return LoseShown();
        },
        2.0f));
    RunFor(6.0f);  // longer than the pause before a next countdown
    EXPECT_EQ(framesNotLost, 0) << "the tiles coming back set play going again after the loss";
    EXPECT_EQ(Game().state, GameState::LOSE);
    EXPECT_EQ(GameManager::countingTurn, 1) << "no new round after the loss";
    EXPECT_TRUE(LoseShown());
    EXPECT_FALSE(WinShown());
}
