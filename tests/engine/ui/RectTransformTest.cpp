/*
 * Checks where rectangles land on the screen once anchors, pivots, parents, scaling and the canvas
 * mode have had their say. A test builds a canvas, hangs rectangles under it, then compares the
 * screen rectangles or anchored positions it reads back with numbers worked out by hand. These
 * rest on a reference canvas of 1080 x 1920 units, so a 540 x 960 screen has scale factor 0.5.
 * Screen y grows upwards from the lower-left corner. The later tests add the way back, from screen
 * points to local ones, and a canvas seen through a camera.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UiTestKit.h"
#include "engine/scene/Camera.h"
#include "engine/tween/Shortcuts.h"
#include "engine/ui/RectTransformUtility.h"

using namespace tf;
using uitest::UiScene;

namespace {
// Compares the four numbers one by one to a thousandth of a pixel, since scaling leaves rounding
// errors that exact equality would reject. The checks are non-fatal, so a wrong x still lets the
// width and height be reported.
void ExpectRect(const Rect& actual, const Rect& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.width, expected.width, 1e-3f) << what;
    EXPECT_NEAR(actual.height, expected.height, 1e-3f) << what;
}
}  // namespace

using RectTransformLayout = UiScene;

TEST_F(RectTransformLayout, ScreenRectFollowsAnchorsPivotParentAndScaleFactor) {
    // Expected values below are reference units times s. A part of the layout that ignored the
    // scale factor would pass at scale 1 and fail at 0.5.
    for (const glm::vec2 screen : {glm::vec2(1080, 1920), glm::vec2(540, 960)}) {
        // A scene per pass keeps the objects of the first screen size out of the second.
        Scene local;
        GameObject& root = local.CreateObject("Canvas");
        root.AddComponent<RectTransform>();
        Canvas& canvas = root.AddComponent<Canvas>();
        canvas.SetScreenSize(screen);
        const float s = screen.x / 1080.0f;
        ASSERT_NEAR(canvas.scaleFactor(), s, 1e-6f);

        // The position is set last, when anchors, pivot and size already have their final values.
        auto make = [&](const char* name, GameObject& parent, glm::vec2 aMin, glm::vec2 aMax, glm::vec2 pivot,
                        glm::vec2 pos, glm::vec2 size) -> RectTransform& {
            GameObject& o = local.CreateObject(name, &parent.transform());
            RectTransform& rt = o.AddComponent<RectTransform>();
            rt.SetAnchors(aMin, aMax);
            rt.SetPivot(pivot);
            rt.SetSizeDelta(size);
            rt.SetAnchoredPosition(pos);
            return rt;
        };
        // Centre anchors, pivot at the lower-left corner.
        RectTransform& centred =
            make("centred", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {200, 100});
        // Stretched to the corners with a margin.
        RectTransform& stretched =
            make("stretched", root, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -200});
        // Anchored at the top-left, scaled 2, with a child in its lower-right corner.
        RectTransform& panel = make("panel", root, {0, 1}, {0, 1}, {0, 1}, {20, -30}, {400, 300});
        // Scaling works about the pivot, here the top-left corner: it stays at (20, 1920 - 30) =
        // (20, 1890) while the rectangle grows to 800 x 600 and its bottom drops to 1290.
        panel.transform().SetLocalScale(glm::vec3(2.0f));
        RectTransform& corner = make("corner", panel.gameObject(), {1, 0}, {1, 0}, {1, 0}, {0, 0}, {50, 50});

        const std::string at = " on a " + std::to_string(int(screen.x)) + " pixel wide screen";
        // The anchors meet at the canvas centre (540, 960). Adding (100, 50) puts the pivot at
        // (640, 1010), which is also the lower-left corner.
        ExpectRect(centred.GetScreenRect(), Rect{640 * s, 1010 * s, 200 * s, 100 * s}, "centred" + at);
        // With the anchors apart, the size delta is added to the span between them: 1080 - 100 =
        // 980 and 1920 - 200 = 1720, leaving margins of 50 at the sides and 100 above and below.
        ExpectRect(stretched.GetScreenRect(), Rect{50 * s, 100 * s, 980 * s, 1720 * s}, "stretched" + at);
        ExpectRect(panel.GetScreenRect(), Rect{20 * s, 1290 * s, 800 * s, 600 * s}, "panel" + at);
        // The panel's lower-right corner lies at (20 + 800, 1290). The child inherits the scale of
        // 2, so it is 100 wide and starts at 820 - 100 = 720.
        ExpectRect(corner.GetScreenRect(), Rect{720 * s, 1290 * s, 100 * s, 100 * s}, "corner" + at);
        EXPECT_EQ(corner.canvas(), &canvas);
    }
}

TEST_F(RectTransformLayout, ScaleFactorBlendsWidthAndHeightLogarithmically) {
    Canvas& canvas = MakeCanvas({1080, 960});  // as wide as the reference, half as tall
    // Both sides weigh the same by default. The ratios 1 and 0.5 have base-2 logarithms 0 and -1,
    // which average to -0.5, and 2 to that power is about 0.707; a plain average would give 0.75.
    EXPECT_NEAR(canvas.scaleFactor(), std::sqrt(0.5f), 1e-5f);
    canvas.SetMatchWidthOrHeight(0.0f);
    EXPECT_NEAR(canvas.scaleFactor(), 1.0f, 1e-6f);
    canvas.SetMatchWidthOrHeight(1.0f);
    EXPECT_NEAR(canvas.scaleFactor(), 0.5f, 1e-6f);
    // Setting a factor by hand also switches the scale mode. The canvas then measures screen
    // divided by factor: 1080 / 3 = 360 by 960 / 3 = 320 units.
    canvas.SetScaleFactor(3.0f);
    EXPECT_EQ(canvas.scaleMode(), Canvas::ScaleMode::ConstantPixelSize);
    EXPECT_EQ(canvas.scaleFactor(), 3.0f);
    EXPECT_EQ(canvas.rectTransform().sizeDelta(), glm::vec2(360, 320));
}

// Resizing a parent or moving its pivot changes where the children land, but must not rewrite
// their anchored positions, which are offsets from the anchors.
TEST_F(RectTransformLayout, GeometryChangesKeepAnchoredPositionsBelow) {
    Canvas& canvas = MakeCanvas({1080, 1920});
    RectTransform& panel =
        MakeRect("panel", canvas.gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400});
    RectTransform& fill =
        MakeRect("fill", panel.gameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20});
    RectTransform& badge =
        MakeRect("badge", panel.gameObject(), {1, 1}, {1, 1}, {0.5f, 0.5f}, {-10, -10}, {40, 40});

    panel.SetSizeDelta({600, 200});
    panel.SetPivot({0, 0});
    EXPECT_EQ(panel.anchoredPosition(), glm::vec2(0, 0));
    EXPECT_EQ(badge.anchoredPosition(), glm::vec2(-10, -10));
    EXPECT_EQ(fill.rect().size(), glm::vec2(580, 180));
    // The panel's lower-left corner is now at the screen centre.
    ExpectRect(fill.GetScreenRect(), Rect{550, 970, 580, 180}, "fill");
    // The badge hangs from the panel's top-right corner (1140, 1160): its centre is 10 further in
    // on both axes and its own corner another 20, hence the 30.
    ExpectRect(badge.GetScreenRect(), Rect{540 + 600 - 30, 960 + 200 - 30, 40, 40}, "badge");

    // A new screen size re-lays the whole canvas; anchored positions stay.
    canvas.SetScreenSize({540, 960});
    EXPECT_EQ(badge.anchoredPosition(), glm::vec2(-10, -10));
    ExpectRect(fill.GetScreenRect(), Rect{275, 485, 290, 90}, "fill at half scale");
}

TEST_F(RectTransformLayout, MovingTheTransformMovesTheRectangle) {
    Canvas& canvas = MakeCanvas({540, 960});
    RectTransform& coin =
        MakeRect("coin", canvas.gameObject(), {0, 0}, {0, 0}, {0.5f, 0.5f}, {100, 100}, {50, 50});
    // Overlay world positions are screen pixels: the pivot of (100, 100) reference pixels.
    EXPECT_NEAR(coin.position().x, 50.0f, 1e-4f);
    EXPECT_NEAR(coin.position().y, 50.0f, 1e-4f);

    // A world position written from outside has to flow back into the layout. With both anchors at
    // the canvas origin, (270, 480) pixels divided by 0.5 is an anchored position of (540, 960).
    coin.transform().SetPosition({270, 480, 0});
    EXPECT_NEAR(coin.anchoredPosition().x, 540.0f, 1e-3f);
    EXPECT_NEAR(coin.anchoredPosition().y, 960.0f, 1e-3f);
    ExpectRect(coin.GetScreenRect(), Rect{257.5f, 467.5f, 25, 25}, "moved coin");

    // A generic position tween drives the rectangle too.
    DoMove(coin.transform(), {100, 200, 0}, 0.5f);
    // Forty frames of 1/60 s make about 0.67 s, past the tween's 0.5 s, so the target has been
    // reached.
    for (int i = 0; i < 40; ++i)
        scene.Frame(1.0f / 60.0f);
    EXPECT_NEAR(coin.GetScreenRect().center().x, 100.0f, 1e-3f);
    EXPECT_NEAR(coin.GetScreenRect().center().y, 200.0f, 1e-3f);
}

TEST_F(RectTransformLayout, JoystickCentreRoundTripsThroughScreenPoints) {
    Canvas& canvas = MakeCanvas({540, 960});
    // The base covers the lower 40% of the canvas, so the two share their lower-left corner and
    // the ring's (300, 250) units become (150, 125) pixels.
    RectTransform& base =
        MakeRect("joystick", canvas.gameObject(), {0, 0}, {1, 0.4f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    RectTransform& ring =
        MakeRect("background", base.gameObject(), {0, 0}, {0, 0}, {0.5f, 0.5f}, {300, 250}, {300, 300});

    const Camera* cam = canvas.eventCamera();
    // The null is passed on to the utility calls below, where it means that world positions
    // already are screen pixels.
    ASSERT_EQ(cam, nullptr);
    const glm::vec2 centre = RectTransformUtility::WorldToScreenPoint(cam, ring.position());
    EXPECT_NEAR(centre.x, 150.0f, 1e-4f);
    EXPECT_NEAR(centre.y, 125.0f, 1e-4f);

    // Seeded with something other than the expected (0, 0), so a call that returned true without
    // writing a result would be caught.
    glm::vec2 local{-1.0f};
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(ring, centre, cam, local));
    EXPECT_NEAR(local.x, ring.rect().center().x, 1e-3f);
    EXPECT_NEAR(local.y, ring.rect().center().y, 1e-3f);

    // A finger 1.5 radii to the right: the joystick's input is (pointer - centre) / (radius * scale).
    const float radius = ring.sizeDelta().x / 2.0f;
    // The radius is 150 units or 75 pixels, so the finger is 112.5 pixels from the centre, and
    // dividing by 75 gives back 1.5.
    const glm::vec2 finger = centre + glm::vec2(1.5f * radius * canvas.scaleFactor(), 0.0f);
    const glm::vec2 input = (finger - centre) / (radius * canvas.scaleFactor());
    EXPECT_NEAR(input.x, 1.5f, 1e-5f);
    // Conversion succeeds outside the rectangle as well: local x is 225 while the ring ends at
    // 150. Whether a point is inside is for RectangleContainsScreenPoint to say.
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(ring, finger, cam, local));
    EXPECT_NEAR(local.x, 1.5f * radius, 1e-3f);
    EXPECT_NEAR(local.y, 0.0f, 1e-3f);
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(ring, centre));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(ring, finger));

    // A rectangle scaled to nothing covers no point and converts none.
    ring.transform().SetLocalScale(glm::vec3(0.0f));
    // A zero scale cannot be inverted, so callers have to test the return value before using the
    // local point.
    EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(ring, centre, cam, local));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(ring, centre));
}

TEST_F(RectTransformLayout, CameraCanvasMapsScreenPointsLikeAnOverlay) {
    GameObject& camObject = scene.CreateObject("Main Camera");
    camObject.transform().SetPosition({3, 2, -5});
    // Turning the camera sets the canvas plane askew in the world, so a mapping that confused
    // world with screen coordinates would not pass by luck.
    camObject.transform().SetRotation(EulerDegrees({10, 30, 0}));
    Camera& cam = camObject.AddComponent<Camera>();
    cam.fieldOfView = 50.0f;

    Canvas& canvas = MakeCanvas({540, 960});
    canvas.SetRenderMode(Canvas::RenderMode::ScreenSpaceCamera);
    canvas.SetWorldCamera(&cam);
    canvas.SetPlaneDistance(10.0f);
    ASSERT_EQ(canvas.eventCamera(), &cam);
    RectTransform& ring =
        MakeRect("ring", canvas.gameObject(), {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {-200, 400}, {300, 300});

    // The anchor is the middle of the bottom edge, (540, 0), which puts the ring's centre at (340,
    // 400) units; half its size is 150.
    ExpectRect(ring.GetScreenRect(), Rect{(540 - 200 - 150) * 0.5f, (400 - 150) * 0.5f, 150, 150}, "ring");
    const glm::vec2 centre = RectTransformUtility::WorldToScreenPoint(&cam, ring.position());
    EXPECT_NEAR(centre.x, 170.0f, 1e-2f);
    EXPECT_NEAR(centre.y, 200.0f, 1e-2f);
    glm::vec2 local;
    // The offset of (30, -15) pixels is divided by the scale factor 0.5 to give (60, -30) units,
    // whatever the camera's distance or field of view.
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(ring, centre + glm::vec2(30, -15),
                                                                         &cam, local));
    EXPECT_NEAR(local.x, 60.0f, 1e-2f);
    EXPECT_NEAR(local.y, -30.0f, 1e-2f);

    // The canvas follows its camera from frame to frame.
    camObject.transform().SetPosition({-40, 7, 12});
    // A frame has to run after the camera moves, so that the canvas can take up its place before
    // it. The ring then projects to the same screen point as before.
    scene.Frame(1.0f / 60.0f);
    const glm::vec2 moved = RectTransformUtility::WorldToScreenPoint(&cam, ring.position());
    EXPECT_NEAR(moved.x, 170.0f, 1e-2f);
    EXPECT_NEAR(moved.y, 200.0f, 1e-2f);
}
