// Past the last level the game goes on with random earlier ones: the level drawn is the one on the
// board, on the menu, on the result screens, in a retry and in the level-start events.
#include <cstdio>
#include <string>

#include "ScenarioFixture.h"
#include "engine/ui/Text.h"
#include "game/screens/LosePanel.h"
#include "game/screens/UiController.h"
#include "game/screens/WinPanel.h"
#include "game/services/AnalyticsManager.h"

using namespace scenario;

namespace {
class ReplayLevelScenario : public ScenarioTest {
  protected:
    bool Shown(const tf::GameObject* panel) const { return panel && panel->activeInHierarchy(); }
    static std::string Caption(int level) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%02d", level);
        return std::string("LEVEL ") + digits;
    }
    /// The last level-start event recorded, or "" when there is none.
    std::string LastLevelEvent() const {
        const std::string prefix = "Analytics: Level_0_";
        for (auto it = log.Lines().rbegin(); it != log.Lines().rend(); ++it)
            if (it->starts_with(prefix)) return it->substr(std::string("Analytics: ").size());
        return "";
    }
    /// The level the board was built from, and what the menu and the level-start event name,
    /// all agree with the saved level.
    void ExpectTheLevelAgrees(const std::string& when) {
        SCOPED_TRACE(when);
        const int level = Utils::pLevel();
        EXPECT_EQ(Ground().level.name, "Level_" + std::to_string(level)) << "the board";
        EXPECT_EQ(refs.ui->levelText->text, Caption(level)) << "the menu's caption";
        EXPECT_EQ(LastLevelEvent(), LevelEventName(level)) << "the level-start event";
    }
    void Tap(tf::GameObject& button) {
        Click(ScreenCentre(button));
        Frame();
    }
};
}  // namespace

TEST_F(ReplayLevelScenario, PastTheLastLevelTheDrawnLevelIsTheOnePlayedShownAndRetried) {
    // The last level was reached once already: every win now goes on with a random level.
    Launch(41, 7, [] { tf::PreferenceStore::Shared().SetInt(WinPanel::LastLevelMarker(), 1); });
    ExpectTheLevelAgrees("the first attempt");

    Press();
    HoldStill();
    Frame();
    ASSERT_EQ(Game().state, GameState::FREE);
    Release();
    Game().CheckWinGame();  // the last rival has fallen
    ASSERT_TRUE(RunUntil([&] { return Shown(refs.ui->WinPanel); }, 5.0f));
    WinPanel& win = *refs.ui->WinPanel->GetComponent<WinPanel>();
    EXPECT_EQ(win.textWinCongrats->text, Caption(41));
    RunFor(2.0f);  // the skin bar fills
    Tap(*win.nextBtn);
    ASSERT_TRUE(RunUntil([&] { return Game().state == GameState::WAIT && !Shown(refs.ui->WinPanel); }, 3.0f));

    const int drawn = Utils::pLevel();
    EXPECT_GE(drawn, WinPanel::kFirstReplayLevel);
    EXPECT_LT(drawn, Utils::ALL_LEVEL);
    ExpectTheLevelAgrees("after next");

    // A loss on it: the lose screen names it, and retry plays it again.
    Press();
    HoldStill();
    Frame();
    Release();
    const glm::vec3 at = Player().rb->position();
    Player().rb->SetPosition({at.x, Ground().startY - 13.0f, at.z});
    ASSERT_TRUE(RunUntil([&] { return Shown(refs.ui->LosePanel); }, 3.0f));
    const LosePanel& lose = *refs.ui->LosePanel->GetComponent<LosePanel>();
    EXPECT_EQ(lose.textLose->text, Caption(drawn));
    tf::Transform* retry = refs.ui->LosePanel->transform().Find("Retry");
    ASSERT_NE(retry, nullptr);
    RunFor(0.6f);  // the retry button bounces in
    Tap(retry->gameObject());
    ASSERT_EQ(Game().state, GameState::WAIT);
    EXPECT_EQ(Utils::pLevel(), drawn);
    ExpectTheLevelAgrees("after retry");
}
