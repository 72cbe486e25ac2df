/*
 * Draws the game's named interface shapes into a small framebuffer and judges them by single
 * pixels. The fixture registers the shapes with the renderer and sets up a canvas; a test calls
 * Show to replace the one element on it, renders, and reads colour or alpha at computed places.
 * Edges are compared with thresholds, which leaves room for smoothing.
 */
#include "game/ui/GameShapes.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/gl/GlTestContext.h"
#include "engine/render/Texture.h"
#include "engine/render/font/FontLibrary.h"
#include "engine/render/gl/TextureCache.h"
#include "engine/render/gl/UiRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiShapes.h"

namespace {

constexpr int kW = 270;
constexpr int kH = 480;

// The game's rounded pieces on a 1080x1920 reference canvas shown at a quarter scale.
class GameShapesLook : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(gl.ok());
        tf::GameShapes::AddTo(ui.shapes());
        canvasObject = &scene.CreateObject("Canvas");
        auto& canvas = canvasObject->AddComponent<tf::Canvas>();
        canvas.SetReferenceResolution({1080.0f, 1920.0f});
        canvas.SetScreenSize({kW, kH});
    }
    // A centred element of `size` reference pixels showing `shape` in `color`.
    void Show(const std::string& shape, glm::vec2 size, glm::vec4 color) {
        // Removed at once, because a test may call Show for one shape after another and an old
        // element would still be drawn along with the new.
        scene.DestroyImmediate(scene.FindObject("Shape"));
        auto& o = scene.CreateObject("Shape", &canvasObject->transform());
        auto& r = o.AddComponent<tf::RectTransform>();
        // Both anchors sit in one corner, so the position counts from there and (540, 960) is the
        // middle of the 1080x1920 canvas.
        r.SetAnchors({0, 0}, {0, 0});
        r.SetSizeDelta(size);
        r.SetAnchoredPosition({540, 960});
        auto& image = o.AddComponent<tf::Image>();
        image.color = color;
        image.sprite = tf::MakeTexture(shape);
    }
    std::vector<unsigned char> Render() {
        gl.Clear();
        ui.Draw(scene, {kW, kH});
        return gl.Read();
    }

    // The order of these members matters: the context comes first and is destroyed last, and the
    // renderer takes references to the textures and fonts declared before it.
    GlTestContext gl{kW, kH};
    tf::Scene scene{"ShapesTest"};
    tf::FontLibrary fonts;
    tf::TextureCache textures{fonts};
    tf::UiRenderer ui{textures, fonts};
    tf::GameObject* canvasObject = nullptr;
};

TEST_F(GameShapesLook, RoundedPiecesLeaveTheirCornersClearAndFillTheirCentreInTheirColour) {
    // 800x400 reference pixels = 200x100 framebuffer pixels, centred.
    for (const char* shape : {"ui:button", "ui:tab", "ui:tab-selected", "ui:card", "ui:card-mint", "ui:pill",
                              "ui:panel", "ui:field"}) {
        Show(shape, {800, 400}, {0.2f, 0.7f, 0.3f, 1.0f});
        auto px = Render();
        // The top-left pixel of the element: 135 - 100 = 35 and 240 - 50 = 190. It spans 200
        // pixels, so x0 + 198 lies one pixel in from the right edge.
        const int x0 = kW / 2 - 100, y0 = kH / 2 - 50;
        EXPECT_LT(PixelAt(px, kW, x0 + 1, y0 + 1)[3], 20) << shape << " top-left corner";
        EXPECT_LT(PixelAt(px, kW, x0 + 198, y0 + 1)[3], 20) << shape << " top-right corner";
        const unsigned char* centre = PixelAt(px, kW, kW / 2, kH / 2);
        EXPECT_EQ(centre[3], 255) << shape;
        EXPECT_GT(centre[1], centre[0]) << shape << " is tinted green";
        EXPECT_GT(PixelAt(px, kW, kW / 2, y0 + 3)[3], 200) << shape << " middle of the top edge";
    }
}

TEST_F(GameShapesLook, TheJoystickRingIsAFaintDiscInsideABrightBand) {
    Show("ui:ring", {400, 400}, glm::vec4(1.0f));
    auto px = Render();
    const int middle = PixelAt(px, kW, kW / 2, kH / 2)[3];
    EXPECT_GT(middle, 30);
    EXPECT_LT(middle, 128);
    for (int i = 0; i < 72; ++i) {
        const float a = float(i) * 2.0f * 3.14159265f / 72.0f;
        // Reads alpha at a distance in framebuffer pixels. The 400-unit ring is 100 pixels wide,
        // radius 50, so 48 falls just inside its rim and 53 just outside.
        const auto at = [&](float r) {
            return PixelAt(px, kW, int(std::lround(kW / 2 + r * std::cos(a))),
                           int(std::lround(kH / 2 + r * std::sin(a))))[3];
        };
        EXPECT_GT(at(48.0f), 200) << "band at " << i * 5 << " degrees";
        EXPECT_LT(at(53.0f), 20) << "outside the ring at " << i * 5 << " degrees";
    }
}

}  // namespace
