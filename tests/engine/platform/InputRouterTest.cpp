/*
 * Builds SDL events by hand, feeds them to an InputRouter and checks which pointer events, text
 * and back presses come out. In the fixture, Send hands an event to the router and then flushes
 * the scene's UiInput, after which the full-screen Pad has recorded what reached it, in order.
 * Mouse, touches and steering keys all arrive there as numbered pointers, so one record serves to
 * compare them. The mapping tests need no scene and check only how window and touch positions turn
 * into UI pixels.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/InputRouter.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiInput.h"

namespace {

// One pointer event as the pad received it. The position is in UI pixels counted from the bottom
// left, unlike the window positions put into the mouse events.
struct Heard {
    std::string kind;  // down, drag, up
    int pointer = 0;
    glm::vec2 position{0.0f};
};

// Covers the screen and writes down every press, drag and release it gets.
class Pad : public tf::Component,
            public tf::IPointerDownHandler,
            public tf::IDragHandler,
            public tf::IPointerUpHandler {
  public:
    std::vector<Heard> heard;
    void OnPointerDown(const tf::PointerEventData& e) override {
        heard.push_back({"down", e.pointerId, e.position});
    }
    void OnDrag(const tf::PointerEventData& e) override {
        heard.push_back({"drag", e.pointerId, e.position});
    }
    void OnPointerUp(const tf::PointerEventData& e) override {
        heard.push_back({"up", e.pointerId, e.position});
    }
};

// Positions are window pixels counted from the top left, as SDL reports them. The which value
// tells a real mouse from SDL_TOUCH_MOUSEID, the id SDL gives to mouse events it makes from
// touches.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    // The left button is marked as held in every motion event, even where a test has not pressed
    // it. The router therefore has to go by the presses it has seen, not by this mask.
    e.motion.state = SDL_BUTTON_LMASK;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// Finger positions are fractions of the window from 0 to 1, with y pointing down. The default
// touch id only has to differ from SDL_MOUSE_TOUCHID, which marks touches made from the mouse.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID touch = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event Key(Uint32 type, SDL_Scancode key, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    // Only the scancode is filled in, so the keys are recognised by their place on the keyboard
    // and the keycode stays zero.
    e.key.keysym.scancode = key;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// A 540 x 960 screen with one pad over all of it; the joystick's point is (270, 300), radius 100.
struct InputRouterTest : ::testing::Test {
    tf::Scene scene{"Gameplay"};
    // The router is given a pointer to the scene, so it is declared after it: members are
    // destroyed in reverse order, and the router goes first.
    tf::InputRouter router;
    Pad* pad = nullptr;
    int backs = 0;

    void SetUp() override {
        tf::GameObject& canvasObject = scene.CreateObject("Canvas");
        canvasObject.AddComponent<tf::RectTransform>();
        auto& canvas = canvasObject.AddComponent<tf::Canvas>();
        canvas.SetScaleFactor(1.0f);
        canvas.SetScreenSize({540.0f, 960.0f});
        tf::GameObject& padObject = scene.CreateObject("Pad", &canvasObject.transform());
        auto& rect = padObject.AddComponent<tf::RectTransform>();
        // Anchors at opposite corners with no extra size stretch the pad over the whole canvas, so
        // a press anywhere on the screen can land on it.
        rect.SetAnchors({0, 0}, {1, 1});
        rect.SetSizeDelta({0, 0});
        padObject.AddComponent<tf::Image>();
        pad = &padObject.AddComponent<Pad>();
        scene.Frame(1.0f / 60.0f);

        // Window and drawable have the same size here, so positions are not scaled. Only the flip
        // of y and the half-pixel shift to the pixel's centre remain.
        router.SetSizes({540, 960}, {540, 960});
        router.SetScene(&scene);
        router.SetStickLocator([] { return tf::InputRouter::StickPlacement{{270.0f, 300.0f}, 100.0f}; });
        router.SetBackHandler([this] { ++backs; });
    }

    // The flush after every event means that the pad's record is up to date when Send returns.
    // Tests that call HandleEvent directly, to see its result, have to flush for themselves before
    // they look at the record.
    void Send(const SDL_Event& e) {
        router.HandleEvent(e);
        scene.System<tf::UiInput>().Flush();
    }
};

// A window position is moved to its pixel's centre, scaled to the drawable and then flipped. For
// (10, 20) on the high-density screen, x is 10.5 * 2 = 21 and y is 1920 - 20.5 * 2 = 1879.
TEST(InputRouterMapping, WindowPixelsBecomeBottomLeftUiPixelsOfTheDrawable) {
    struct Case {
        glm::ivec2 window, drawable;
        glm::vec2 in, out;
    };
    const Case cases[] = {
        {{540, 960}, {540, 960}, {0, 0}, {0.5f, 959.5f}},             // top-left pixel
        {{540, 960}, {540, 960}, {539, 959}, {539.5f, 0.5f}},         // bottom-right pixel
        {{540, 960}, {1080, 1920}, {10, 20}, {21.0f, 1879.0f}},       // a high-density screen
        {{300, 200}, {300, 200}, {149.5f, 99.5f}, {150.0f, 100.0f}},  // the centre
    };
    for (const Case& c : cases) {
        tf::InputRouter router;
        router.SetSizes(c.window, c.drawable);
        const glm::vec2 got = router.WindowToScreen(c.in);
        EXPECT_FLOAT_EQ(got.x, c.out.x) << c.in.x << "," << c.in.y;
        EXPECT_FLOAT_EQ(got.y, c.out.y) << c.in.x << "," << c.in.y;
    }
    tf::InputRouter router;
    router.SetSizes({540, 960}, {1080, 1920});
    // Touch positions are fractions and get no half-pixel shift: 0.25 * 1080 = 270 and (1 - 0.75)
    // * 1920 = 480.
    EXPECT_EQ(router.TouchToScreen({0.25f, 0.75f}), glm::vec2(270.0f, 480.0f));
}

TEST(InputRouterMapping, InAPortraitColumnOfAWideWindowPositionsCountFromTheColumnsCorner) {
    tf::InputRouter router;
    // A 960 x 540 window drawn at twice its size, the game in the column 656..1264 of 1920.
    router.SetSizes({960, 540}, {1920, 1080}, tf::Viewport{{656, 0}, {608, 1080}});
    // Scaling comes first and the column's corner is subtracted afterwards: 328.5 * 2 - 656 = 1.
    // On the right side, 632 * 2 - 656 = 608, exactly the column's width.
    EXPECT_EQ(router.WindowToScreen({328.0f, 539.0f}), glm::vec2(1.0f, 1.0f));
    EXPECT_EQ(router.WindowToScreen({631.5f, 269.5f}), glm::vec2(608.0f, 540.0f));
    // On the bars: outside the UI's screen.
    EXPECT_LT(router.WindowToScreen({100.0f, 270.0f}).x, 0.0f);
    // Positions on the bars are not clamped to the column. This one becomes 900.5 * 2 - 656 =
    // 1145, so the caller can tell that it lies outside.
    EXPECT_GT(router.WindowToScreen({900.0f, 270.0f}).x, 608.0f);
    // A touch is a fraction of the whole window, not of the column: 0.5 * 1920 - 656 = 304, the
    // middle of the column.
    EXPECT_EQ(router.TouchToScreen({0.5f, 0.5f}), glm::vec2(304.0f, 540.0f));
}

TEST_F(InputRouterTest, TheMouseIsOneFingerAndItsTouchMirrorIsIgnored) {
    EXPECT_FALSE(router.HandleEvent(MouseMotion(50, 50)));  // no hovering with the button up
    // A release without a press before it must leave no trace, which is why the record holds
    // exactly three entries after the real press, drag and release.
    Send(MouseButton(SDL_MOUSEBUTTONUP, 50, 50));
    Send(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 860));
    Send(MouseMotion(100, 700));
    Send(MouseButton(SDL_MOUSEBUTTONUP, 100, 700));
    ASSERT_EQ(pad->heard.size(), 3u);
    EXPECT_EQ(pad->heard[0].kind, "down");
    EXPECT_EQ(pad->heard[0].pointer, 0);
    // Window y 860 becomes 960 - 860.5 = 99.5, so a press low in the window gets a small y.
    EXPECT_EQ(pad->heard[0].position, glm::vec2(100.5f, 99.5f));
    EXPECT_EQ(pad->heard[1].kind, "drag");
    EXPECT_EQ(pad->heard[1].position, glm::vec2(100.5f, 259.5f));
    EXPECT_EQ(pad->heard[2].kind, "up");

    // The mouse's copy of a touch, and the touch copy of the mouse, count for nothing.
    EXPECT_FALSE(router.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID)));
    EXPECT_FALSE(router.HandleEvent(MouseMotion(20, 20, SDL_TOUCH_MOUSEID)));
    EXPECT_FALSE(router.HandleEvent(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID)));
    // Only the left button acts as a finger, so a right press is refused even though it comes from
    // the real mouse.
    SDL_Event right = MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10);
    right.button.button = SDL_BUTTON_RIGHT;
    EXPECT_FALSE(router.HandleEvent(right));
    scene.System<tf::UiInput>().Flush();
    EXPECT_EQ(pad->heard.size(), 3u);
}

// SDL's finger ids can be any number, so the router hands out small ones from 1 up, with 0 being
// the mouse. Finger 9001 gets 1 and 42 gets 2. Once 9001 lifts, 77 takes over the free 1 and does
// not become 3, while 42 keeps its 2 throughout.
TEST_F(InputRouterTest, TouchesAreNumberedFingersThatFreeTheirNumberOnRelease) {
    Send(Finger(SDL_FINGERDOWN, 9001, 0.5f, 0.5f));
    Send(Finger(SDL_FINGERDOWN, 42, 0.25f, 0.75f));
    Send(Finger(SDL_FINGERMOTION, 42, 0.25f, 0.5f));
    Send(Finger(SDL_FINGERUP, 9001, 0.5f, 0.5f));
    Send(Finger(SDL_FINGERDOWN, 77, 0.1f, 0.1f));
    std::vector<std::pair<std::string, int>> got;
    for (const Heard& h : pad->heard)
        got.push_back({h.kind, h.pointer});
    const std::vector<std::pair<std::string, int>> want = {
        {"down", 1}, {"down", 2}, {"drag", 2}, {"up", 1}, {"down", 1}};
    EXPECT_EQ(got, want);
    EXPECT_EQ(pad->heard[1].position, glm::vec2(135.0f, 240.0f));
    // A lift of a finger the router never saw go down is dropped.
    EXPECT_TRUE(router.HandleEvent(Finger(SDL_FINGERUP, 5, 0.5f, 0.5f)));
}

TEST_F(InputRouterTest, SteeringKeysDragAVirtualFingerFromTheJoystickPoint) {
    // The first steering key does two things: it presses the virtual finger at the joystick's
    // point and then drags it towards the key's direction.
    Send(Key(SDL_KEYDOWN, SDL_SCANCODE_RIGHT));
    EXPECT_TRUE(router.keyboardFingerDown());
    EXPECT_EQ(router.steering(), glm::ivec2(1, 0));
    Send(Key(SDL_KEYDOWN, SDL_SCANCODE_W));
    EXPECT_EQ(router.steering(), glm::ivec2(1, 1));
    Send(Key(SDL_KEYDOWN, SDL_SCANCODE_W, true));  // the key repeating changes nothing
    Send(Key(SDL_KEYUP, SDL_SCANCODE_RIGHT));
    // The finger lifts only when the last steering key is released. Letting go of the right key
    // before this merely changed the direction.
    Send(Key(SDL_KEYUP, SDL_SCANCODE_W));
    EXPECT_FALSE(router.keyboardFingerDown());

    // This has to be an ASSERT, because front() and back() below are undefined on an empty vector.
    ASSERT_GE(pad->heard.size(), 4u);
    for (const Heard& h : pad->heard)
        EXPECT_EQ(h.pointer, tf::InputRouter::kKeyboardPointer);
    EXPECT_EQ(pad->heard.front().kind, "down");
    EXPECT_EQ(pad->heard.front().position, glm::vec2(270.0f, 300.0f));
    EXPECT_EQ(pad->heard.back().kind, "up");
    // Right: 1.5 radii to the right; right and up: the same reach along the diagonal; up alone
    // (after the right key lifted): straight up.
    std::vector<glm::vec2> drags;
    for (const Heard& h : pad->heard)
        if (h.kind == "drag") drags.push_back(h.position - glm::vec2(270.0f, 300.0f));
    // Three drags stand for the three changes of direction. The repeated W must not add a fourth,
    // and the exact count also guards the indexing below.
    ASSERT_EQ(drags.size(), 3u);
    EXPECT_NEAR(drags[0].x, 150.0f, 1e-3f);
    EXPECT_NEAR(drags[0].y, 0.0f, 1e-3f);
    // The reach stays at 150 on the diagonal, so each axis gets 150 / sqrt(2), about 106.066.
    // Adding the two directions without normalising would give 150 on both axes.
    EXPECT_NEAR(drags[1].x, 106.066f, 1e-2f);
    EXPECT_NEAR(drags[1].y, 106.066f, 1e-2f);
    EXPECT_NEAR(drags[2].x, 0.0f, 1e-3f);
    EXPECT_NEAR(drags[2].y, 150.0f, 1e-3f);

    // WASD and arrows mean the same; down and S point down the screen.
    pad->heard.clear();
    Send(Key(SDL_KEYDOWN, SDL_SCANCODE_S));
    EXPECT_EQ(router.steering(), glm::ivec2(0, -1));
    Send(Key(SDL_KEYDOWN, SDL_SCANCODE_A));
    EXPECT_EQ(router.steering(), glm::ivec2(-1, -1));
    Send(Key(SDL_KEYUP, SDL_SCANCODE_S));
    Send(Key(SDL_KEYUP, SDL_SCANCODE_A));
    EXPECT_EQ(pad->heard.back().kind, "up");
}

TEST_F(InputRouterTest, SpaceAndEnterTapTheJoystickAndEscapeGoesBack) {
    Send(Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE));
    Send(Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE, true));
    Send(Key(SDL_KEYUP, SDL_SCANCODE_SPACE));
    // Enter is pressed but never released here, and still yields both a down and an up. The whole
    // tap happens on the key press, so the repeat and the release of Space above add nothing.
    Send(Key(SDL_KEYDOWN, SDL_SCANCODE_RETURN));
    std::vector<std::string> kinds;
    for (const Heard& h : pad->heard) {
        kinds.push_back(h.kind);
        EXPECT_EQ(h.position, glm::vec2(270.0f, 300.0f));
    }
    EXPECT_EQ(kinds, (std::vector<std::string>{"down", "up", "down", "up"}));

    Send(Key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE));
    // SDL_SCANCODE_AC_BACK is the code SDL uses for Android's back button, and it has to reach the
    // same handler as Escape.
    Send(Key(SDL_KEYDOWN, SDL_SCANCODE_AC_BACK));
    EXPECT_EQ(backs, 2);

    // Without a joystick on screen the keys do nothing at all.
    pad->heard.clear();
    // An empty optional means that no joystick is on screen. Without a point to press, neither a
    // tap nor steering may start, and keyboardFingerDown has to stay false.
    router.SetStickLocator([] { return std::optional<tf::InputRouter::StickPlacement>(); });
    Send(Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE));
    Send(Key(SDL_KEYDOWN, SDL_SCANCODE_LEFT));
    EXPECT_TRUE(pad->heard.empty());
    EXPECT_FALSE(router.keyboardFingerDown());
}

TEST_F(InputRouterTest, AFocusedTextFieldTakesTypingInsteadOfSteering) {
    tf::GameObject& fieldObject = scene.CreateObject("Field", &scene.FindObject("Canvas")->transform());
    auto& rect = fieldObject.AddComponent<tf::RectTransform>();
    rect.SetSizeDelta({200, 100});
    rect.SetAnchoredPosition({0, 300});  // centred at screen (270, 780)
    fieldObject.AddComponent<tf::Image>();
    auto& field = fieldObject.AddComponent<tf::InputField>();
    scene.Frame(1.0f / 60.0f);
    // Click the field: window (270, 180) is screen (270.5, 779.5).
    Send(MouseButton(SDL_MOUSEBUTTONDOWN, 270, 180));
    Send(MouseButton(SDL_MOUSEBUTTONUP, 270, 180));
    ASSERT_TRUE(field.isFocused());
    // Clicks and presses from before are forgotten, so anything in the record at the end must have
    // leaked past the focused field.
    pad->heard.clear();

    // SDL reports typing twice, as key events and as separate text events. The W key below must
    // not steer, while the letters themselves come only from this text event.
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "wasd");
    Send(Key(SDL_KEYDOWN, SDL_SCANCODE_W));
    Send(text);
    Send(Key(SDL_KEYUP, SDL_SCANCODE_W));
    // Backspace arrives as a key, not as text, and still has to reach the field: it removes the d
    // from "wasd" and leaves "was".
    Send(Key(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE));
    EXPECT_EQ(field.text(), "was");
    EXPECT_FALSE(router.keyboardFingerDown());
    // With a field focused, Enter ends the editing and does not tap the joystick, so the pad's
    // record stays empty.
    Send(Key(SDL_KEYDOWN, SDL_SCANCODE_RETURN));
    EXPECT_FALSE(field.isFocused());
    EXPECT_TRUE(pad->heard.empty());
}

}  // namespace
