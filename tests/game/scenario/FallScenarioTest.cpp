// Falls into the death zone at the sink: the player's loss, a rival's death and the win it
// brings, and the lose screen's retry.
#include "ScenarioFixture.h"
#include "game/screens/UiController.h"

using namespace scenario;

namespace {
constexpr float kSlack = 2.0f * kFrame + 1e-4f;

class FallScenario : public ScenarioTest {
  protected:
    bool Shown(const tf::GameObject* panel) const { return panel && panel->activeInHierarchy(); }
    bool LoseShown() const { return Shown(refs.ui->LosePanel); }
    bool WinShown() const { return Shown(refs.ui->WinPanel); }

    /// Taps to play and waits for the round's target to be revealed.
    void PlayToTheReveal() {
        Press();
        HoldStill();
        ASSERT_TRUE(RunUntil([&] { return TargetOnFrame(); }, 8.0f));
    }

    /// Throws the rival off its target tile a second before the sink: the player stands beside
    /// it, waits for the last number and runs through it; the rival is still a ragdoll on a wrong
    /// tile (or off the board) when the wrong tiles go down. The player then steers onto the
    /// rival's (safe) tile, or back onto the wrong tile it ran from.
    void KnockRivalOffBeforeTheSink(EnemyBase& rival, bool backToApproach) {
        const KnockPlan plan = PlanKnockOff(rival);
        ASSERT_NE(plan.rivalTile, nullptr);
        ASSERT_NE(plan.approach, nullptr) << "no wrong tile beside the rival's tile to run from";
        ASSERT_TRUE(ReachTile(*plan.approach));
        ASSERT_TRUE(RunUntil([&] { return Game().timeCurrentCountDownValue() == 1; }, 6.0f));
        SteerInto(rival);
        ASSERT_TRUE(RunUntil([&] { return rival.isKnocked(); }, 1.0f));
        ASSERT_EQ(Game().state, GameState::COUNTDOWN);
        SteerOnto(backToApproach ? *plan.approach : *plan.rivalTile);
    }
};
}  // namespace

TEST_F(FallScenario, StandingOnAWrongTileAtTheSinkLoses) {
    Launch(2, 7);
    // The pacing of the first levels wants two level starts between interstitials; this is the second.
    MasterAdsController::countGame = 2;
    PlayToTheReveal();
    CubeObject* wrong = Nearest(WrongTiles(), Player().transform().position());
    ASSERT_NE(wrong, nullptr);
    ASSERT_TRUE(ReachTile(*wrong));

    ASSERT_TRUE(RunUntil([&] { return Game().state == GameState::RESET; }, 7.0f));
    ASSERT_EQ(network->interstitialsShown(), 0);
    ASSERT_TRUE(RunUntil([&] { return Game().state != GameState::RESET; }, 4.0f));
    const float lost = Now();
    ASSERT_EQ(Game().state, GameState::LOSE);
    CharacterMovement& player = Player();
    EXPECT_TRUE(player.dead());
    EXPECT_LT(player.transform().position().y, Ground().startY - 5.0f);
    EXPECT_TRUE(player.ragdollSwitch->ragdoll->activeSelf());
    EXPECT_FALSE(player.animator->gameObject().activeSelf());
    EXPECT_TRUE(log.Contains("LOSE"));
    EXPECT_EQ(network->interstitialsShown(), 1) << "the interstitial is asked for in the frame of the loss";
    EXPECT_FALSE(LoseShown());

    ASSERT_TRUE(RunUntil([&] { return LoseShown(); }, 2.0f));
    EXPECT_GE(Now() - lost, 1.0f - 1e-4f);
    EXPECT_LE(Now() - lost, 1.0f + kSlack);
    EXPECT_FALSE(WinShown());
    EXPECT_EQ(Game().state, GameState::LOSE);
    EXPECT_FALSE(Rivals().at(0)->isDead);
}

