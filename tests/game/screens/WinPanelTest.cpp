/*
 * Drives the win screen and checks what a win writes to the save, what the panel shows and when
 * the player may leave. A test may seed the saved level, coins, skins or progress, then calls
 * OpenWin, lets the bar run with RunBar or StepSeconds, and reads both the Utils values and the
 * widgets. The order matters: coins are paid and the level moves on as the screen opens, the bar
 * fills afterwards, and NextLevel starts the timed step to the next level. A win adds 90 coins and
 * 20 points of progress, and 100 points complete a skin's bar.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <string>

#include "ResultScreenKit.h"

using screenstest::WinScreenTest;

namespace {
// Asks for the state in the hierarchy, so an object that is itself active still counts as hidden
// when a parent is switched off.
bool Shown(const tf::GameObject* o) {
    return o->activeInHierarchy();
}
}  // namespace

TEST_F(WinScreenTest, FirstWinPaysNinetyAdvancesTheLevelTheStripAndTheBar) {
    ASSERT_EQ(Utils::pLevel(), 1);
    // The absent key matters: with no target saved, the panel has to pick one itself, and the
    // checks below expect the first skin in its list.
    ASSERT_FALSE(tf::PreferenceStore::Shared().HasKey(Utils::NEXTSKINGET));
    OpenWin();

    EXPECT_EQ(Utils::Coin(), 90);
    EXPECT_EQ(Utils::pLevel(), 2);
    EXPECT_EQ(Utils::LevelProgress(), 2);
    EXPECT_EQ(Utils::Progress(), 20);
    EXPECT_EQ(game->state, GameState::WIN);
    EXPECT_EQ(w.panel->textWinCongrats->text, "LEVEL 01") << "the level just won";
    EXPECT_EQ(w.coins.coins->coin->text, "+90");
    EXPECT_EQ(Stored(Utils::NEXTSKINGET), "imposter");
    EXPECT_EQ(w.panel->filledMainImage->sprite, w.panel->skinNames[0].preview);
    EXPECT_EQ(w.panel->filledBackImage->sprite, w.panel->skinNames[0].preview);
    EXPECT_EQ(w.panel->filledMainImage->rectTransform()->sizeDelta(), glm::vec2(200, 220))
        << "the preview's own size";
    // The saved progress is already 20 here, but the label and the fill still show the state
    // before the win; they catch up only while the bar runs.
    EXPECT_EQ(w.panel->progressText->text, "00%");
    EXPECT_FLOAT_EQ(w.panel->filledMainImage->fillAmount, 0.0f);
    EXPECT_TRUE(Shown(w.panel->progressObject));
    EXPECT_TRUE(Shown(w.panel->nextBtn));
    EXPECT_TRUE(w.next->interactable);
    EXPECT_EQ(w.panel->coinHolder->anchoredPosition(), glm::vec2(0, -300));

    RunBar();
    EXPECT_NEAR(w.panel->filledMainImage->fillAmount, 0.2f, 1e-5f);
    EXPECT_EQ(w.panel->progressText->text, "20%");
    EXPECT_TRUE(Shown(&w.panel->progressText->gameObject()));
    EXPECT_FALSE(Shown(&w.newSkin->gameObject()));
    EXPECT_EQ(Utils::Progress(), 20);
}

TEST_F(WinScreenTest, TheFifthWinOfACycleHoldsNextUntilTheBarIsFullThenOffersTheSkin) {
    // Four wins so far: losses in between do not touch the bar.
    Utils::set_Progress(80);
    // With 80 points saved, this win reaches 80 + 20 = 100, which is what triggers the hold on the
    // next button.
    Utils::set_pLevel(9);
    OpenWin();
    EXPECT_FALSE(w.next->interactable) << "no leaving before the reward is offered";
    // Stops partway through the fill. The save already reads 0 at this point, so spending the full
    // bar does not wait for the animation to finish.
    StepSeconds(0.6f);
    EXPECT_FALSE(w.next->interactable);
    EXPECT_EQ(Utils::Progress(), 0) << "the full bar starts over";

    StepSeconds(0.7f);  // the fill has completed
    EXPECT_TRUE(w.next->interactable);
    EXPECT_FALSE(Shown(&w.panel->progressText->gameObject())) << "the percentage disappears at 100%";
    EXPECT_FLOAT_EQ(w.panel->filledMainImage->fillAmount, 0.0f);
    // Two skins are still locked besides the one on offer and either is accepted as the new
    // target, so the name is read back and reused in the later checks.
    const std::string next = Stored(Utils::NEXTSKINGET);
    EXPECT_TRUE(next == "phantom" || next == "comet") << next;
    EXPECT_EQ(w.panel->filledMainImage->sprite->name, "skin:" + next);
    EXPECT_FALSE(Shown(&w.newSkin->gameObject())) << "the offer follows the preview's 0.2 s pop";

    StepSeconds(0.3f);
    ASSERT_TRUE(Shown(&w.newSkin->gameObject()));
    EXPECT_EQ(w.newSkin->offered().nameSkin, "imposter") << "the skin whose bar completed";
    ASSERT_NE(w.newSkin->model(), nullptr);
    EXPECT_EQ(w.newSkin->model()->name(), "Model_imposter");
    EXPECT_EQ(w.newSkin->model()->transform().parent(), w.parentCharacter);
    EXPECT_TRUE(w.view3D->activeSelf());
    EXPECT_FALSE(joystick->gameObject().activeSelf());
    EXPECT_FALSE(Utils::CheckUnlockSkin("imposter")) << "offered, not given";

    // The next cycle starts from 0% towards the new target.
    CloseWin();
    // The offer is hidden directly, without accepting or refusing it, so imposter is still locked
    // when the next cycle starts.
    w.newSkin->gameObject().SetActive(false);
    OpenWin();
    RunBar();
    EXPECT_EQ(Utils::Progress(), 20);
    EXPECT_EQ(w.panel->progressText->text, "20%");
    EXPECT_EQ(w.panel->filledMainImage->sprite->name, "skin:" + next);
}

TEST_F(WinScreenTest, ASkinBoughtMeanwhileRetargetsTheBarToTheFirstLockedOne) {
    Utils::set_Progress(40);
    // Seeds a stale target: the saved name points to a skin that is owned by the time the screen
    // opens. Progress belongs to the bar and not to the skin, so 40 carries over and becomes 60.
    tf::PreferenceStore::Shared().SetString(Utils::NEXTSKINGET, "imposter");
    Utils::UnlockSkin("imposter");
    OpenWin();
    EXPECT_EQ(Stored(Utils::NEXTSKINGET), "phantom");
    EXPECT_EQ(w.panel->filledMainImage->sprite, w.panel->skinNames[1].preview);
    EXPECT_EQ(w.panel->progressText->text, "40%") << "the percentage is kept";
    RunBar();
    EXPECT_EQ(w.panel->progressText->text, "60%");
}

TEST_F(WinScreenTest, TheLastLockedSkinIsOfferedAndStaysTheTarget) {
    // Leaves imposter as the only locked skin. When its bar completes there is no other skin to
    // move to, so the saved target has to stay on it instead of becoming empty.
    Utils::UnlockSkin("phantom");
    Utils::UnlockSkin("comet");
    Utils::set_Progress(80);
    OpenWin();
    RunBar();
    EXPECT_EQ(Stored(Utils::NEXTSKINGET), "imposter");
    EXPECT_EQ(w.panel->filledMainImage->sprite, w.panel->skinNames[0].preview);
    ASSERT_TRUE(Shown(&w.newSkin->gameObject()));
    EXPECT_EQ(w.newSkin->offered().nameSkin, "imposter");
}

TEST_F(WinScreenTest, WithEverySkinOwnedThereIsNoBarAndTheCoinsMoveUp) {
    for (const char* name : kSkins)
        Utils::UnlockSkin(name);
    // Starting at 100 tells counting from spending: the win gives 120, whereas a bar that was
    // still being spent would leave 20.
    Utils::set_Progress(100);
    OpenWin();
    EXPECT_FALSE(Shown(w.panel->progressObject));
    EXPECT_TRUE(w.next->interactable);
    EXPECT_EQ(w.panel->coinHolder->transform().localScale(), glm::vec3(1.5f));
    EXPECT_EQ(w.panel->coinHolder->anchoredPosition(), glm::vec2(0, -170));
    RunBar();
    EXPECT_EQ(Utils::Progress(), 120) << "still counted, never shown";
    EXPECT_FALSE(Shown(&w.newSkin->gameObject()));
    EXPECT_EQ(Utils::Coin(), 90);
    EXPECT_TRUE(w.panel->CheckUnlockAllSkin());
    // With no entries there is no locked skin to find, so the check must hold without reading a
    // first element.
    w.panel->skinNames.clear();
    EXPECT_TRUE(w.panel->CheckUnlockAllSkin()) << "an empty list counts as all owned";
}

// A save at the most a count holds: the win's reward and the bar's step saturate instead of wrapping.
TEST_F(WinScreenTest, AWinAtTheMostCoinsAndProgressSaturatesInsteadOfWrapping) {
    constexpr int32_t kMost = std::numeric_limits<int32_t>::max();
    Utils::set_Coin(kMost);
    Utils::set_Progress(kMost);
    OpenWin();
    EXPECT_EQ(Utils::Coin(), kMost);
    // The stored number is read as well as the Utils value, so a total that is right in memory but
    // wrapped in the save would still fail.
    EXPECT_EQ(tf::PreferenceStore::Shared().GetInt("COIN"), kMost);
    EXPECT_FALSE(w.next->interactable) << "the full bar holds the player until the offer";
    RunBar();
    // Progress stays at the maximum when 20 is added, then loses a single 100. The remainder is
    // still far above 100, yet only one skin is offered for this win.
    EXPECT_EQ(Utils::Progress(), kMost - 100) << "a full bar is spent once";
    EXPECT_EQ(tf::PreferenceStore::Shared().GetInt("PROGRESS"), kMost - 100);
    StepSeconds(0.3f);
    EXPECT_TRUE(Shown(&w.newSkin->gameObject())) << "and the skin is offered";
}

TEST_F(WinScreenTest, NextFliesTheCoinsAndStartsTheNextLevelAfterOneAndAHalfSeconds) {
    Utils::set_pLevel(5);
    OpenWin();
    RunBar();
    w.panel->NextLevel();
    EXPECT_FALSE(Shown(w.panel->nextBtn));
    EXPECT_FALSE(w.spinButton->interactable);
    for (tf::RectTransform* c : w.coins.coins->listCoins)
        EXPECT_TRUE(c->gameObject().activeSelf());
    // The two steps bracket the delay: no reset after 1.4 s, exactly one after 1.6 s.
    StepSeconds(1.4f);
    EXPECT_EQ(resets.count, 0);
    StepSeconds(0.2f);
    EXPECT_EQ(resets.count, 1) << "LoadGame sets the level up again";
    EXPECT_FALSE(Shown(s.WinPanel));
    EXPECT_EQ(Utils::pLevel(), 6) << "no random level before the last one";
    StepSeconds(0.5f);
    EXPECT_EQ(s.coinPlayer->text, "90") << "the counter catches up after the flight";
    EXPECT_FALSE(tf::PreferenceStore::Shared().HasKey(WinPanel::LastLevelMarker()));
}

// Level 99 moves the level to 100; level 100 (reached through the test-mode selector) stays.
class LastLevelTest : public WinScreenTest, public ::testing::WithParamInterface<int> {};

// Both parameters must end on level 100 after the win: 99 moves up by one and 100 stays. From
// there the two runs share the same expectations.
TEST_P(LastLevelTest, NextShowsComingSoonOnceThenPlaysRandomLevelsFrom20To99) {
    ASSERT_EQ(WinPanel::LastLevelMarker(), "100level");
    Utils::set_pLevel(GetParam());
    OpenWin();
    EXPECT_EQ(Utils::pLevel(), 100);
    RunBar();
    w.panel->NextLevel();
    StepSeconds(1.6f);
    ASSERT_TRUE(w.comingSoon.popup->gameObject().activeSelf());
    EXPECT_EQ(w.comingSoon.popup->header->text, "COMING SOON");
    EXPECT_EQ(w.comingSoon.popup->mainText->text,
              "More levels are coming soon\nYou can still replay old levels");
    EXPECT_EQ(w.comingSoon.popup->mainImage->sprite, emoji.happy);
    EXPECT_FALSE(popup.popup->gameObject().activeSelf()) << "its own popup, not the shared one";
    EXPECT_EQ(tf::PreferenceStore::Shared().GetInt("100level"), 1);
    EXPECT_EQ(resets.count, 0) << "the next level waits for the notice";
    // The level is drawn before the notice is answered. It is kept here to show that pressing OK
    // starts that same level and does not draw again.
    const int random = Utils::pLevel();
    EXPECT_GE(random, 20);
    EXPECT_LE(random, 99);

    TapOn(*w.comingSoon.okButton);
    EXPECT_EQ(resets.count, 1);
    EXPECT_EQ(Utils::pLevel(), random);
    StepSeconds(0.3f);
    EXPECT_FALSE(w.comingSoon.popup->gameObject().activeSelf());

    // Later wins at the end go straight on, with a new random level each time.
    std::set<int> levels;
    // Alternates between arriving at the last level and already being on it. These six wins plus
    // the first one give the seven resets expected below.
    for (int round = 0; round < 6; ++round) {
        Utils::set_pLevel(round % 2 ? 100 : 99);
        OpenWin();
        RunBar();
        w.panel->NextLevel();
        StepSeconds(1.6f);
        EXPECT_FALSE(w.comingSoon.popup->gameObject().activeSelf()) << "the notice shows once";
        EXPECT_GE(Utils::pLevel(), 20);
        EXPECT_LE(Utils::pLevel(), 99);
        levels.insert(Utils::pLevel());
        // At 20 points a win, the fifth win overall falls in round 3 and fills the bar, so a skin
        // offer can be open here. It is refused before the next win opens the screen.
        if (w.newSkin->gameObject().activeSelf()) w.newSkin->LoseIt();
    }
    EXPECT_EQ(resets.count, 7);
    // Draws may repeat among the 80 levels from 20 to 99, so the check asks only for two different
    // values in six rounds.
    EXPECT_GT(levels.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(WinningLevel, LastLevelTest, ::testing::Values(99, 100));

TEST_F(WinScreenTest, ABelowLastLevelWinWithTheMarkerSetDrawsARandomLevelThenBuildsIt) {
    tf::PreferenceStore::Shared().SetInt("100level", 1);
    // The win alone would lead to level 42. With the marker set, NextLevel replaces that with a
    // drawn level even though the last level is still far off.
    Utils::set_pLevel(41);
    OpenWin();
    RunBar();
    // Holds the level as the reset event saw it. Zero lies outside the drawn range, so an event
    // that never fires also fails the comparison.
    int levelAtReset = 0;
    struct Probe {
        int* level;
        void Heard() { *level = Utils::pLevel(); }
    } probe{&levelAtReset};
    // The event is static and keeps a pointer to a local object, so the probe must be unsubscribed
    // before the test returns. An ASSERT between the two calls could return early and leave that
    // pointer dangling.
    GameMaster::OnResetLevel.Subscribe(&probe, &Probe::Heard);
    w.panel->NextLevel();
    StepSeconds(1.6f);
    EXPECT_GE(Utils::pLevel(), 20);
    EXPECT_LE(Utils::pLevel(), 99);
    EXPECT_EQ(levelAtReset, Utils::pLevel()) << "the level is set up again on the drawn level";
    GameMaster::OnResetLevel.Unsubscribe(&probe, &Probe::Heard);
}
