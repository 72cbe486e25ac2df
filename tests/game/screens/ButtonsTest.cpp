/*
 * Checks what starts play from the touch area and what feedback two button components give when
 * pressed. Both fixtures extend GameScreenKit, build their elements in SetUp and run one frame
 * before the test body acts. Input goes either through the UI input, which is delivered with the
 * next frame, or straight to a click handler. Results are read from the game state, the camera,
 * the audio source, the node's scale and the static vibration counters.
 */
#include <gtest/gtest.h>

#include "GameScreenKit.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Image.h"
#include "game/feedback/SoundManager.h"
#include "game/screens/AnimationButton.h"
#include "game/screens/AnimationButton1.h"
#include "game/screens/TouchToPlay.h"

using screenstest::GameScreenKit;

class TouchToPlayTest : public GameScreenKit {
  protected:
    void SetUp() override {
        GameScreenKit::SetUp();
        tf::Canvas& canvas = MakeCanvas();
        game = &MakeGameManager();
        MakeCameraRig();
        tf::RectTransform& area = MakeRect("touchToPlay", canvas.gameObject(), {0, 0}, {1080, 1920});
        // Alpha 0 leaves nothing to see, yet the pointer tests below rely on this image to make
        // the area hittable.
        area.gameObject().AddComponent<tf::Image>().color = glm::vec4(0.0f);
        touch = &area.gameObject().AddComponent<TouchToPlay>();
        Step();
    }
    GameManager* game = nullptr;
    TouchToPlay* touch = nullptr;
};

TEST_F(TouchToPlayTest, AClickStartsPlayWithTheCameraMove) {
    // The handler is called directly because a real pointer would enter the area first and hide
    // it, as the finger test below shows.
    touch->OnPointerClick(tf::PointerEventData{});
    EXPECT_FALSE(touch->gameObject().activeSelf());
    EXPECT_EQ(game->state, GameState::FREE);
    EXPECT_FALSE(game->canOpenUI) << "a loss still does not count until the joystick is pressed";
    // The rig builder sets 50, so reading 20 before any frame has run shows that the click itself
    // makes the jump.
    EXPECT_EQ(camera->fieldOfView, 20.0f) << "the start-of-play widening begins from 20";
    StepSeconds(0.7f);
    EXPECT_NEAR(camera->fieldOfView, 50.0f, 1e-3f);
}

TEST_F(TouchToPlayTest, ThePointerEnteringStartsPlayWithoutTheCameraMove) {
    ui().PointerMove({540, 960});  // a hovering pointer, no press
    Step();
    EXPECT_FALSE(touch->gameObject().activeSelf());
    EXPECT_EQ(game->state, GameState::FREE);
    EXPECT_FALSE(game->canOpenUI);
    EXPECT_EQ(camera->fieldOfView, 50.0f);
}

TEST_F(TouchToPlayTest, AFingerTouchingItCountsAsEntering) {
    // A finger enters the element as it lands, so a tap hides the area before any click.
    ui().PointerDown({300, 500});
    ui().PointerUp({300, 500});
    Step();
    EXPECT_FALSE(touch->gameObject().activeSelf());
    EXPECT_EQ(game->state, GameState::FREE);
    // Still 50: the tap took the entering path, not the click path that restarts the view from 20.
    EXPECT_EQ(camera->fieldOfView, 50.0f);
}

class PressFeedbackTest : public GameScreenKit {
  protected:
    void SetUp() override {
        GameScreenKit::SetUp();
        canvas = &MakeCanvas();
        SoundManager& sound = scene.CreateObject("SoundManager").AddComponent<SoundManager>();
        sfx = &scene.CreateObject("sfx").AddComponent<tf::AudioSource>();
        sound.sfxSound = sfx;
        // The tone is short so that the 0.2 s wait between two taps outlasts it.
        sound.button = tf::AudioClip::Tone("button", 880.0f, 0.1f);
        Step();
    }
    tf::Canvas* canvas = nullptr;
    tf::AudioSource* sfx = nullptr;
};

TEST_F(PressFeedbackTest, AnimationButtonClicksAndVibrates) {
    tf::Button& button = MakeButton("play", canvas->gameObject(), {0, 0});
    button.gameObject().AddComponent<AnimationButton>();
    TapOn(button.gameObject());
    EXPECT_TRUE(sfx->isPlaying());
    EXPECT_EQ(Vibrator::count, 1);
    EXPECT_EQ(Vibrator::totalMilliseconds, 40);
    EXPECT_EQ(button.transform().localScale(), glm::vec3(1.0f)) << "no pop on this one";

    // Both settings off: silent and still.
    StepSeconds(0.2f);
    // The first click must have ended, or the silence check after the second tap would hear the
    // old sound.
    ASSERT_FALSE(sfx->isPlaying());
    Utils::set_Sound(false);
    Utils::set_Vibrator(false);
    TapOn(button.gameObject());
    EXPECT_FALSE(sfx->isPlaying());
    EXPECT_EQ(Vibrator::count, 1);
}

TEST_F(PressFeedbackTest, AnimationButton1PopsToATenthLargerAndBack) {
    tf::Button& button = MakeButton("shop", canvas->gameObject(), {0, 0});
    button.gameObject().AddComponent<AnimationButton1>();
    tf::Transform& node = button.transform();
    TapOn(button.gameObject());
    EXPECT_TRUE(sfx->isPlaying());
    EXPECT_EQ(Vibrator::count, 1);
    EXPECT_EQ(Vibrator::totalMilliseconds, 40);

    // TapOn has run one frame, so the pop is under way. Two more make 3/60 = 0.05 s, the peak, and
    // another six reach 0.15 s, when the scale is back at exactly 1.
    EXPECT_GT(node.localScale().x, 1.0f);
    EXPECT_LT(node.localScale().x, 1.1f);
    Step(2);
    EXPECT_NEAR(node.localScale().x, 1.1f, 0.02f) << "at its largest after 0.05 seconds";
    StepSeconds(0.1f);
    EXPECT_EQ(node.localScale(), glm::vec3(1.0f));

    // A press during a pop starts it over from 1.
    TapOn(button.gameObject());
    Step(2);
    // A pop never reaches 3, so the scale of 1 right after the call can only come from the press
    // resetting it.
    node.SetLocalScale(glm::vec3(3.0f));
    button.gameObject().GetComponent<AnimationButton1>()->OnPointerClick(tf::PointerEventData{});
    EXPECT_EQ(node.localScale(), glm::vec3(1.0f));
    StepSeconds(0.2f);
    EXPECT_EQ(node.localScale(), glm::vec3(1.0f));
    // Two taps and one direct call, each vibrating once.
    EXPECT_EQ(Vibrator::count, 3);
}