TEST_F(FallScenario, LastRivalsDeathWinsThenTheAdThenTheWinScreen) {
    Launch(2, 7);
    MasterAdsController::countGame = 2;
    PlayToTheReveal();
    ASSERT_EQ(Rivals().size(), 1u);
    EnemyBase& rival = *Rivals()[0];
    KnockRivalOffBeforeTheSink(rival, false);

    ASSERT_TRUE(RunUntil([&] { return rival.isDead; }, 5.0f));
    const float died = Now();
    EXPECT_TRUE(log.Contains("Dead"));
    EXPECT_TRUE(rival.ragdollSwitch->ragdoll->activeSelf());
    ASSERT_NE(Game().state, GameState::LOSE);
    EXPECT_FALSE(Player().dead());

    ASSERT_TRUE(RunUntil([&] { return Game().state == GameState::WIN; }, 2.0f));
    const float won = Now();
    EXPECT_GE(won - died, 1.0f - 1e-4f);
    EXPECT_LE(won - died, 1.0f + kSlack);
    EXPECT_TRUE(log.Contains("WIN"));
    EXPECT_EQ(network->interstitialsShown(), 0);

    ASSERT_TRUE(RunUntil([&] { return network->interstitialsShown() == 1; }, 2.0f));
    EXPECT_GE(Now() - won, 1.0f - 1e-4f);
    EXPECT_LE(Now() - won, 1.0f + kSlack);
    EXPECT_FALSE(WinShown());

    ASSERT_TRUE(RunUntil([&] { return WinShown(); }, 3.0f));
    EXPECT_GE(Now() - won, 3.0f - 1e-4f);
    EXPECT_LE(Now() - won, 3.0f + kSlack);

    // Once won, a fall into the death zone ragdolls the player but loses nothing. Play is over and
    // the joystick no longer moves the character, so it is put under the board to drop.
    const glm::vec3 spawn = Player().spawnPosition();
    Player().rb->SetPosition({spawn.x, Ground().startY - 7.0f, spawn.z});
    ASSERT_TRUE(RunUntil([&] { return Player().dead(); }, 3.0f));
    EXPECT_TRUE(Player().ragdollSwitch->ragdoll->activeSelf());
    RunFor(2.0f);
    EXPECT_EQ(Game().state, GameState::WIN);
    EXPECT_FALSE(LoseShown());
    EXPECT_TRUE(WinShown());
    EXPECT_FALSE(log.Contains("LOSE"));
    EXPECT_EQ(network->interstitialsShown(), 1);
}

