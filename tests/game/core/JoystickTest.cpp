/*
 * Tests the on-screen joystick from pointer events to the values play reads and the place of its
 * knob. The fixture builds a canvas, a game manager, a game screen and a joystick, then sends
 * presses, drags and releases through the UI, stepping after each so its effects can be checked.
 * Offsets are given in ring radii, which keeps most cases free of screen size. Two tests set up
 * their joystick by hand, because they need odd settings before the first step or no canvas at
 * all.
 */
#include "game/core/Joystick.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/log/Log.h"
#include "engine/ui/Image.h"
#include "game/core/FloatingJoystick.h"
#include "game/screens/GameScreenKit.h"

using screenstest::GameScreen;
using screenstest::GameScreenKit;

namespace {
// Sine gives x and cosine gives y, so 0 degrees is straight up and angles grow clockwise: 90
// degrees at length 0.8 is (0.8, 0).
glm::vec2 AtAngleFromUp(float degrees, float length) {
    const float r = glm::radians(degrees);
    return {length * std::sin(r), length * std::cos(r)};
}
}  // namespace

// The joystick sits low on the game screen: a 600 x 600 touch area at (0, -600) from the centre,
// a ring of 300 x 300 (radius 150 reference pixels) and a knob of 100 x 100.
class JoystickTest : public GameScreenKit {
  protected:
    template <class T = Joystick>
    T& Build(const glm::vec2& screen = {1080.0f, 1920.0f}) {
        // A 1080 x 1920 screen gives a scale factor of 1, so screen and reference pixels agree
        // unless a test passes another size.
        canvas = &MakeCanvas(screen);
        game = &MakeGameManager();
        MakeCameraRig();
        s = MakeGameScreen(*canvas);
        tf::Image& area = MakeImage("Joystick", canvas->gameObject(), {0, -600}, {600, 600});
        area.color = glm::vec4(0.0f);
        T& stick = area.gameObject().template AddComponent<T>();
        stick.background = MakeImage("Background", area.gameObject(), {0, 0}, {300, 300}).rectTransform();
        stick.handle =
            MakeImage("Handle", stick.background->gameObject(), {0, 0}, {100, 100}).rectTransform();
        // Kept as the base type so the helpers below serve the floating joystick as well.
        joystick = &stick;
        // The first step runs the joystick's start, so ring and knob have to be assigned before
        // it.
        Step();
        return stick;
    }
    /// Where the ring's centre is on the screen.
    glm::vec2 Centre() const { return ScreenPointOf(joystick->background->gameObject()); }
    /// Screen pixels of one ring radius.
    float Radius() const { return 150.0f * canvas->scaleFactor(); }
    /// A finger lands `offset` radii from the ring's centre.
    void PressAt(const glm::vec2& offset) {
        // The ring's place is read at the moment of the press, and the radius is scaled to screen
        // pixels, so the same offset means the same tilt on any canvas.
        ui().PointerDown(Centre() + offset * Radius());
        Step();
    }
    void DragTo(const glm::vec2& offset) {
        ui().PointerMove(Centre() + offset * Radius());
        Step();
    }
    void Release() {
        ui().PointerUp(Centre());
        Step();
    }
    // activeSelf reads an object's own flag only. The knob is a child of the ring, so hiding the
    // ring alone would not make KnobShown false.
    bool RingShown() const { return joystick->background->gameObject().activeSelf(); }
    bool KnobShown() const { return joystick->handle->gameObject().activeSelf(); }
    /// Play already started this attempt, so presses only steer.
    void PlayStarted(GameState state = GameState::FREE) {
        // These are the values a tap to play leaves behind: canOpenUI true and, by default, the
        // state FREE.
        game->canOpenUI = true;
        game->state = state;
    }

    // Null until Build fills them, so a test that sets up its own joystick cannot use the press,
    // drag and ring helpers.
    tf::Canvas* canvas = nullptr;
    GameManager* game = nullptr;
    GameScreen s;
    Joystick* joystick = nullptr;
};

