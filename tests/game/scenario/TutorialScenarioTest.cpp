// The tutorial level: no rounds, the level is won by touching the target tile after the tap.
#include "ScenarioFixture.h"
#include "engine/physics/Collider.h"
#include "game/screens/UiController.h"

using namespace scenario;

namespace {
class TutorialScenario : public ScenarioTest {
  protected:
    /// Watches the player's contacts with `tile`'s colliders: how many, and the state at the first.
    void WatchTouches(const CubeObject& tile) {
        touches = 0;
        firstTouch = -1.0f;
        auto& probe = Player().gameObject().AddComponent<ContactProbe>();
        tf::Handle<const CubeObject> watched(&tile);
        probe.onTrigger = [this, watched](tf::Collider& other) {
            if (!other.gameObject().CompareTag("Block") ||
                other.GetComponentInParent<CubeObject>() != watched.get())
                return;
            if (touches++ == 0) {
                firstTouch = Now();
                stateAtFirstTouch = Game().state;
            }
        };
    }
    int touches = 0;
    float firstTouch = -1.0f;
    GameState stateAtFirstTouch = GameState::WAIT;
};
}  // namespace

TEST_F(TutorialScenario, TouchingTheTargetTileAfterTheTapWinsAtOnce) {
    Launch(1, 7);
    // Pacing would allow an interstitial; the tutorial's win asks for none.
    MasterAdsController::countGame = 5;
    Press();
    HoldStill();
    Frame();
    ASSERT_EQ(Game().state, GameState::FREE);
    ASSERT_EQ(TargetTiles().size(), 1u);
    CubeObject& target = *TargetTiles()[0];
    EXPECT_TRUE(TargetOnFrame());
    ASSERT_NE(TileUnder(Player().transform().position()), &target) << "the player starts off the target tile";

    // No round ever starts on the tutorial, however long the player stands.
    RunFor(7.0f);
    EXPECT_EQ(Game().state, GameState::FREE);
    EXPECT_EQ(GameManager::countingTurn, 0);
    EXPECT_FALSE(Player().dead());

    WatchTouches(target);
    SteerOnto(target);
    ASSERT_TRUE(RunUntil([&] { return touches > 0; }, 4.0f));
    if (Game().state != GameState::WIN) Frame();
    EXPECT_EQ(Game().state, GameState::WIN) << "won " << Now() - firstTouch << " s after the touch";
    EXPECT_TRUE(log.Contains("Win luonnn level 1"));
    // The tutorial ends with every other tile dropping away.
    for (const CubeObject* t : Tiles())
        EXPECT_EQ(t->isMovingDown(), t != &target) << t->gameObject().name();

    RunFor(1.5f);
    EXPECT_EQ(Game().state, GameState::WIN);
    EXPECT_EQ(network->interstitialsShown(), 0);
    EXPECT_FALSE(Player().dead());
}

// Before the tap the joystick cannot move the player (its press is the tap), so the touch comes
// from the drop at the spawn: a first run finds where the tutorial's target tile stands, the
// second puts the spawn point over it and lays the tutorial's pictures out (as the tap does)
// while the player is still in the air.
TEST_F(TutorialScenario, LandingOnTheTargetTileBeforeTheTapDoesNotWin) {
    Launch(1, 7);
    Press();
    Frame();
    ASSERT_EQ(TargetTiles().size(), 1u);
    const glm::vec3 where = TargetTiles()[0]->transform().position();
    const std::vector<CubeObject*> tiles = Tiles();
    const auto at = std::find(tiles.begin(), tiles.end(), TargetTiles()[0]);
    const size_t index = static_cast<size_t>(at - tiles.begin());
    const glm::vec3 usualSpawn = Game().spawnCharacterPos->position();
    Shutdown();

    Build(1, 7);
    Game().spawnCharacterPos->SetPosition({where.x, usualSpawn.y, where.z});
    Frame();
    ASSERT_EQ(Game().state, GameState::WAIT);
    Ground().SetTextures();
    CubeObject& target = *Tiles().at(index);
    ASSERT_EQ(target.id, Ground().idTarget);
    WatchTouches(target);

    RunFor(2.0f);
    ASSERT_GT(touches, 0) << "the player lands on the target tile";
    EXPECT_EQ(stateAtFirstTouch, GameState::WAIT);
    EXPECT_EQ(Game().state, GameState::WAIT);
    EXPECT_FALSE(log.Contains("Win luonnn level 1"));
    EXPECT_EQ(TileUnder(Player().transform().position()), &target);
    EXPECT_NEAR(Player().transform().position().y, Ground().startY + 0.4f, 0.2f);

    // After the tap, standing on in the same contact still wins nothing; stepping off and back on does.
    Press();
    HoldStill();
    RunFor(0.5f);
    EXPECT_EQ(Game().state, GameState::FREE);
    CubeObject* beside = Nearest(WrongTiles(), target.transform().position());
    ASSERT_NE(beside, nullptr);
    ASSERT_TRUE(ReachTile(*beside));
    const int before = touches;
    SteerOnto(target);
    ASSERT_TRUE(RunUntil([&] { return touches > before; }, 4.0f));
    if (Game().state != GameState::WIN) Frame();
    EXPECT_EQ(Game().state, GameState::WIN);
    EXPECT_TRUE(log.Contains("Win luonnn level 1"));
}

TEST_F(TutorialScenario, ATouchOfTheTargetTileAfterTheWinWinsNothingMore) {
    Launch(1, 7);
    Press();
    HoldStill();
    Frame();
    ASSERT_EQ(TargetTiles().size(), 1u);
    CubeObject& target = *TargetTiles()[0];
    WatchTouches(target);
    SteerOnto(target);
    ASSERT_TRUE(RunUntil([&] { return Game().state == GameState::WIN; }, 5.0f));
    ASSERT_EQ(log.Count("WIN"), 1);

    // The player bounces on the winning tile: it lands on it again, and its touch asks for a win
    // once more; the level is already won, so nothing is played, sunk or scheduled a second time.
    const int before = touches;
    const int asked = log.Count("Win luonnn level 1");
    Player().rb->SetPosition(target.transform().position() + glm::vec3(0.0f, 2.0f, 0.0f));
    ASSERT_TRUE(RunUntil([&] { return touches > before; }, 3.0f));
    Frame();
    ASSERT_GT(log.Count("Win luonnn level 1"), asked) << "the new touch asked for a win";
    RunFor(3.5f);
    EXPECT_EQ(log.Count("WIN"), 1);
    EXPECT_EQ(Game().state, GameState::WIN);
    EXPECT_TRUE(refs.ui->WinPanel->activeInHierarchy());
}

// Only the tutorial reads a touch of a tile; elsewhere the tiles' top sensors stay off, so the
// physics spends nothing on them while every character stands in one.
TEST_F(TutorialScenario, OnlyTheTutorialsTilesSenseATouch) {
    struct Case {
        int level;
        bool senses;
    };
    for (const Case c : {Case{1, true}, Case{5, false}, Case{100, false}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        Launch(c.level, 7);
        Press();
        HoldStill();
        Frame();
        // The player steps from the tile it landed on onto the next one.
        std::vector<CubeObject*> others = Tiles();
        std::erase(others, TileUnder(Player().transform().position()));
        CubeObject* tile = Nearest(others, Player().transform().position());
        ASSERT_NE(tile, nullptr);
        WatchTouches(*tile);
        ASSERT_TRUE(ReachTile(*tile));
        RunFor(0.5f);
        EXPECT_EQ(touches > 0, c.senses) << touches << " touches";
        Shutdown();
    }
}