TEST_F(FallScenario, RetryAfterALossSetsTheLevelUpAgainAndDropsPendingScreens) {
    Launch(2, 8);
    const int size = Ground().W;
    const int enemies = Ground().level.enemy;
    ASSERT_EQ(enemies, 1);
    CharacterMovement* player = &Player();
    const glm::vec3 spawn = Game().spawnCharacterPos->position();
    PlayToTheReveal();
    EnemyBase& rival = *Rivals()[0];
    // Both fall at the sink: the rival thrown onto a wrong tile, the player back on the one it ran
    // from. The rival lands in the death zone just after the player, so when the lose screen opens
    // the win its death asked for is still a second away.
    KnockRivalOffBeforeTheSink(rival, true);
    ASSERT_TRUE(RunUntil([&] { return Game().state == GameState::LOSE; }, 5.0f));
    const float lost = Now();
    float rivalDied = -1.0f;
    ASSERT_TRUE(RunUntil(
        [&] {
            if (rivalDied < 0.0f && rival.isDead) rivalDied = Now();
            return LoseShown() && rivalDied >= 0.0f;
        },
        3.0f));
    ASSERT_GT(rivalDied, lost) << "the rival has to die after the loss for its win to be pending";
    ASSERT_GT(rivalDied + 1.0f, Now() + 2.0f * kFrame)
        << "the rival's win must still be pending at the retry";

    const std::vector<tf::Handle<CubeObject>> oldTiles = Ground().cubeObjects;
    tf::Handle<EnemyBase> oldRival(&rival);
    tf::Transform* retry = refs.ui->LosePanel->transform().Find("Retry");
    ASSERT_NE(retry, nullptr);
    Click(ScreenCentre(retry->gameObject()));
    Frame();

    EXPECT_EQ(Game().state, GameState::WAIT);
    EXPECT_FALSE(Game().canOpenUI);
    EXPECT_FALSE(LoseShown());
    EXPECT_EQ(Ground().W, size);
    ASSERT_EQ(static_cast<int>(Tiles().size()), size * size);
    for (const CubeObject* t : Tiles())
        for (const auto& old : oldTiles)
            EXPECT_NE(old.get(), t);
    for (const auto& old : oldTiles)
        EXPECT_FALSE(old) << "the old board is destroyed";
    EXPECT_FALSE(oldRival);
    ASSERT_EQ(static_cast<int>(Rivals().size()), enemies);
    EXPECT_FALSE(Rivals()[0]->isDead);
    // The same character, alive again, dropping in at the spawn.
    ASSERT_EQ(&Player(), player);
    EXPECT_FALSE(player->dead());
    EXPECT_FALSE(player->ragdollSwitch->ragdoll->activeSelf());
    EXPECT_TRUE(player->animator->gameObject().activeSelf());
    EXPECT_LT(FlatDistance(player->transform().position(), spawn), 0.05f);
    EXPECT_GT(player->transform().position().y, Ground().startY + 3.0f);

    // Neither the rival's pending win nor any screen comes through into the new attempt.
    RunFor(5.0f);
    EXPECT_EQ(Game().state, GameState::WAIT);
    EXPECT_FALSE(WinShown());
    EXPECT_FALSE(LoseShown());
    EXPECT_FALSE(log.Contains("WIN"));
    EXPECT_FALSE(player->dead());
    EXPECT_NEAR(player->transform().position().y, Ground().startY + 0.4f, 0.2f) << "standing on the board";
}

TEST_F(FallScenario, AFallBeforeTheTapLosesNothing) {
    Launch(2, 7);
    MasterAdsController::countGame = 2;
    RunFor(1.5f);
    ASSERT_EQ(Game().state, GameState::WAIT);
    // Before the tap the joystick cannot move the player, so it is put under the board to drop.
    const glm::vec3 spawn = Player().spawnPosition();
    Player().rb->SetPosition({spawn.x, Ground().startY - 7.0f, spawn.z});
    ASSERT_TRUE(RunUntil([&] { return Player().dead(); }, 3.0f));
    EXPECT_TRUE(Player().ragdollSwitch->ragdoll->activeSelf());
    RunFor(2.0f);
    EXPECT_EQ(Game().state, GameState::WAIT);
    EXPECT_FALSE(log.Contains("LOSE"));
    EXPECT_FALSE(LoseShown());
    EXPECT_EQ(network->interstitialsShown(), 0);
}

TEST_F(FallScenario, ARetryCountsItsRoundsFromTheFirstAgain) {
    // A 4 x 4 board, where the second round already shows fewer pictures than the first.
    Launch(9, 7);
    PlayToTheReveal();
    ASSERT_EQ(GameManager::countingTurn, 1);
    const int shownInTheFirstRound = TilesShowingPictures();
    CubeObject* wrong = Nearest(WrongTiles(), Player().transform().position());
    ASSERT_NE(wrong, nullptr);
    ASSERT_TRUE(ReachTile(*wrong));
    ASSERT_TRUE(RunUntil([&] { return LoseShown(); }, 12.0f));
    Release();
    tf::Transform* retry = refs.ui->LosePanel->transform().Find("Retry");
    ASSERT_NE(retry, nullptr);
    Click(ScreenCentre(retry->gameObject()));
    Frame();
    ASSERT_EQ(Game().state, GameState::WAIT);
    RunFor(1.5f);

    // The retry's first round is a first round again: counted as one, with as many pictures shown.
    PlayToTheReveal();
    EXPECT_EQ(GameManager::countingTurn, 1);
    EXPECT_EQ(TilesShowingPictures(), shownInTheFirstRound);
}