TEST_F(JoystickTest, FirstStartTidiesItsSettingsAndTheKnob) {
    tf::Canvas& c = MakeCanvas();
    tf::Image& area = MakeImage("Joystick", c.gameObject(), {0, -600}, {600, 600});
    Joystick& stick = area.gameObject().AddComponent<Joystick>();
    // Both values are negative before the first step, and the start has to turn them positive: -2
    // becomes 2 and -0.1 becomes 0.1.
    stick.handleRange = -2.0f;
    stick.deadZone = -0.1f;
    tf::RectTransform& ring = *MakeImage("Background", area.gameObject(), {0, 0}, {300, 300}).rectTransform();
    ring.SetPivot({0.0f, 1.0f});
    // The knob starts off-centre in each respect, with an offset, stretched anchors and a skewed
    // pivot, so the checks below show that all of them are reset.
    tf::RectTransform& knob = *MakeImage("Handle", ring.gameObject(), {30, 30}, {100, 100}).rectTransform();
    knob.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    knob.SetPivot({0.2f, 0.8f});
    stick.background = &ring;
    stick.handle = &knob;
    Step();

    EXPECT_EQ(stick.HandleRange(), 2.0f);
    EXPECT_EQ(stick.DeadZone(), 0.1f);
    EXPECT_EQ(ring.pivot(), glm::vec2(0.5f));
    EXPECT_EQ(knob.anchorMin(), glm::vec2(0.5f));
    EXPECT_EQ(knob.anchorMax(), glm::vec2(0.5f));
    EXPECT_EQ(knob.pivot(), glm::vec2(0.5f));
    EXPECT_EQ(knob.anchoredPosition(), glm::vec2(0.0f));

    // The setters drop the sign as well, not just the first start.
    stick.SetHandleRange(-3.0f);
    stick.SetDeadZone(-0.4f);
    EXPECT_EQ(stick.HandleRange(), 3.0f);
    EXPECT_EQ(stick.DeadZone(), 0.4f);
}

TEST_F(JoystickTest, PressOnLevelTwoInWaitStartsPlayAndAlreadySteers) {
    Utils::set_pLevel(2);
    Build();
    ASSERT_EQ(game->state, GameState::WAIT);
    // The screen's centre is (540, 960) and the joystick sits 600 below it, hence 360.
    ASSERT_EQ(Centre(), glm::vec2(540, 360));

    PressAt({0.5f, 0.0f});
    EXPECT_EQ(game->state, GameState::FREE) << "the press is the tap to play";
    EXPECT_TRUE(game->canOpenUI);
    EXPECT_TRUE(s.UiGameplay->activeSelf());
    EXPECT_FALSE(s.UiMenu->activeSelf());
    EXPECT_TRUE(RingShown());
    EXPECT_TRUE(KnobShown());
    EXPECT_FLOAT_EQ(joystick->Horizontal(), 0.5f);
    EXPECT_FLOAT_EQ(joystick->Vertical(), 0.0f);
    // Half a radius of tilt moves the knob half of the ring's 150 reference pixels.
    EXPECT_EQ(joystick->handle->anchoredPosition(), glm::vec2(75, 0));

    // The finger goes two radii up, but the input stops at length 1 and the knob at the ring's
    // edge.
    DragTo({0.0f, 2.0f});
    EXPECT_EQ(joystick->Direction(), glm::vec2(0, 1));
    EXPECT_EQ(joystick->handle->anchoredPosition(), glm::vec2(0, 150));

    // Shown by hand first, so that finding it hidden afterwards proves the release hid it. On
    // level 1 a release during free play shows it instead.
    s.dragToMove->SetActive(true);
    Release();
    EXPECT_FALSE(RingShown());
    EXPECT_FALSE(KnobShown());
    EXPECT_EQ(joystick->input(), glm::vec2(0));
    EXPECT_EQ(joystick->handle->anchoredPosition(), glm::vec2(0));
    EXPECT_FALSE(s.dragToMove->activeSelf());
    EXPECT_FALSE(s.MoveToTargetCellText->activeSelf());

    // A second press in the same attempt only steers.
    game->state = GameState::COUNTDOWN;
    // The state differs from FREE here, so a press that started play again would be noticed.
    PressAt({-0.5f, 0.0f});
    EXPECT_EQ(game->state, GameState::COUNTDOWN);
    EXPECT_FLOAT_EQ(joystick->Horizontal(), -0.5f);
}

