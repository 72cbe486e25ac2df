/*
 * Tests the panel shown when a level is lost. SetUp builds a game screen and puts a LosePanel
 * component on its LosePanel object; the tests open it through the controller, which also sets the
 * game state. The pop-in lasts 18 frames, so the tests step a known number of frames and compare
 * the scales with the same easing curve. Retry is checked with a tap on the button, followed by a
 * look at the reset event and the saved values.
 */
#include <gtest/gtest.h>

#include "ResultScreenKit.h"

using screenstest::EventCounter;
using screenstest::GameScreen;
using screenstest::ResultScreenKit;

class LosePanelTest : public ResultScreenKit {
  protected:
    void SetUp() override {
        ResultScreenKit::SetUp();
        canvas = &MakeCanvas();
        game = &MakeGameManager();
        MakeCameraRig();
        s = MakeGameScreen(*canvas);
        {
            tf::Scene::BuildScope build(scene);
            joystick = &MakeJoystick(*canvas);
            tf::GameObject& root = *s.LosePanel;
            panel = &root.AddComponent<LosePanel>();
            panel->textLose = &MakeText("textLose", root, "", {0, 600});
            for (const char* name : {"emoji", "caption", "retry"})
                panel->rectsToScale.push_back(&MakeRect(name, root));
            retry = &MakeButton("retryButton", root, {0, -400});
            retry->onClick.AddPersistentListener([p = panel] { p->ResetLevel(); });
        }
        // The counter lets the retry test tell one reset from none or several.
        GameMaster::OnResetLevel.Subscribe(&resets, &EventCounter::Heard);
        Step();
    }
    float ScaleOf(int i) const { return panel->rectsToScale[i]->transform().localScale().x; }

    tf::Canvas* canvas = nullptr;
    GameManager* game = nullptr;
    GameScreen s;
    Joystick* joystick = nullptr;
    LosePanel* panel = nullptr;
    tf::Button* retry = nullptr;
    EventCounter resets;
};

TEST_F(LosePanelTest, OpeningShowsTheLevelAndBouncesEveryElementInTogether) {
    Utils::set_pLevel(3);
    s.controller->OpenLose();
    EXPECT_EQ(game->state, GameState::LOSE);
    EXPECT_EQ(panel->textLose->text, "LEVEL 03");
    EXPECT_FALSE(joystick->gameObject().activeSelf());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ScaleOf(i), 0.0f);
    Step(6);  // a third of the pop-in
    // 6 of 18 frames is t = 1/3, where the out-bounce curve gives 7.5625 / 9, about 0.84. With a
    // staggered start the later elements would lag behind this value.
    const float expected = tf::EaseValue(tf::Ease::OutBounce, 6.0f / 18.0f);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(ScaleOf(i), expected, 0.02f) << "out-bounce, all at once";
    StepSeconds(0.25f);
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(ScaleOf(i), 1.0f);
}

TEST_F(LosePanelTest, OpeningAgainMidwayRestartsEveryElementFromZero) {
    s.controller->OpenLose();
    Step(9);
    // Half way through, the curve is at about 0.77, so a scale of 0 after reopening has to come
    // from a restart.
    ASSERT_GT(ScaleOf(0), 0.5f);
    s.LosePanel->SetActive(false);
    s.controller->OpenLose();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ScaleOf(i), 0.0f);
    Step(6);
    // Had the first pop-in kept running, it would be at 15/18 by now, about 0.94 and outside the
    // tolerance around 0.84.
    EXPECT_NEAR(ScaleOf(1), tf::EaseValue(tf::Ease::OutBounce, 6.0f / 18.0f), 0.02f)
        << "the old pop-in is gone";
    StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(ScaleOf(2), 1.0f);
}

TEST_F(LosePanelTest, AnEmptyListOpensWithoutAnimation) {
    panel->rectsToScale.clear();
    s.controller->OpenLose();
    EXPECT_TRUE(s.LosePanel->activeSelf());
    EXPECT_EQ(panel->textLose->text, "LEVEL 01");
    EXPECT_EQ(scene.System<tf::TweenManager>().ActiveCount() <= 1, true) << "at most the empty sequence";
}

TEST_F(LosePanelTest, RetryRaisesTheResetAndKeepsTheSaveData) {
    Utils::set_pLevel(3);
    Utils::set_Coin(55);
    Utils::set_Progress(40);
    Utils::set_LevelProgress(2);
    s.controller->OpenLose();
    // 0.4 s outlasts the 0.3 s pop-in, so the tap comes when the panel is at rest.
    StepSeconds(0.4f);
    TapOn(retry->gameObject());
    EXPECT_EQ(resets.count, 1);
    EXPECT_FALSE(s.LosePanel->activeSelf());
    EXPECT_EQ(game->state, GameState::WAIT);
    EXPECT_EQ(Utils::pLevel(), 3);
    EXPECT_EQ(Utils::Coin(), 55);
    EXPECT_EQ(Utils::Progress(), 40);
    EXPECT_EQ(Utils::LevelProgress(), 2);
}
