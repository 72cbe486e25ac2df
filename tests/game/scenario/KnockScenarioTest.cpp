// Running into a rival with the joystick deflected, on the real board.
#include "ScenarioFixture.h"

using namespace scenario;

namespace {
class KnockScenario : public ScenarioTest {};
}  // namespace

TEST_F(KnockScenario, RunningIntoARivalKnocksItOverForTwoSeconds) {
    Launch(2, 7);
    Press();
    ASSERT_EQ(Game().state, GameState::WAIT);
    EnemyBase& rival = *Rivals().at(0);
    // Chase the wandering rival at full deflection during the first pause.
    SteerInto(rival);
    ASSERT_TRUE(RunUntil([&] { return rival.isKnocked(); }, 4.0f));
    const float knocked = Now();
    ASSERT_EQ(Game().state, GameState::FREE);
    EXPECT_TRUE(log.Contains("??"));
    EXPECT_EQ(Vibrator::count, 1);
    Release();

    // Down as a ragdoll for two seconds...
    while (Now() - knocked < 2.0f - kFrame * 0.5f) {
        ASSERT_TRUE(rival.isKnocked()) << "at " << Now() - knocked << " s";
        ASSERT_TRUE(rival.ragdollSwitch->ragdoll->activeSelf()) << "at " << Now() - knocked << " s";
        ASSERT_FALSE(rival.ragdollSwitch->model->activeSelf()) << "at " << Now() - knocked << " s";
        Frame();
    }
    ASSERT_FALSE(rival.isDead) << "the knock threw the rival off the board; the recovery cannot be seen";

    // ...then up again.
    ASSERT_TRUE(RunUntil([&] { return !rival.isKnocked(); }, 3.0f * kFrame));
    EXPECT_NEAR(Now() - knocked, 2.0f, 2.0f * kFrame + 1e-4f);
    EXPECT_TRUE(rival.ragdollSwitch->model->activeSelf());
    EXPECT_FALSE(rival.ragdollSwitch->ragdoll->activeSelf());
    EXPECT_FALSE(rival.isDead);
    EXPECT_EQ(Vibrator::count, 1);
    EXPECT_LT(glm::length(Flat(rival.rbd->velocity())), 1e-3f) << "it gets up standing, not sliding";
}
