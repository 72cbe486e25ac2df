// Back (Escape, the phone's Back key, the browser's Back) on every screen of the game: it closes
// what is on top, one thing a press; in play it pauses, on the menu it opens the settings, under
// an ad it is the ad's close button.
#include <functional>
#include <string>
#include <vector>

#include "PanelKit.h"
#include "game/content/AdCard.h"
#include "game/screens/BackKey.h"
#include "game/screens/GetNewSkinUI.h"
#include "game/screens/MessagePopup.h"
#include "game/screens/MessageUI.h"
#include "game/screens/WinPanel.h"
#include "game/shop/ShopManager.h"

using namespace scenario;

namespace {
// The helpers look at the running scene each time they are called and keep no state, so they stay
// valid when a new Launch replaces the game between cases.
class BackKeyScenario : public PanelScenario {
  protected:
    bool SettingsOpen() const { return Panels().settings->isOpen(); }
    bool Paused() const { return Panels().pause->isPaused(); }
    bool ShopOpen() const {
        const ShopManager* shop = ShopManager::Instance();
        // With no shop instance the shop counts as closed, so the pointer is checked before its
        // object is used.
        return shop && Shown(&shop->gameObject());
    }
    WinPanel& Win() const { return *refs.ui->WinPanel->GetComponent<WinPanel>(); }
    bool NewSkinShown() const { return Shown(&Win().getNewSkinUI->gameObject()); }
    bool MessageShown() const { return Shown(&refs.messageUI->message->gameObject()); }

    /// The win screen of the level, opened as the round loop opens i
    void OpenWin() {
        TapToPlay();
        // No level is played to its end here, so the flag is set by hand before the screen is
        // requested, as the lose case does too.
        Game().canOpenUI = true;
        refs.ui->OpenWin();
        RunFor(0.5f);
    }
    /// An ad card over the screen, offering its close button or not; its close is counted.
    AdCard& OpenAd(bool closable) {
        AdCard& card = AdCard::In(*scene);
        // Set before the card opens, so that no close can go uncounted.
        card.onClose = [this] { ++adCloses; };
        card.Open("AD", "Reward in 5 s");
        card.Show(4.0f, 5.0f, 1.0f, closable);
        Frame();
        return card;
    }

    // The fixture lives through all the cases of the table, so the loop sets this back to 0 before
    // each one.
    int adCloses = 0;
};

// `open` brings a freshly launched game to the screen, and `expect` runs after Back has been
// pressed and time has passed.
struct BackCase {
    const char* screen;
    std::function<void()> open;
    std::function<void()> expect;
};
}  // namespace

