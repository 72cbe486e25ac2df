// The rivals-left counter of the play HUD: the level's rivals at the start, one fewer at each
// rival's death, and only while the level is played.
#include <string>

#include "ScenarioFixture.h"
#include "engine/ui/Text.h"
#include "game/screens/RivalsCounter.h"
#include "game/screens/UiController.h"

using namespace scenario;

namespace {
class RivalsCounterScenario : public ScenarioTest {
  protected:
    RivalsCounter* Counter() const {
        const auto all = scene->FindAll<RivalsCounter>(true);
        return all.empty() ? nullptr : all.front();
    }
    bool CounterShown() const {
        const RivalsCounter* counter = Counter();
        return counter && counter->content && counter->content->activeInHierarchy();
    }
    std::string CounterText() const { return Counter()->countText->text; }
    /// A rival's fall ends: the death zone reports its contact. (A walking rival cannot be put
    /// under the board: its own steering moves it back within the physics step.)
    void RivalFalls(EnemyBase& rival) { rival.OnDeadAreaContact(*refs.deathZone); }
    /// The player is put into the death zone under the board.
    void PlayerFalls() {
        const glm::vec3 p = Player().rb->position();
        Player().rb->SetPosition({p.x, Ground().startY - 12.0f, p.z});
    }
    /// Taps to play on the joystick and keeps the finger still.
    void TapToPlay() {
        Press();
        HoldStill();
        Frame();
        ASSERT_EQ(Game().state, GameState::FREE);
    }
};
}  // namespace

TEST_F(RivalsCounterScenario, CountsTheLevelsRivalsAndDropsByOneAtEachDeath) {
    Launch(5, 7);
    ASSERT_NE(Counter(), nullptr) << "the play HUD has no rivals counter";
    const int rivals = Ground().level.enemy;
    ASSERT_EQ(rivals, 3);
    RunFor(0.5f);
    EXPECT_FALSE(CounterShown()) << "the menu shows no rivals counter";

    TapToPlay();
    EXPECT_TRUE(CounterShown());
    EXPECT_EQ(CounterText(), "3");
    // Each rival in turn falls, well before the first round could end.
    for (int dead = 1; dead <= rivals; ++dead) {
        EnemyBase& rival = *Rivals().at(static_cast<size_t>(dead - 1));
        const std::string before = std::to_string(rivals - dead + 1);
        RunFor(0.3f);
        EXPECT_EQ(CounterText(), before) << "before death " << dead;
        RivalFalls(rival);
        Frame();
        EXPECT_EQ(CounterText(), std::to_string(rivals - dead)) << "in the frame of death " << dead;
        RunFor(0.3f);
        EXPECT_EQ(CounterText(), std::to_string(rivals - dead)) << "one death, one fewer";
    }

    // The last death wins: the counter shows none left until the win screen opens over it.
    ASSERT_TRUE(RunUntil([&] { return Game().state == GameState::WIN; }, 2.0f));
    EXPECT_TRUE(CounterShown());
    EXPECT_EQ(CounterText(), "0");
    ASSERT_TRUE(RunUntil([&] { return refs.ui->WinPanel->activeInHierarchy(); }, 4.0f));
    EXPECT_FALSE(CounterShown()) << "the win screen shows no rivals counter";
}

TEST_F(RivalsCounterScenario, HiddenUnderTheLoseScreenAndFullAgainAfterTheRetry) {
    Launch(5, 7);
    ASSERT_NE(Counter(), nullptr) << "the play HUD has no rivals counter";
    TapToPlay();
    EnemyBase& rival = *Rivals().at(0);
    RivalFalls(rival);
    Frame();
    EXPECT_EQ(CounterText(), "2");

    PlayerFalls();
    ASSERT_TRUE(RunUntil([&] { return Game().state == GameState::LOSE; }, 3.0f));
    EXPECT_TRUE(CounterShown()) << "shown until the lose screen opens";
    ASSERT_TRUE(RunUntil([&] { return refs.ui->LosePanel->activeInHierarchy(); }, 2.0f));
    EXPECT_FALSE(CounterShown()) << "the lose screen shows no rivals counter";

    Release();
    tf::Transform* retry = refs.ui->LosePanel->transform().Find("Retry");
    ASSERT_NE(retry, nullptr);
    Click(ScreenCentre(retry->gameObject()));
    Frame();
    ASSERT_EQ(Game().state, GameState::WAIT);
    EXPECT_FALSE(CounterShown()) << "the menu shows no rivals counter";

    TapToPlay();
    EXPECT_TRUE(CounterShown());
    EXPECT_EQ(CounterText(), "3") << "the retry brings every rival back";
}
