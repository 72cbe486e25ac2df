// One round of level 2 on the round loop's own timers, with the real board, rivals and physics.
#include <string>

#include "ScenarioFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Text.h"
#include "game/feedback/SoundManager.h"
#include "game/screens/UiController.h"

using namespace scenario;

namespace {
class RoundLoopScenario : public ScenarioTest {
  protected:
    bool CountdownShown() const { return refs.ui->countDownText->gameObject().activeInHierarchy(); }
    std::string CountdownText() const { return refs.ui->countDownText->text; }
    bool ClockSounding() const { return refs.sound->clockSound->isPlaying(); }
    bool AnyTileRising() const {
        for (const CubeObject* t : Tiles())
            if (t->isMovingUp()) return true;
        return false;
    }
};

// A step of the round loop comes at a time, or a frame or two after it (frames are 1/60 s and the
// loop's tests are strict: "more than 5 seconds").
constexpr float kSlack = 2.0f * kFrame + 1e-4f;
}  // namespace

TEST_F(RoundLoopScenario, Level2RoundRunsOnTheTimersFromTheTap) {
    Launch(2, 7);
    RaiseRecorder newSteps;
    newSteps.scene = scene.get();
    GameMaster::OnNotifyEnemyNewStep.Subscribe(&newSteps, &RaiseRecorder::Heard);
    // The level's own countdown replaces the default at the board build (5 on level 2).
    const int count = Ground().level.timeCountDown;
    ASSERT_EQ(count, static_cast<int>(Game().timeCountDown));
    ASSERT_GE(count, 1);

    // Until the joystick is pressed nothing starts, however long the wait.
    RunFor(7.0f);
    EXPECT_EQ(Game().state, GameState::WAIT);
    EXPECT_EQ(GameManager::countingTurn, 0);
    EXPECT_EQ(TilesShowingPictures(), 0);

    Press();
    Frame();
    ASSERT_EQ(Game().state, GameState::FREE);
    const float tap = Now();
    HoldStill();

    ASSERT_TRUE(RunUntil([&] { return Game().state == GameState::COUNTDOWN; }, 7.0f));
    const float countdown = Now();
    EXPECT_GT(countdown - tap, 5.0f);
    EXPECT_LE(countdown - tap, 5.0f + kSlack);
    EXPECT_EQ(GameManager::countingTurn, 1);
    EXPECT_EQ(TilesShowingPictures(), Ground().level.SoOHienThi);
    EXPECT_FALSE(TargetOnFrame());
    EXPECT_FALSE(CountdownShown());

    // A second later: the target on the frame, the first number and a tick.
    ASSERT_TRUE(RunUntil([&] { return TargetOnFrame(); }, 2.0f));
    const float reveal = Now();
    EXPECT_NEAR(reveal - countdown, 1.0f, kSlack);
    EXPECT_TRUE(CountdownShown());
    EXPECT_EQ(CountdownText(), std::to_string(count));
    EXPECT_TRUE(ClockSounding());
    ASSERT_FALSE(TargetTiles().empty());

    // The player waits out the sink on a target tile the rival is not heading for.
    EnemyBase* rival = Rivals().at(0);
    CubeObject* safe = Farthest(TargetTiles(), rival->goal());
    ASSERT_NE(safe, nullptr);
    SteerOnto(*safe);

    float last = reveal;
    for (int n = count - 1; n >= 1; --n) {
        ASSERT_TRUE(RunUntil([&] { return CountdownText() == std::to_string(n); }, 1.5f)) << "number " << n;
        EXPECT_GT(Now() - last, 1.0f) << "number " << n;
        EXPECT_LE(Now() - last, 1.0f + kSlack) << "number " << n;
        EXPECT_TRUE(CountdownShown()) << "number " << n;
        EXPECT_TRUE(ClockSounding()) << "number " << n;
        EXPECT_EQ(Game().state, GameState::COUNTDOWN);
        last = Now();
    }

    // 0: the number goes, the wrong tiles sink, the target tiles stay.
    ASSERT_TRUE(RunUntil([&] { return Game().state == GameState::RESET; }, 1.5f));
    const float sink = Now();
    EXPECT_GT(sink - last, 1.0f);
    EXPECT_LE(sink - last, 1.0f + kSlack);
    EXPECT_FALSE(CountdownShown());
    EXPECT_TRUE(ClockSounding());  // the end-of-clock sound
    ASSERT_FALSE(WrongTiles().empty());
    for (const CubeObject* t : WrongTiles())
        EXPECT_TRUE(t->isMovingDown()) << t->gameObject().name();
    for (const CubeObject* t : TargetTiles())
        EXPECT_FALSE(t->isMovingDown());
    const std::vector<CubeObject*> sunk = WrongTiles();

    // The sunken tiles stay down for just over 3 seconds, then everything rises.
    ASSERT_TRUE(RunUntil([&] { return AnyTileRising() || !TargetOnFrame(); }, 4.0f));
    const float rise = Now();
    EXPECT_GT(rise - sink, 3.0f);
    EXPECT_LE(rise - sink, 3.0f + kSlack);
    EXPECT_FALSE(TargetOnFrame());
    EXPECT_EQ(TilesShowingPictures(), 0);
    for (const CubeObject* t : sunk)
        EXPECT_TRUE(t->gameObject().activeSelf());
    ASSERT_TRUE(RunUntil([&] { return Game().state == GameState::FREE; }, kSlack));
    const size_t stepsBefore = newSteps.times.size();

    // The last tile back starts the next pause; the rivals get their new step 1.3 s after the rise.
    ASSERT_TRUE(RunUntil([&] { return !AnyTileRising(); }, 2.0f));
    const float back = Now();
    for (const CubeObject* t : sunk)
        EXPECT_NEAR(t->transform().localPosition().y, t->restPosition().y, 1e-4f) << t->gameObject().name();
    ASSERT_TRUE(RunUntil([&] { return newSteps.times.size() > stepsBefore; }, 2.0f));
    EXPECT_NEAR(newSteps.times.back() - rise, 1.3f, kSlack);

    ASSERT_TRUE(RunUntil([&] { return Game().state == GameState::COUNTDOWN; }, 7.0f));
    EXPECT_GT(Now() - back, 5.0f);
    EXPECT_LE(Now() - back, 5.0f + kSlack);
    EXPECT_EQ(GameManager::countingTurn, 2);
    // The rise and its follow-up ran once in the round.
    EXPECT_EQ(newSteps.times.size(), stepsBefore + 1);
    EXPECT_FALSE(Player().dead());
}
