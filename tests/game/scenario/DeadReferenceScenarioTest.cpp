// Objects that die while others still know them: the player and the tiles are held by handles,
// so whoever looks finds them gone instead of reading freed memory.
#include "ScenarioFixture.h"
#include "app/sim/PlayerBot.h"

using namespace scenario;

namespace {
class DeadReferenceScenario : public ScenarioTest {};
}  // namespace

TEST_F(DeadReferenceScenario, ADestroyedTileReadsEmptyAndTheBotPlaysRoundsAroundIt) {
    Launch(3, 5);
    scene->CreateObject("PlayerBot").AddComponent<PlayerBot>().Bind(refs);
    RunFor(1.0f);
    ASSERT_NE(Game().state, GameState::WAIT) << "the bot has tapped to play";
    const size_t tiles = Ground().cubeObjects.size();
    ASSERT_GT(tiles, 4u);
    const size_t gone = 0;  // a corner, away from where the player stands
    scene->Destroy(&Ground().cubeObjects[gone]->gameObject());
    Frame();

    EXPECT_FALSE(Ground().cubeObjects[gone]) << "the board's entry for the destroyed tile reads empty";
    EXPECT_EQ(Ground().cubeObjects.size(), tiles) << "the other tiles keep their places";
    // Rounds go by: every picture assignment, sink and rise, and each of the bot's searches for a
    // tile to run to, walk the whole board.
    const int before = GameManager::countingTurn;
    RunFor(12.0f);
    EXPECT_GT(GameManager::countingTurn, before) << "state " << static_cast<int>(Game().state);
    EXPECT_FALSE(Ground().cubeObjects[gone]);
}

TEST_F(DeadReferenceScenario, ADestroyedPlayerReadsEmptyAndTheMenuRunsOnWithoutIt) {
    Launch(2, 8);
    ASSERT_EQ(Game().state, GameState::WAIT);
    ASSERT_FALSE(Rivals().empty());
    RunFor(1.0f);
    scene->Destroy(&Player().gameObject());
    Frame();

    EXPECT_EQ(Game().mainCurrentCharacter, nullptr) << "the round loop's player reads empty";
    // While the menu waits the rivals walk round the player, the camera follows it and the tile
    // marker looks for the tile under it: each of them asks the round loop for the player.
    const glm::vec3 start = Rivals()[0]->transform().position();
    RunFor(3.0f);
    EXPECT_EQ(Game().state, GameState::WAIT);
    EXPECT_GT(glm::distance(Rivals()[0]->transform().position(), start), 0.1f) << "the rival wanders on";
}