// The lambdas look up `refs` and `scene` when they are called, not when the table is built, so
// each works on the game that its own case has launched.
TEST_F(BackKeyScenario, BackClosesWhatIsOnTopOnEveryScreen) {
    const std::vector<BackCase> cases = {
        {"menu", [] {},
         [this] {
             EXPECT_TRUE(SettingsOpen()) << "the settings open";
             EXPECT_TRUE(OnMenu());
         }},
        {"settings", [this] { Tap(Panels().gear); },
         [this] {
             // One press may do one thing only. If the key were passed on after closing the
             // settings, the menu would take it as well and open them again.
             EXPECT_FALSE(SettingsOpen()) << "closed, and not opened again";
             EXPECT_TRUE(OnMenu());
         }},
        {"play", [this] { TapToPlay(); },
         [this] {
             EXPECT_TRUE(Paused());
             EXPECT_EQ(scene->clock().timeScale(), 0.0f);
         }},
        {"pause",
         [this] {
             TapToPlay();
             Tap(Panels().pauseButton);
         },
         [this] {
             EXPECT_FALSE(Paused()) << "Back is Resume";
             EXPECT_EQ(scene->clock().timeScale(), 1.0f);
             EXPECT_TRUE(InPlay());
             EXPECT_FALSE(SettingsOpen());
         }},
        {"win", [this] { OpenWin(); },
         [this] {
             EXPECT_FALSE(Shown(refs.ui->WinPanel)) << "Back is NEXT";
             EXPECT_TRUE(OnMenu());
             // Each case launches at level 2, so winning leads to 3, while RETRY in the lose case
             // stays at 2.
             EXPECT_EQ(Utils::pLevel(), 3) << "the next level's menu";
             EXPECT_FALSE(SettingsOpen());
         }},
        {"lose",
         [this] {
             TapToPlay();
             Game().canOpenUI = true;
             refs.ui->OpenLose();
             Frame();
         },
         [this] {
             EXPECT_FALSE(Shown(refs.ui->LosePanel)) << "Back is RETRY";
             EXPECT_TRUE(OnMenu());
             EXPECT_EQ(Game().state, GameState::WAIT);
             EXPECT_EQ(Utils::pLevel(), 2);
         }},
        {"new-skin panel",
         [this] {
             OpenWin();
             // Opens the panel directly with the first skin of the win screen; the expectation
             // below checks that declining leaves that same skin locked.
             Win().getNewSkinUI->OnShow(*Win().skinNames.front().nameSkin, &Win());
             Frame();
         },
         [this] {
             EXPECT_FALSE(NewSkinShown()) << "Back is \"no, thanks\"";
             EXPECT_FALSE(Utils::CheckUnlockSkin(Win().skinNames.front().nameSkin->nameSkin));
             EXPECT_TRUE(Shown(refs.ui->WinPanel)) << "the win screen under it stays";
         }},
        {"shop", [this] { Tap(scene->FindObject("ShopButton")->GetComponent<tf::Button>()); },
         [this] {
             EXPECT_FALSE(ShopOpen());
             EXPECT_TRUE(OnMenu());
             EXPECT_FALSE(SettingsOpen());
         }},
        {"message",
         [this] {
             refs.messageUI->OpenMessage("Error!", "Input is not correctly!", nullptr, nullptr);
             Frame();
         },
         [this] {
             EXPECT_FALSE(MessageShown());
             EXPECT_FALSE(SettingsOpen());
         }},
        {"an ad over the win screen, closable",
         [this] {
             OpenWin();
             OpenAd(true);
         },
         [this] {
             EXPECT_EQ(adCloses, 1) << "Back is the ad's close button";
             EXPECT_TRUE(Shown(refs.ui->WinPanel)) << "and nothing under the ad";
         }},
        {"an ad over play, not closable yet",
         [this] {
             TapToPlay();
             OpenAd(false);
         },
         [this] {
             // The press is swallowed: the ad may not be closed yet, and play beneath it must not
             // pause either.
             EXPECT_EQ(adCloses, 0);
             EXPECT_FALSE(Paused()) << "nothing under a playing ad";
         }},
        {"a level just lost, before its screen",
         [this] {
             TapToPlay();
             // Ends the level without asking for the lose screen, so Back arrives in the gap
             // before that screen appears.
             Game().LoseGame();
             Frame();
         },
         [this] {
             EXPECT_FALSE(Paused()) << "a level that is over is not paused";
             EXPECT_FALSE(SettingsOpen());
             EXPECT_TRUE(Shown(refs.ui->LosePanel)) << "its screen comes as ever";
         }},
    };
    for (const BackCase& c : cases) {
        SCOPED_TRACE(c.screen);
        // A new launch for every case keeps an open panel or a stopped clock from leaking into the
        // next one.
        Launch(2, 7);
        adCloses = 0;
        // A fatal assertion inside `open` would only leave the lambda. This check ends the whole
        // test instead of pressing Back on a screen that was never reached.
        ASSERT_NO_FATAL_FAILURE(c.open());
        PressBack();
        // The results are judged after two seconds, which must also be long enough for the lose
        // screen to come up by itself in the last case.
        RunFor(2.0f);
        c.expect();
    }
}
