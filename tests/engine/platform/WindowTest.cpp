/*
 * Drives the window, the renderer and the app loop together, on real pixels and real SDL events.
 * One test draws a scene directly; the others build an App over a fixture's window, renderer,
 * scene manager and input router, then let Run loop until Quit or a close event, step it by hand
 * with Begin and Frame, or only feed it events through HandleEvent. Hooks such as beforeFrame and
 * afterRender let a test act inside a frame. The scene has to be loaded before a test asks for
 * currentScene, which the fixtures' SetUp sees to.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/platform/App.h"
#include "engine/platform/InputRouter.h"
#include "engine/platform/Window.h"
#include "engine/render/gl/Renderer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace {

// The offscreen driver gives a real GLES3 context over EGL without an X server.
std::unique_ptr<tf::Window> OpenOffscreen(int width, int height) {
    // The last argument 0 keeps a driver already chosen in the environment, so a run can be
    // pointed at another one from outside.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    tf::WindowOptions options;
    options.width = width;
    options.height = height;
    options.vsync = false;
    std::string error;
    auto window = tf::Window::Open(options, &error);
    // ASSERT_TRUE returns without a value and so cannot be used in this function; callers must
    // assert the window themselves before using it.
    EXPECT_TRUE(window) << error;
    return window;
}

// A canvas whose upper half is red and lower half blue, and a main camera.
void BuildHalves(tf::Scene& scene, glm::vec2 screen) {
    tf::GameObject& canvasObject = scene.CreateObject("Canvas");
    canvasObject.AddComponent<tf::RectTransform>();
    canvasObject.AddComponent<tf::Canvas>().SetScreenSize(screen);
    const glm::vec4 colours[] = {{1, 0, 0, 1}, {0, 0, 1, 1}};
    for (int i = 0; i < 2; ++i) {
        tf::GameObject& half = scene.CreateObject(i == 0 ? "Top" : "Bottom", &canvasObject.transform());
        auto& rect = half.AddComponent<tf::RectTransform>();
        // Anchors are fractions of the canvas with y going up, so the first half spans 0.5 to 1
        // and is the upper one. With no size added, each half covers exactly its span: on a 160 x
        // 240 canvas, 160 x 120.
        rect.SetAnchors({0.0f, i == 0 ? 0.5f : 0.0f}, {1.0f, i == 0 ? 1.0f : 0.5f});
        rect.SetSizeDelta({0, 0});
        half.AddComponent<tf::Image>().color = colours[i];
    }
    tf::GameObject& cameraObject = scene.CreateObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.AddComponent<tf::Camera>();
}

TEST(Window, OpensAGles3ContextThatDrawsAndReadsBackTopRowFirst) {
    auto window = OpenOffscreen(160, 240);
    ASSERT_TRUE(window);
    EXPECT_NE(window->glVersion().find("OpenGL ES 3"), std::string::npos) << window->glVersion();
    EXPECT_EQ(window->drawableSize(), glm::ivec2(160, 240));

    tf::Renderer renderer;
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    EXPECT_FALSE(renderer.ReadPixels(rgba, w, h));  // nothing drawn yet

    tf::Scene scene("Halves");
    BuildHalves(scene, {160.0f, 240.0f});
    scene.Frame(1.0f / 60.0f);
    renderer.Render(scene, window->drawableSize());
    ASSERT_TRUE(renderer.ReadPixels(rgba, w, h));
    ASSERT_EQ(w, 160);
    ASSERT_EQ(h, 240);
    ASSERT_EQ(rgba.size(), 160u * 240u * 4u);
    // Four bytes a pixel, rows one after another: pixel(80, 10) in a picture 160 wide starts at
    // byte (10 * 160 + 80) * 4 = 6720.
    auto pixel = [&](int x, int y) {
        const unsigned char* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
        return glm::ivec4(p[0], p[1], p[2], p[3]);
    };
    // OpenGL reads pixels back from the bottom row up, so a picture not turned over would be blue
    // here and red at row 229. The two rows are equally far from their edges.
    EXPECT_EQ(pixel(80, 10), glm::ivec4(255, 0, 0, 255));   // the top row is the first one
    EXPECT_EQ(pixel(80, 229), glm::ivec4(0, 0, 255, 255));  // and the bottom row the last
    window->Swap();
}

struct AppTest : ::testing::Test {
    // Portrait, narrower than 9:16: the game takes the whole window.
    std::unique_ptr<tf::Window> window = OpenOffscreen(120, 240);
    // Members are built in this order and destroyed in reverse, so the renderer is made after the
    // window and goes before it. Without a window there is no renderer either.
    std::unique_ptr<tf::Renderer> renderer = window ? std::make_unique<tf::Renderer>() : nullptr;
    tf::SceneManager scenes;
    tf::InputRouter input;

    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so the tests can dereference
        // the window and the renderer.
        ASSERT_TRUE(window);
        // Built for another screen: the app fits it to the window.
        scenes.Register("Halves", [](tf::Scene& scene) { BuildHalves(scene, {1080.0f, 1920.0f}); });
        scenes.LoadScene("Halves");
    }
};

TEST_F(AppTest, StepsOneTickPerFrameAndFitsTheSceneToTheWindow) {
    tf::App::Options options;
    // Each frame advances the game by exactly 1/60 second whatever the real time, which makes the
    // counts and clocks below exact.
    options.fixedStep = true;
    options.measureFrames = true;
    tf::App app(*window, *renderer, scenes, input, options);
    int ticks = 0;
    app.onTick = [&](float seconds) {
        EXPECT_FLOAT_EQ(seconds, 1.0f / 60.0f);
        ++ticks;
    };
    std::vector<double> clocks;
    app.beforeFrame = [&](double now) {
        clocks.push_back(now);
        // Quit does not cut the current frame short: the tenth frame still ticks, is timed and is
        // counted.
        if (clocks.size() == 10) app.Quit();
    };
    // The game calls the last four frames play: they are timed twice, among all and as play.
    app.framePlays = [&] { return clocks.size() > 6; };
    const long frames = app.Run();
    EXPECT_EQ(frames, 10);
    EXPECT_EQ(ticks, 10);
    EXPECT_EQ(app.frameTimes().size(), 10u);
    ASSERT_EQ(app.playFrameTimes().size(), 4u);
    // The hook first says yes when the seventh clock has been noted, so the first play time is the
    // one at index 6 of all frames.
    EXPECT_EQ(app.playFrameTimes().front(), app.frameTimes()[6]);
    EXPECT_NEAR(app.gameSeconds(), 10.0 / 60.0, 1e-6);
    // The hook gets the time before the frame's own step: the first frame reads 0 and the fourth
    // 3/60, while the game's total after ten frames is 10/60.
    EXPECT_NEAR(clocks[3], 3.0 / 60.0, 1e-6);
    EXPECT_NEAR(scenes.currentScene()->clock().time(), 10.0f / 60.0f, 1e-5f);

    tf::Scene& scene = *scenes.currentScene();
    EXPECT_EQ(scene.FindObject("Canvas")->GetComponent<tf::Canvas>()->screenSize(),
              glm::vec2(120.0f, 240.0f));
    // 120 / 240 is 0.5, below 9/16 = 0.5625, so no bars are needed and both the canvas and the
    // camera take the window's full shape.
    EXPECT_FLOAT_EQ(scene.FindObject("Main Camera")->GetComponent<tf::Camera>()->aspect, 120.0f / 240.0f);
    EXPECT_EQ(app.area(), tf::Viewport::Whole({120, 240}));
    EXPECT_EQ(input.scene(), &scene);
}

TEST_F(AppTest, PausesInTheBackgroundAndResumesWithTheGamesTimeScale) {
    tf::App app(*window, *renderer, scenes, input, tf::App::Options{});
    tf::Scene& scene = *scenes.currentScene();
    tf::AudioMixer& mixer = scene.System<tf::AudioSystem>().mixer();
    // A scale other than 1 shows that the app gives back the value it found and not a default.
    scene.clock().SetTimeScale(0.5f);

    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    app.HandleEvent(e);
    EXPECT_TRUE(app.paused());
    EXPECT_EQ(scene.clock().timeScale(), 0.0f);
    EXPECT_TRUE(mixer.paused());
    // The time scale is already 0 now. Were it saved again on this event, the return to the front
    // would bring back 0 in place of 0.5.
    app.HandleEvent(e);  // a second loss changes nothing
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    app.HandleEvent(e);
    EXPECT_FALSE(app.paused());
    EXPECT_EQ(scene.clock().timeScale(), 0.5f);
    EXPECT_FALSE(mixer.paused());

    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    app.HandleEvent(e);
    EXPECT_TRUE(app.paused());
    // Only the state after both events is checked; whether the restore alone resumes the game is
    // left open here.
    e.window.event = SDL_WINDOWEVENT_RESTORED;
    app.HandleEvent(e);
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    app.HandleEvent(e);
    EXPECT_FALSE(app.paused());

    // A scripted run keeps going whatever the window does.
    tf::App::Options fixed;
    fixed.fixedStep = true;
    tf::App scripted(*window, *renderer, scenes, input, fixed);
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    scripted.HandleEvent(e);
    EXPECT_FALSE(scripted.paused());
}

TEST_F(AppTest, AGamePausedByThePlayerStaysPausedAfterTheBackground) {
    tf::App app(*window, *renderer, scenes, input, tf::App::Options{});
    tf::Scene& scene = *scenes.currentScene();
    tf::AudioMixer& mixer = scene.System<tf::AudioSystem>().mixer();
    // The game's own pause: its time and its sound stopped.
    scene.clock().SetTimeScale(0.0f);
    mixer.SetPaused(true);

    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    // The second pair comes back from minimized with a focus gain alone, without a restore event,
    // and that has to be enough.
    for (const auto& [away, back] : {std::pair{SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED},
                                     std::pair{SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_FOCUS_GAINED}}) {
        e.window.event = away;
        app.HandleEvent(e);
        ASSERT_TRUE(app.paused());
        e.window.event = back;
        app.HandleEvent(e);
        EXPECT_FALSE(app.paused());
        // Coming back restores what was there on leaving, here a stopped clock and a paused mixer,
        // so leaving and returning cannot undo the player's pause.
        EXPECT_EQ(scene.clock().timeScale(), 0.0f);
        EXPECT_TRUE(mixer.paused()) << "the sound stays off until the player resumes";
    }
}

TEST_F(AppTest, TheServicesClockStopsInTheBackground) {
    tf::App app(*window, *renderer, scenes, input, tf::App::Options{});
    int frames = 0, ticks = 0, ticksInBackground = 0;
    app.onTick = [&](float) { ++ticks; };
    // The loop keeps calling this hook while the app is paused; otherwise the count would never
    // reach 25 and the run would not end.
    app.beforeFrame = [&](double) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        if (frames == 5) {
            e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
            app.HandleEvent(e);
            // Storing the negative count now and adding the count at frame 25 leaves the ticks in
            // between: with 5 ticks at both moments, -5 + 5 = 0.
            ticksInBackground = -ticks;
        } else if (frames == 25) {
            ticksInBackground += ticks;
            e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
            app.HandleEvent(e);
        } else if (frames == 45) {
            app.Quit();
        }
        ++frames;
    };
    app.Run();
    EXPECT_EQ(ticksInBackground, 0);
    // Without a fixed step the number of ticks depends on real time, so only a loose lower bound
    // is asked for.
    EXPECT_GT(ticks, 10) << "it runs before and after";
}

TEST_F(AppTest, ClosingTheWindowEndsTheLoop) {
    tf::App app(*window, *renderer, scenes, input, tf::App::Options{});
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    // The event carries the id of the window under test, as SDL's own close event would.
    e.window.windowID = SDL_GetWindowID(window->sdl());
    SDL_PushEvent(&e);
    // The event is queued before the loop starts and ends it before a single frame is counted.
    EXPECT_EQ(app.Run(), 0);
}

// A wide window: the halves and, low in the middle of the canvas, a green button that counts its
// clicks, laid out for the 1080 x 1920 reference canvas.
struct WideWindowTest : ::testing::Test {
    std::unique_ptr<tf::Window> window = OpenOffscreen(960, 540);
    std::unique_ptr<tf::Renderer> renderer = window ? std::make_unique<tf::Renderer>() : nullptr;
    tf::SceneManager scenes;
    tf::InputRouter input;
    int clicks = 0;

    void SetUp() override {
        ASSERT_TRUE(window);
        scenes.Register("Halves", [this](tf::Scene& scene) {
            BuildHalves(scene, {1080.0f, 1920.0f});
            tf::GameObject& canvas = *scene.FindObject("Canvas");
            tf::GameObject& button = scene.CreateObject("Button", &canvas.transform());
            auto& rect = button.AddComponent<tf::RectTransform>();
            // Both anchors are the same point, the bottom middle, so the button does not stretch
            // with the canvas as the halves do and its size comes from the delta alone.
            rect.SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
            rect.SetAnchoredPosition({0.0f, 240.0f});
            rect.SetSizeDelta({560.0f, 170.0f});
            button.AddComponent<tf::Image>().color = {0, 1, 0, 1};
            button.AddComponent<tf::Button>().onClick.AddListener([this] { ++clicks; });
        });
        scenes.LoadScene("Halves");
    }
};

TEST_F(WideWindowTest, TheGameIsAPortraitColumnInTheMiddleAndItsButtonsTakeClicksWhereTheyAreDrawn) {
    tf::App::Options options;
    options.fixedStep = true;
    tf::App app(*window, *renderer, scenes, input, options);
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    // Each frame's picture replaces the last one in rgba, so the checks that follow see the frame
    // drawn most recently.
    app.afterRender = [&](double) { ASSERT_TRUE(renderer->ReadPixels(rgba, w, h)); };
    app.Begin();
    ASSERT_TRUE(app.Frame());
    ASSERT_EQ(w, 960);
    ASSERT_EQ(h, 540);

    // The scene sees a portrait screen of the reference's shape, as tall as the window.
    tf::Scene& scene = *scenes.currentScene();
    const glm::vec2 screen = scene.FindObject("Canvas")->GetComponent<tf::Canvas>()->screenSize();
    EXPECT_EQ(screen.y, 540.0f);
    // 540 * 9 / 16 is 303.75, and a column is whole pixels wide, hence the tolerance of one.
    ASSERT_NEAR(screen.x, 540.0f * 9.0f / 16.0f, 1.0f);
    EXPECT_FLOAT_EQ(scene.FindObject("Main Camera")->GetComponent<tf::Camera>()->aspect, screen.x / screen.y);

    // The picture: red over blue in a column in the middle, one plain colour beside it.
    auto pixel = [&](int x, int y) {
        const unsigned char* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
        return glm::ivec3(p[0], p[1], p[2]);
    };
    // Whole-number division: a column 303 or 304 wide starts at 328 either way, and columnRight is
    // the first pixel past it.
    const int columnLeft = (960 - static_cast<int>(screen.x)) / 2;
    const int columnRight = columnLeft + static_cast<int>(screen.x);
    EXPECT_EQ(pixel(480, 100), glm::ivec3(255, 0, 0));
    // Two pixels inside either edge, so that rounding of the column's width does not decide the
    // result.
    EXPECT_EQ(pixel(columnLeft + 2, 100), glm::ivec3(255, 0, 0));
    EXPECT_EQ(pixel(columnRight - 3, 100), glm::ivec3(255, 0, 0));
    EXPECT_EQ(pixel(480, 400), glm::ivec3(0, 0, 255));
    // The colour of the bars is not fixed here. It is taken from the corner, must differ from both
    // halves, and every sample taken beside the column has to match it.
    const glm::ivec3 bar = pixel(0, 0);
    EXPECT_NE(bar, glm::ivec3(255, 0, 0));
    EXPECT_NE(bar, glm::ivec3(0, 0, 255));
    for (int y = 0; y < h; y += 7)
        for (int x : {0, columnLeft / 2, columnLeft - 2, columnRight + 1, (columnRight + 960) / 2, 959})
            ASSERT_EQ(pixel(x, y), bar) << "at " << x << ", " << y;

    // A click in the middle of the green that is drawn reaches the button.
    glm::vec2 sum(0.0f);
    int greens = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (pixel(x, y) == glm::ivec3(0, 255, 0)) {
                // The mean position of all pure green pixels is the middle of the button as drawn.
                // Finding it in the picture, not from the layout, ties the click to what the
                // player sees.
                sum += glm::vec2(x, y);
                ++greens;
            }
    ASSERT_GT(greens, 100) << "the button is not drawn";
    const glm::ivec2 drawn(sum / float(greens));
    EXPECT_GT(drawn.x, columnLeft);
    EXPECT_LT(drawn.x, columnRight);
    // The picture is as large as the window and counts rows from the top, so a pixel's place
    // serves directly as a mouse position.
    auto mouse = [&](Uint32 type) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = drawn.x;
        e.button.y = drawn.y;
        app.HandleEvent(e);
    };
    mouse(SDL_MOUSEBUTTONDOWN);
    mouse(SDL_MOUSEBUTTONUP);
    ASSERT_TRUE(app.Frame());
    // A second frame shows that the one press and release is not counted again.
    ASSERT_TRUE(app.Frame());
    EXPECT_EQ(clicks, 1);
    // A click on a bar reaches nothing.
    const glm::ivec2 onBar(columnLeft / 2, drawn.y);
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = onBar.x;
    e.button.y = onBar.y;
    app.HandleEvent(e);
    // Press and release share the button part of the SDL_Event union, so the position set above
    // stays valid.
    e.type = SDL_MOUSEBUTTONUP;
    app.HandleEvent(e);
    ASSERT_TRUE(app.Frame());
    EXPECT_EQ(clicks, 1);
}

}  // namespace
