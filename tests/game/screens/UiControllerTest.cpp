/*
 * Tests the game screen's controller on a hand-built scene: its layouts, captions, countdown, coin
 * count, pause, test tools and level selector. Most tests call the controller directly, step time
 * and read the visibility, text or scale of the screen's parts. ResetProbe listens to the level
 * reset event and records the screen at that moment, which pins down the order of steps within a
 * reset. LevelSelectorTest adds a message popup, a level manager and a board, so that a typed
 * level can really be loaded.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameScreenKit.h"
#include "engine/log/Log.h"
#include "game/board/CubeObject.h"
#include "game/board/GroundGenerate.h"
#include "game/board/HoldBoarder.h"
#include "game/board/LevelData.h"
#include "game/board/LevelManager.h"
#include "game/services/AdNetwork.h"
#include "game/services/MasterControl.h"

using screenstest::EventCounter;
using screenstest::GameScreen;
using screenstest::GameScreenKit;
using screenstest::Popup;

namespace {
// Looks at the object's own switch and not at its parents, so something under a hidden parent can
// still count as shown.
bool Shown(const tf::GameObject* o) {
    return o->activeSelf();
}
bool Shown(const tf::Text* t) {
    return t->gameObject().activeSelf();
}
// Takes x for the whole scale, which holds as long as the text is scaled evenly.
float Scale(const tf::Text* t) {
    return t->transform().localScale().x;
}

/// Notes what the screen looked like when the level was set up again.
struct ResetProbe {
    const GameScreen* screen = nullptr;
    int count = 0;
    bool touchShown = false, captionShown = false, losePanelStillOpen = false;
    // Runs inside the event, so the flags show the screen partway through a reset. Each new reset
    // overwrites them, while the count adds up.
    void Heard() {
        ++count;
        touchShown = Shown(screen->touchToPlay);
        captionShown = Shown(screen->levelText);
        losePanelStillOpen = Shown(screen->LosePanel);
    }
};
}  // namespace

class UiControllerTest : public GameScreenKit {
  protected:
    void SetUp() override {
        GameScreenKit::SetUp();
        canvas = &MakeCanvas();
        game = &MakeGameManager();
        MakeCameraRig();
        s = MakeGameScreen(*canvas);
        ui = s.controller;
        // Set before subscribing, because Heard dereferences it.
        probe.screen = &s;
        GameMaster::OnResetLevel.Subscribe(&probe, &ResetProbe::Heard);
        Step();
    }
    void ExpectMenuLayout() {
        EXPECT_TRUE(Shown(s.coinHolder));
        EXPECT_TRUE(Shown(s.UiMenu));
        EXPECT_FALSE(Shown(s.UiGameplay));
    }

    tf::Canvas* canvas = nullptr;
    GameManager* game = nullptr;
    GameScreen s;
    UiController* ui = nullptr;
    ResetProbe probe;
};

TEST_F(UiControllerTest, LayoutsSwitchBetweenMenuGameplayAndTheEndScreens) {
    EXPECT_TRUE(Shown(s.coinHolder)) << "shown when the controller is first activated";
    ui->JoinGame();
    EXPECT_FALSE(Shown(s.coinHolder));
    EXPECT_FALSE(Shown(s.UiMenu));
    EXPECT_TRUE(Shown(s.UiGameplay));
    ui->Home();
    ExpectMenuLayout();

    ui->JoinGame();
    // Starts a countdown so that the win screen has a visible number to hide.
    ui->UpdateTextCountDown(2);
    ui->OpenWin();
    EXPECT_TRUE(Shown(s.coinHolder));
    EXPECT_FALSE(Shown(s.countDownText));
    EXPECT_TRUE(Shown(s.WinPanel));
    EXPECT_FALSE(Shown(s.levelText));
    EXPECT_FALSE(Shown(s.LosePanel));

    // Closes the win panel and returns to the menu, so the loss below is checked from a fresh
    // start.
    ui->LoadGame();
    ui->JoinGame();
    ui->OpenLose();
    EXPECT_TRUE(Shown(s.coinHolder));
    EXPECT_FALSE(Shown(s.countDownText));
    EXPECT_FALSE(Shown(s.levelText));
    EXPECT_TRUE(Shown(s.LosePanel));
    EXPECT_FALSE(Shown(s.WinPanel));
}

TEST_F(UiControllerTest, LevelCaptionHasAtLeastTwoDigits) {
    // Two digits are a minimum and not a limit: 7 is padded to 07, while 100 keeps all three.
    const std::vector<std::pair<int, std::string>> cases = {
        {1, "LEVEL 01"}, {7, "LEVEL 07"}, {12, "LEVEL 12"}, {100, "LEVEL 100"}};
    for (const auto& [level, caption] : cases) {
        ui->SetLevelText(level);
        EXPECT_EQ(s.levelText->text, caption) << level;
    }
}

TEST_F(UiControllerTest, TutorialHintOnlyOnLevelOne) {
    struct Case {
        int level;
        bool active;
        bool shown;
    };
    for (const Case c : {Case{1, true, true}, Case{1, false, false}, Case{2, true, false},
                         Case{7, false, false}, Case{100, true, false}}) {
        Utils::set_pLevel(c.level);
        // The hint is first put in the opposite of the expected state, so a call that did nothing
        // would fail in each case.
        s.MoveToTargetCellText->SetActive(!c.shown);
        ui->ActiveTextTutorial(c.active);
        EXPECT_EQ(Shown(s.MoveToTargetCellText), c.shown) << "level " << c.level << " active " << c.active;
    }
}

TEST_F(UiControllerTest, TheEndScreensOfTheTutorialHideItsHint) {
    Utils::set_pLevel(1);
    for (const bool win : {true, false}) {
        ui->ActiveTextTutorial(true);
        // The hint has to be on at this point, or the check after the end screen would prove
        // nothing.
        ASSERT_TRUE(Shown(s.MoveToTargetCellText));
        if (win)
            ui->OpenWin();
        else
            ui->OpenLose();
        EXPECT_FALSE(Shown(s.MoveToTargetCellText)) << (win ? "win" : "lose");
    }
}

TEST_F(UiControllerTest, CoinCountIsWrittenInOverAFifthOfASecond) {
    ui->SetCoinPlayer(1234);
    StepSeconds(0.1f);
    const std::string halfway = s.coinPlayer->text;
    EXPECT_NE(halfway, "1234");
    // rfind with position 0 can match only at the very start, so this is a prefix test: "12" gives
    // 0, while "23" gives npos.
    EXPECT_EQ(std::string("1234").rfind(halfway, 0), 0u) << "'" << halfway << "' is a start of the new count";
    // Brings the total to 0.22 seconds, just past the 0.2 the writing takes.
    StepSeconds(0.12f);
    EXPECT_EQ(s.coinPlayer->text, "1234");
}

TEST_F(UiControllerTest, CountdownNumberIgnoresZeroAndNegatives) {
    // Tried first with nothing on show, where the text must stay hidden and empty, and again below
    // over a running number.
    ui->UpdateTextCountDown(0);
    ui->UpdateTextCountDown(-3);
    EXPECT_FALSE(Shown(s.countDownText));
    EXPECT_EQ(s.countDownText->text, "");

    ui->UpdateTextCountDown(3);
    StepSeconds(0.1f);
    // Taken in mid-pop. No time passes before the comparison, so the scale must match exactly, and
    // any restart would show.
    const float scale = Scale(s.countDownText);
    ui->UpdateTextCountDown(0);
    ui->UpdateTextCountDown(-1);
    EXPECT_TRUE(Shown(s.countDownText));
    EXPECT_EQ(s.countDownText->text, "3");
    EXPECT_EQ(Scale(s.countDownText), scale) << "the running pulse is left alone";
}

TEST_F(UiControllerTest, CountdownNumberPopsShrinksAndHides) {
    ui->UpdateTextCountDown(3);
    EXPECT_TRUE(Shown(s.countDownText));
    EXPECT_EQ(s.countDownText->text, "3");
    EXPECT_EQ(Scale(s.countDownText), 1.0f);

    // Two lots of nine frames make up the 0.3 seconds of the pop, so this first check falls
    // halfway between scales 1 and 1.3.
    Step(9);
    EXPECT_GT(Scale(s.countDownText), 1.0f);
    EXPECT_LT(Scale(s.countDownText), 1.3f);
    Step(9);
    EXPECT_NEAR(Scale(s.countDownText), 1.3f, 0.02f) << "popped after 0.3 seconds";
    // At 0.8 seconds in all, the number is on its way down from 1.3 to 0.5 and still visible.
    StepSeconds(0.5f);
    EXPECT_LT(Scale(s.countDownText), 1.3f);
    EXPECT_GT(Scale(s.countDownText), 0.5f);
    EXPECT_TRUE(Shown(s.countDownText));
    // At 1.35 seconds the shrink is over. The text is hidden but keeps its last scale of 0.5, so
    // the next number has to set it back to 1.
    StepSeconds(0.55f);
    EXPECT_FALSE(Shown(s.countDownText)) << "hidden once shrunk";
    EXPECT_NEAR(Scale(s.countDownText), 0.5f, 1e-4f);
}

TEST_F(UiControllerTest, EachNewNumberCutsThePreviousShrinkShort) {
    ui->UpdateTextCountDown(3);
    StepSeconds(1.0f);
    ui->UpdateTextCountDown(2);
    EXPECT_EQ(Scale(s.countDownText), 1.0f);
    EXPECT_EQ(s.countDownText->text, "2");
    // A number hides within 1.35 seconds of its start. The first one already had 1 second, so its
    // hide would have come by 0.35 seconds into this wait.
    StepSeconds(1.0f);
    EXPECT_TRUE(Shown(s.countDownText)) << "the first number's hide never comes";
    StepSeconds(0.4f);
    EXPECT_FALSE(Shown(s.countDownText));

    ui->UpdateTextCountDown(1);
    StepSeconds(0.1f);
    ui->CancelCountDown();
    EXPECT_FALSE(Shown(s.countDownText)) << "cancel hides at once";
    // Shown again by hand so that a leftover tween would give itself away by hiding the text or
    // changing its scale. The 1.5 seconds below outlast the whole 1.35 second run.
    s.countDownText->gameObject().SetActive(true);
    const float scale = Scale(s.countDownText);
    StepSeconds(1.5f);
    EXPECT_TRUE(Shown(s.countDownText)) << "and its tweens are gone";
    EXPECT_EQ(Scale(s.countDownText), scale);
}

TEST_F(UiControllerTest, ResetLevelStopsAPendingLoseScreenAndEndsInWaitOnTheMenu) {
    // The first attempt is lost and its lose screen opens a second later.
    game->canOpenUI = true;
    // The round is put in play by hand, with the same flag and state that TapToPlay leaves behind.
    game->state = GameState::FREE;
    ui->JoinGame();
    game->LoseGame();
    // Just past the one second that lies between the loss and its screen.
    StepSeconds(1.1f);
    ASSERT_TRUE(Shown(s.LosePanel));

    ui->ResetLevel();
    EXPECT_EQ(probe.count, 1);
    EXPECT_TRUE(probe.touchShown) << "the level is set up again after the touch area is back";
    EXPECT_TRUE(probe.captionShown);
    EXPECT_TRUE(probe.losePanelStillOpen) << "the panels close after the raise";
    EXPECT_FALSE(Shown(s.LosePanel));
    EXPECT_FALSE(game->canOpenUI);
    EXPECT_EQ(game->state, GameState::WAIT);
    ExpectMenuLayout();

    // The second attempt is lost too, retried before its lose screen is due, and the player
    // taps to play again at once: the old attempt's lose screen must not open over the new one.
    Utils::set_pLevel(2);
    game->canOpenUI = true;
    game->state = GameState::FREE;
    ui->JoinGame();
    // Hidden by hand, so the reset has to bring it back.
    s.touchToPlay->SetActive(false);
    game->LoseGame();
    // Half of the one second wait, so the lose screen is still pending when the retry comes.
    StepSeconds(0.5f);
    ui->ResetLevel();
    EXPECT_EQ(game->state, GameState::WAIT);
    EXPECT_FALSE(game->canOpenUI);
    EXPECT_TRUE(Shown(s.touchToPlay));
    EXPECT_FALSE(Shown(s.countDownText));
    EXPECT_TRUE(Shown(s.levelText));
    ExpectMenuLayout();
    EXPECT_EQ(probe.count, 2);

    game->TapToPlay();
    // With the flag up again, a lowered flag cannot be what keeps the panel shut; the wait itself
    // must have been stopped.
    ASSERT_TRUE(game->canOpenUI);
    // Two seconds after the loss, well beyond the moment its screen was due.
    StepSeconds(1.5f);
    EXPECT_FALSE(Shown(s.LosePanel)) << "the pending opening was stopped";
    EXPECT_EQ(game->state, GameState::FREE);
}

TEST_F(UiControllerTest, LoadGameKeepsTheRoundLoopsFlagAndRoutines) {
    game->canOpenUI = true;
    game->state = GameState::WIN;
    bool fired = false;
    // The routine writes to a local through a reference, so it has to finish before the test ends;
    // the 1.1 seconds below see to that.
    game->StartRoutine(game->WaitForAction(1.0f, [&] { fired = true; }));
    ui->JoinGame();
    // Opened directly and not through OpenWin, so nothing but the panel changes before LoadGame.
    s.WinPanel->SetActive(true);

    ui->LoadGame();
    EXPECT_EQ(probe.count, 1);
    EXPECT_FALSE(Shown(s.WinPanel));
    EXPECT_EQ(game->state, GameState::WAIT);
    EXPECT_TRUE(game->canOpenUI) << "only the retry clears it";
    ExpectMenuLayout();
    StepSeconds(1.1f);
    EXPECT_TRUE(fired) << "only the retry stops the round loop's routines";
}

TEST_F(UiControllerTest, PauseTogglesTimeScaleAndFieldOfView) {
    // Pausing stops time and sets the field of view to 80; the second call brings back a scale of
    // 1 and a view of 50.
    ui->PauseGame();
    EXPECT_EQ(scene.clock().timeScale(), 0.0f);
    EXPECT_EQ(camera->fieldOfView, 80.0f);
    ui->PauseGame();
    EXPECT_EQ(scene.clock().timeScale(), 1.0f);
    EXPECT_EQ(camera->fieldOfView, 50.0f);

    for (const float odd : {0.5f, 2.0f, 0.0f}) {
        scene.clock().SetTimeScale(odd);
        // A value that is neither 50 nor 80, so the check below shows that the call wrote the
        // field.
        camera->fieldOfView = 60.0f;
        ui->PauseGame();
        EXPECT_EQ(scene.clock().timeScale(), 1.0f) << "a scale of " << odd << " counts as paused";
        EXPECT_EQ(camera->fieldOfView, 50.0f);
    }
}

TEST_F(UiControllerTest, AdPanelFollowsTheNetworkWithinAFrame) {
    EXPECT_TRUE(Shown(s.adPanel));
    tf::NetworkReachability::SetReachable(false);
    Step();
    EXPECT_FALSE(Shown(s.adPanel));
    Step(5);
    EXPECT_FALSE(Shown(s.adPanel));
    // Turning the network back on also leaves this static setting reachable for the tests that
    // follow.
    tf::NetworkReachability::SetReachable(true);
    Step();
    EXPECT_TRUE(Shown(s.adPanel));
}

TEST_F(UiControllerTest, TestToolsShowExactlyInATestBuild) {
    // The first half needs no facade to exist, so one left over from elsewhere must stop the test
    // here.
    ASSERT_EQ(MasterControl::Instance(), nullptr);
    Step();
    EXPECT_FALSE(Shown(s.pauseButton)) << "no service facade: not a test build";
    EXPECT_FALSE(Shown(s.levelSelected));
    {
        // The facade is on show through Instance() just for this block. Once it is destroyed at
        // the closing brace, the next frame hides the tools again.
        MasterControl services(nullptr, true);
        Step();
        EXPECT_TRUE(Shown(s.pauseButton));
        EXPECT_TRUE(Shown(s.levelSelected));
        // The switch is changed on a live facade, and the controller picks it up on the next
        // frame, hence the Step after each change.
        services.turnOffAdsForTest = false;
        Step();
        EXPECT_FALSE(Shown(s.pauseButton));
        EXPECT_FALSE(Shown(s.levelSelected));
        services.turnOffAdsForTest = true;
        Step();
        EXPECT_TRUE(Shown(s.pauseButton));
    }
    Step();
    EXPECT_FALSE(Shown(s.pauseButton));
}

class LevelSelectorTest : public UiControllerTest {
  protected:
    void SetUp() override {
        UiControllerTest::SetUp();
        // The popup is where LoadLevelFromTextField reports a refused entry.
        popup = MakePopup(*canvas);
        levels = &scene.CreateObject("LevelManager").AddComponent<LevelManager>();
        for (const char* name : {"Frame A", "Frame B"})
            levels->listHolder.push_back(&scene.CreateObject(name).AddComponent<HoldBoarder>());
        ground = &scene.CreateObject("GroundGenerate").AddComponent<GroundGenerate>();
        // The tile template and the textures must be in place before GenerateBoard is called
        // below.
        ground->cubePrefab = tf::Template([](tf::Scene& sc) -> tf::GameObject& {
            tf::GameObject& tile = sc.CreateObject("Cube");
            tile.AddComponent<CubeObject>();
            return tile;
        });
        for (const char* e : {"emoji:🍎", "emoji:🍌", "emoji:🍇", "emoji:🍒", "emoji:🍋", "emoji:🍉"})
            ground->listTextures.push_back(tf::MakeTexture(e));
        Step();
        // Begins on level 5 with a board already laid, so a typed level has to replace a board and
        // not just build the first one.
        Utils::set_pLevel(5);
        ground->GenerateBoard(5);
        probe.count = 0;
    }
    Popup popup;
    LevelManager* levels = nullptr;
    GroundGenerate* ground = nullptr;
};

TEST_F(LevelSelectorTest, TypedLevelLoadsOrExplainsWhyNot) {
    const std::string notANumber = "Input is not correctly!";
    const std::string tooHigh = "Level is higher max level can choose!";
    struct Case {
        std::string typed;
        std::string error;  // empty: the level loads
        int level = 0;
    };
    // The number has to fit an int before it is compared with the top level: 2147483648 is refused
    // as no number, while 2147483647 fits and is refused as too high. Zero and -3 are well-formed
    // but get the first message too. Blanks around the number, a plus sign and leading zeros are
    // accepted.
    const std::vector<Case> cases = {
        {"abc", notANumber},
        {"", notANumber},
        {"   ", notANumber},
        {"12a", notANumber},
        {"4 2", notANumber},
        {"--5", notANumber},
        {"+", notANumber},
        {"2147483648", notANumber},
        {"-2147483649", notANumber},
        {"99999999999999999999999", notANumber},
        {"0", notANumber},
        {"-3", notANumber},
        {"  42 ", "", 42},
        {"+7", "", 7},
        {"007", "", 7},
        {std::to_string(Utils::ALL_LEVEL + 1), tooHigh},
        {"2147483647", tooHigh},
        {std::to_string(Utils::ALL_LEVEL), "", Utils::ALL_LEVEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("typed \"" + c.typed + "\"");
        // Read afresh for each case, because the cases that load change both the stored level and
        // the count.
        const int levelBefore = Utils::pLevel();
        const int resetsBefore = probe.count;
        // The popup is closed and the state set to FREE before each entry, so an earlier case
        // cannot leave the expected result behind: an open popup means refused, and WAIT means
        // loaded.
        popup.popup->gameObject().SetActive(false);
        game->state = GameState::FREE;
        s.inputField->SetText(c.typed);
        // The field must keep the blanks and signs as typed, so that the controller's own parsing
        // is what gets tested.
        ASSERT_EQ(s.inputField->text(), c.typed);

        ui->LoadLevelFromTextField();
        if (!c.error.empty()) {
            EXPECT_TRUE(popup.popup->gameObject().activeSelf());
            EXPECT_EQ(popup.popup->header->text, "Error!");
            EXPECT_EQ(popup.popup->mainText->text, c.error);
            EXPECT_EQ(popup.popup->mainImage->sprite, emoji.sad);
            EXPECT_EQ(Utils::pLevel(), levelBefore) << "the stored level stays";
            EXPECT_EQ(probe.count, resetsBefore);
            EXPECT_EQ(game->state, GameState::FREE);
        } else {
            EXPECT_FALSE(popup.popup->gameObject().activeSelf());
            EXPECT_EQ(Utils::pLevel(), c.level);
            EXPECT_EQ(ground->level.size, LevelData::Load(c.level).size);
            // The board is square, so a level of size 4 has 4 * 4 = 16 cubes.
            EXPECT_EQ(ground->cubeObjects.size(), size_t(ground->level.size * ground->level.size));
            char caption[32];
            std::snprintf(caption, sizeof caption, "LEVEL %02d", c.level);
            EXPECT_EQ(s.levelText->text, caption);
            EXPECT_NE(levels->currentHoldBoarder, nullptr);
            EXPECT_EQ(probe.count, resetsBefore + 1);
            EXPECT_EQ(game->state, GameState::WAIT);
            ExpectMenuLayout();
        }
        Step();
    }
}

TEST(LevelSelectorParse, AcceptsEveryKindOfBlankAroundTheNumber) {
    int value = 0;
    EXPECT_TRUE(UiController::TryParseLevel("\t9\r\n", value));
    EXPECT_EQ(value, 9);
    // The parser takes the whole int range, negatives included; turning down levels such as -3 is
    // left to LoadLevelFromTextField.
    EXPECT_TRUE(UiController::TryParseLevel("-2147483648", value));
    // Written as a subtraction because 2147483648 does not fit a 32-bit int, so the lowest value
    // cannot be spelled as one negated int literal.
    EXPECT_EQ(value, -2147483647 - 1);
    // A marker that none of the inputs below could produce, so the last check shows whether a
    // refused parse wrote to the output.
    value = 77;
    EXPECT_FALSE(UiController::TryParseLevel("+ 5", value)) << "the sign sits against the digits";
    EXPECT_FALSE(UiController::TryParseLevel("\xef\xbc\x95", value)) << "only the digits 0 to 9";
    EXPECT_EQ(value, 77) << "untouched when refused";
}
