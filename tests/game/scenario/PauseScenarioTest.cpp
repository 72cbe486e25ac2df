// The pause in play: the game's time and its sound stop where they are, a countdown holds its
// number and goes on from it after Resume, and Home leaves the level for its menu without a loss
// or a win, nothing saved.
#include <string>

#include "PanelKit.h"
#include "engine/ui/Text.h"
#include "game/screens/BackKey.h"

using namespace scenario;

namespace {
class PauseScenario : public PanelScenario {
  protected:
    PausePanel& Pause() const { return *Panels().pause; }
    bool CountdownShown() const { return refs.ui->countDownText->gameObject().activeInHierarchy(); }
    std::string CountdownText() const { return refs.ui->countDownText->text; }
    /// Where every character is now.
    std::vector<glm::vec3> Positions() {
        std::vector<glm::vec3> at{Player().transform().position()};
        for (const EnemyBase* rival : Rivals())
            at.push_back(rival->transform().position());
        return at;
    }
    /// Plays on until the countdown shows a number, and half a second of it.
    void PlayIntoTheCountdown() {
        TapToPlay();
        ASSERT_TRUE(RunUntil([&] { return CountdownShown(); }, 8.0f));
        RunFor(0.5f);
    }
};
}  // namespace

TEST_F(PauseScenario, ThePauseHoldsTheGameItsSoundAndTheCountdownUntilResume) {
    Launch(2, 7);
    ASSERT_FALSE(Shown(&Panels().pauseButton->gameObject())) << "no pause on the menu";
    PlayIntoTheCountdown();
    ASSERT_FALSE(HasFailure());
    ASSERT_GT(Loudest(0.2f), 0.0f) << "the music and the clock sound in play";

    // The press pauses from the next frame on.
    Tap(Panels().pauseButton);
    ASSERT_TRUE(Pause().isPaused());
    const std::string number = CountdownText();
    const int value = Game().timeCurrentCountDownValue();
    const float time = Now();
    const std::vector<glm::vec3> at = Positions();
    EXPECT_TRUE(Shown(Pause().panel));
    EXPECT_FALSE(Shown(&Panels().pauseButton->gameObject()));
    EXPECT_EQ(scene->clock().timeScale(), 0.0f);
    EXPECT_TRUE(Mixer().paused());
    for (int i = 0; i < 180; ++i) {
        Frame();
        ASSERT_EQ(Loudest(1.0f / 60.0f), 0.0f) << "paused frame " << i;
    }
    EXPECT_FLOAT_EQ(Now(), time) << "the game's clock stands still";
    EXPECT_EQ(Game().state, GameState::COUNTDOWN);
    EXPECT_EQ(Game().timeCurrentCountDownValue(), value);
    EXPECT_EQ(CountdownText(), number);
    EXPECT_TRUE(CountdownShown());
    const std::vector<glm::vec3> still = Positions();
    ASSERT_EQ(still.size(), at.size());
    for (size_t i = 0; i < at.size(); ++i)
        EXPECT_LT(glm::distance(still[i], at[i]), 1e-4f) << "character " << i << " moved";

    // The toggles work on the pause panel too, and their clicks wait for no resume.
    Tap(Panels().pauseToggles[0]);
    EXPECT_FALSE(Utils::Sound());
    Tap(Panels().pauseToggles[0]);
    EXPECT_TRUE(Utils::Sound());
    EXPECT_EQ(Mixer().VoiceCount(), 2) << "the music and the clock's tick, no click held back";

    Tap(Panels().resume);
    EXPECT_FALSE(Pause().isPaused());
    EXPECT_FALSE(Shown(Pause().panel));
    EXPECT_EQ(scene->clock().timeScale(), 1.0f);
    EXPECT_FALSE(Mixer().paused());
    EXPECT_GT(Loudest(0.2f), 0.0f);
    // The number that was left half shown goes on for the rest of its second, not a whole one.
    const float resumed = Now();
    ASSERT_TRUE(RunUntil([&] { return Game().timeCurrentCountDownValue() == value - 1; }, 1.5f));
    EXPECT_LT(Now() - resumed, 0.75f);
    EXPECT_TRUE(Shown(&Panels().pauseButton->gameObject()));
}

TEST_F(PauseScenario, HomeLeavesAFallingPlayersLevelForItsMenuWithoutALossAndSavesNothing) {
    Launch(2, 7);
    const auto saved = Saved();
    const int level = Utils::pLevel();
    const int coins = Utils::Coin();
    PlayIntoTheCountdown();
    ASSERT_FALSE(HasFailure());

    // The player waits on a tile that sinks and is paused on the way down.
    CubeObject* wrong = Nearest(WrongTiles(), Player().transform().position());
    ASSERT_NE(wrong, nullptr);
    ASSERT_TRUE(ReachTile(*wrong));
    const float standing = Player().transform().position().y;
    ASSERT_TRUE(RunUntil([&] { return Player().transform().position().y < standing - 1.0f; }, 6.0f));
    ASSERT_NE(Game().state, GameState::LOSE);
    Release();
    PressBack();  // in play, Back is the pause button
    Frame();
    ASSERT_TRUE(Pause().isPaused());

    Tap(Panels().home);
    EXPECT_FALSE(Pause().isPaused());
    EXPECT_EQ(scene->clock().timeScale(), 1.0f);
    EXPECT_FALSE(Mixer().paused());
    EXPECT_EQ(Game().state, GameState::WAIT);
    EXPECT_TRUE(OnMenu());
    EXPECT_FALSE(InPlay());
    EXPECT_TRUE(Shown(refs.ui->touchToPlay));
    for (int i = 0; i < 300; ++i) {
        Frame();
        ASSERT_EQ(Game().state, GameState::WAIT) << "frame " << i << " after Home";
        ASSERT_FALSE(Shown(refs.ui->LosePanel));
        ASSERT_FALSE(Shown(refs.ui->WinPanel));
    }
    EXPECT_FALSE(log.Contains("LOSE"));
    EXPECT_FALSE(log.Contains("WIN"));
    EXPECT_EQ(Utils::pLevel(), level);
    EXPECT_EQ(Utils::Coin(), coins);
    EXPECT_EQ(Saved(), saved) << "nothing is saved as lost (no interstitial's stamp either)";
    EXPECT_NEAR(Player().transform().position().y, standing, 0.3f) << "the player stands on the board again";
}