TEST_F(JoystickTest, DragMathClampsAppliesTheDeadZoneAndTheAxisOption) {
    Utils::set_pLevel(3);
    Build();
    PlayStarted();
    struct Case {
        glm::vec2 offset;  // radii from the ring's centre
        float deadZone;
        AxisOptions axis;
        float handleRange;
        glm::vec2 input;
    };
    // Beyond the ring, the offset keeps its direction: (0.9, 1.2) has length 1.5 and becomes (0.6,
    // 0.8). Past the dead zone the value is not rescaled, so 0.3 stays 0.3 with a zone of 0.2. The
    // unused axis is dropped before clamping: (1.8, 1.2) on the horizontal axis gives 1, where
    // clamping first would leave about 0.83.
    const std::vector<Case> cases = {
        {{1.5f, 0.0f}, 0.0f, AxisOptions::Both, 1.0f, {1.0f, 0.0f}},
        {{0.9f, 1.2f}, 0.0f, AxisOptions::Both, 1.0f, {0.6f, 0.8f}},
        {{0.5f, 0.0f}, 0.0f, AxisOptions::Both, 1.0f, {0.5f, 0.0f}},
        {{0.0f, -0.5f}, 0.0f, AxisOptions::Both, 1.0f, {0.0f, -0.5f}},
        {{0.1f, 0.0f}, 0.2f, AxisOptions::Both, 1.0f, {0.0f, 0.0f}},
        {{-0.1f, 0.1f}, 0.2f, AxisOptions::Both, 1.0f, {0.0f, 0.0f}},
        {{0.3f, 0.0f}, 0.2f, AxisOptions::Both, 1.0f, {0.3f, 0.0f}},
        {{0.0f, 0.8f}, 0.0f, AxisOptions::Horizontal, 1.0f, {0.0f, 0.0f}},
        {{0.5f, 0.5f}, 0.0f, AxisOptions::Horizontal, 1.0f, {0.5f, 0.0f}},
        {{1.8f, 1.2f}, 0.0f, AxisOptions::Horizontal, 1.0f, {1.0f, 0.0f}},
        {{0.5f, -0.5f}, 0.0f, AxisOptions::Vertical, 1.0f, {0.0f, -0.5f}},
        {{1.5f, 0.0f}, 0.0f, AxisOptions::Both, 0.5f, {1.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "offset (" << c.offset.x << ", " << c.offset.y << ") dead zone "
                                          << c.deadZone << " axes " << int(c.axis));
        // The settings go in before the press, because the press alone already computes the input;
        // no drag follows.
        joystick->SetDeadZone(c.deadZone);
        joystick->axisOptions = c.axis;
        joystick->SetHandleRange(c.handleRange);
        PressAt(c.offset);
        EXPECT_NEAR(joystick->input().x, c.input.x, 1e-5f);
        EXPECT_NEAR(joystick->input().y, c.input.y, 1e-5f);
        // Limited to both axes, since with one axis the dropped part may leave less than a full
        // tilt even when the finger is outside the ring.
        if (glm::length(c.offset) > 1.0f && c.axis == AxisOptions::Both) {
            EXPECT_FLOAT_EQ(glm::length(joystick->input()), 1.0f) << "clamped to length exactly 1";
        }
        const glm::vec2 knob = joystick->handle->anchoredPosition();
        // The handle range scales the knob's travel but not the input: in the last row the input
        // is 1 while the knob moves only 75.
        EXPECT_NEAR(knob.x, c.input.x * 150.0f * c.handleRange, 1e-3f);
        EXPECT_NEAR(knob.y, c.input.y * 150.0f * c.handleRange, 1e-3f);
        Release();
    }
}

TEST_F(JoystickTest, DragMathUsesTheCanvasScaleFactor) {
    Utils::set_pLevel(3);
    Build({540.0f, 960.0f});
    ASSERT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
    ASSERT_EQ(Centre(), glm::vec2(270, 180)) << "the ring's centre in screen pixels";
    PlayStarted();

    // Leaving the scale factor out would divide 37.5 by 150 and give 0.25 instead of 0.5.
    ui().PointerDown(Centre() + glm::vec2(37.5f, 0.0f));  // half a radius of 75 screen pixels
    Step();
    EXPECT_FLOAT_EQ(joystick->Horizontal(), 0.5f);
    EXPECT_EQ(joystick->handle->anchoredPosition(), glm::vec2(75, 0)) << "the knob moves in reference pixels";
    // That is one and a half radii down on this screen, so the input is clamped to -1.
    ui().PointerMove(Centre() + glm::vec2(0.0f, -112.5f));
    Step();
    EXPECT_FLOAT_EQ(joystick->Vertical(), -1.0f);
    EXPECT_EQ(joystick->handle->anchoredPosition(), glm::vec2(0, -150));
}

TEST_F(JoystickTest, SnappingFollowsTheAngleFromStraightUp) {
    Utils::set_pLevel(3);
    Build();
    PlayStarted();
    struct Case {
        float degrees;  // clockwise from straight up
        bool snapX, snapY;
        float horizontal, vertical;
    };
    const float sin10 = 0.8f * std::sin(glm::radians(10.0f));
    // A snapped axis becomes 0 when the stick points nearly along the other axis, and otherwise
    // takes its sign: horizontal is 0 at 10 and 170 degrees but 1 at 30. An axis without snapping
    // keeps its plain value, such as 0.8 * cos(30) = 0.69. The negative angles check that left
    // mirrors right.
    const std::vector<Case> cases = {
        {10.0f, true, false, 0.0f, 0.8f * std::cos(glm::radians(10.0f))},
        {30.0f, true, false, 1.0f, 0.8f * std::cos(glm::radians(30.0f))},
        {-30.0f, true, false, -1.0f, 0.8f * std::cos(glm::radians(30.0f))},
        {170.0f, true, false, 0.0f, -0.8f * std::cos(glm::radians(10.0f))},
        {90.0f, true, true, 1.0f, 0.0f},
        {80.0f, false, true, 0.8f * std::sin(glm::radians(80.0f)), 0.0f},
        {60.0f, false, true, 0.8f * std::sin(glm::radians(60.0f)), 1.0f},
        {120.0f, false, true, 0.8f * std::sin(glm::radians(120.0f)), -1.0f},
        {100.0f, false, true, 0.8f * std::sin(glm::radians(100.0f)), 0.0f},
        {10.0f, false, true, sin10, 1.0f},
        {-80.0f, true, true, -1.0f, 0.0f},
        {0.0f, true, true, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.degrees << " degrees, snap " << c.snapX << c.snapY);
        joystick->snapX = c.snapX;
        joystick->snapY = c.snapY;
        // At 0.8 radii the finger stays inside the ring, so clamping does not touch the unsnapped
        // values.
        PressAt(AtAngleFromUp(c.degrees, 0.8f));
        EXPECT_NEAR(joystick->Horizontal(), c.horizontal, 1e-4f);
        EXPECT_NEAR(joystick->Vertical(), c.vertical, 1e-4f);
        Release();
    }

    // With one axis only, any non-zero value snaps to its sign, whatever the angle.
    joystick->snapX = joystick->snapY = true;
    joystick->axisOptions = AxisOptions::Horizontal;
    // This points only about 13 degrees away from straight up, yet horizontal still snaps to 1.
    PressAt({0.2f, 0.9f});
    EXPECT_EQ(joystick->Horizontal(), 1.0f);
    EXPECT_EQ(joystick->Vertical(), 0.0f);
    EXPECT_NEAR(joystick->input().x, 0.2f, 1e-5f) << "snapping leaves the input itself alone";
    Release();
    joystick->axisOptions = AxisOptions::Vertical;
    PressAt({0.3f, -0.1f});
    EXPECT_EQ(joystick->Vertical(), -1.0f);
    EXPECT_EQ(joystick->Horizontal(), 0.0f);
    Release();
}

TEST_F(JoystickTest, ReleaseOnTheTutorialShowsTheDragHintOnlyWhilePlayIsFree) {
    Utils::set_pLevel(1);
    Build();
    struct Case {
        GameState state;
        bool hintShown;
    };
    // FREE comes again at the end to show that the hint returns after states that kept it hidden.
    for (const Case c :
         {Case{GameState::FREE, true}, Case{GameState::WIN, false}, Case{GameState::LOSE, false},
          Case{GameState::WAIT, false}, Case{GameState::FREE, true}}) {
        SCOPED_TRACE(int(c.state));
        // With play marked as started, the press in WAIT only steers. If it started play, the
        // state would be FREE at the release and the hint would show.
        PlayStarted(c.state);
        // The hint is first set to the opposite of what is expected, so a release that did nothing
        // would fail when it should appear, and a press that did not hide it would fail when it
        // should stay away.
        s.dragToMove->SetActive(!c.hintShown);
        PressAt({0.4f, 0.4f});
        EXPECT_FALSE(s.dragToMove->activeSelf()) << "hidden while dragging";
        EXPECT_TRUE(s.MoveToTargetCellText->activeSelf()) << "the level-1 hint shows while steering";
        Release();
        EXPECT_EQ(s.dragToMove->activeSelf(), c.hintShown);
        EXPECT_TRUE(s.MoveToTargetCellText->activeSelf()) << "the tutorial keeps its hint after a release";
        EXPECT_FALSE(RingShown());
    }
}

TEST_F(JoystickTest, ResetHidesAndZeroesButTheKnobKeepsItsPlace) {
    Utils::set_pLevel(4);
    Build();
    PlayStarted();
    PressAt({0.5f, 0.0f});
    // Unlike a release, a reset leaves the knob at its last offset of 75, though hidden.
    joystick->ResetJoystick();
    EXPECT_FALSE(RingShown());
    EXPECT_FALSE(KnobShown());
    EXPECT_EQ(joystick->input(), glm::vec2(0));
    EXPECT_EQ(joystick->handle->anchoredPosition(), glm::vec2(75, 0));
}

TEST_F(JoystickTest, WithoutACanvasItLogsAndReportsNoInput) {
    // The capture has to exist before the step, since the message is logged during it.
    tf::LogCapture log;
    tf::GameObject& o = scene.CreateObject("Joystick");
    o.AddComponent<tf::RectTransform>();
    Joystick& stick = o.AddComponent<Joystick>();
    Step();
    EXPECT_TRUE(log.Contains("The Joystick is not placed inside a canvas"));

    tf::PointerEventData press;
    press.position = {900, 900};
    // The handlers are called directly, as there is no canvas here for the UI to send a press
    // through. Each must cope with having no canvas to measure against.
    stick.OnPointerDown(press);
    stick.OnDrag(press);
    EXPECT_EQ(stick.input(), glm::vec2(0));
    stick.OnPointerUp(press);
}

TEST_F(JoystickTest, FloatingRingAppearsUnderTheFinger) {
    Utils::set_pLevel(3);
    FloatingJoystick& stick = Build<FloatingJoystick>();
    EXPECT_FALSE(RingShown()) << "hidden from the first start";
    PlayStarted();
    // The ring is anchored at the area's lower-left corner, so the conversion's offsets matter.
    stick.background->SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});

    // Inside the touch area, which spans 240 to 840 across and 60 to 660 up, but away from its
    // centre at (540, 360). A ring that stayed where it was built would fail the checks below.
    const glm::vec2 finger(700, 400);
    ui().PointerDown(finger);
    Step();
    EXPECT_TRUE(RingShown());
    EXPECT_NEAR(Centre().x, finger.x, 1e-3f);
    EXPECT_NEAR(Centre().y, finger.y, 1e-3f);
    EXPECT_NEAR(glm::length(stick.input()), 0.0f, 1e-5f) << "the press is at the ring's centre";

    // 300 pixels are two radii at this scale, so the input is clamped to a full tilt to the left.
    ui().PointerMove(finger + glm::vec2(-300, 0));
    Step();
    EXPECT_NEAR(stick.Horizontal(), -1.0f, 1e-5f);
    EXPECT_NEAR(stick.Vertical(), 0.0f, 1e-5f);

    ui().PointerUp(finger);
    Step();
    EXPECT_FALSE(RingShown());
    EXPECT_EQ(stick.input(), glm::vec2(0));
}
