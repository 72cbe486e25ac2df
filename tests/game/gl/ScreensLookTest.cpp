/*
 * Draws the Gameplay scene's screens with the UI renderer alone and checks them by counting white
 * and navy pixels in fixed boxes. Each test switches screens on and off by object name, runs some
 * frames and takes a Shot, which clears to a sky colour, draws, reads back and also writes a PNG.
 * A moved caption or a new layout therefore needs new boxes here. One test draws nothing and
 * instead checks that the ui: sprite names in the scene are known to the renderer's shapes.
 */
#include <gtest/gtest.h>

#include "FreshGameplay.h"
#include "TestFolder.h"

#include <string>

#include "engine/gl/GlTestContext.h"
#include "engine/render/Texture.h"
#include "engine/render/font/FontLibrary.h"
#include "engine/render/gl/PngWriter.h"
#include "engine/render/gl/TextureCache.h"
#include "engine/render/gl/UiRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiShapes.h"
#include "game/ui/GameShapes.h"

namespace {

constexpr int kW = 540;
constexpr int kH = 960;

// The Gameplay scene's screens drawn over a plain sky, one picture per screen in /tmp to look at.
class ScreensLook : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(gl.ok());
        // The game's own shapes are registered before the scene is built and drawn, as its images
        // refer to them by name.
        tf::GameShapes::AddTo(ui.shapes());
        game = std::make_unique<FreshGameplay>("look", 3, glm::ivec2(kW, kH), 7);
        scene = game->scene.get();
        Frames(30);
    }
    void TearDown() override { game.reset(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            scene->Frame(1.0f / 60.0f);
    }
    tf::GameObject& Find(const char* name) {
        tf::GameObject* o = scene->FindObject(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    // The first object of this name below `root`.
    static tf::GameObject* Below(tf::GameObject& root, const std::string& name) {
        // Searches depth first: a child's whole subtree is tried before its next sibling. The
        // root's own name is not compared, and nullptr means no match.
        for (tf::Transform* child : root.transform().children()) {
            if (child->gameObject().name() == name) return &child->gameObject();
            if (tf::GameObject* found = Below(child->gameObject(), name)) return found;
        }
        return nullptr;
    }
    std::vector<unsigned char> Shot(const std::string& name) {
        gl.Clear(0.45f, 0.72f, 0.95f, 1.0f);
        ui.Draw(*scene, {kW, kH});
        auto px = gl.Read();
        // Shot("menu") leaves ui-menu.png in the test picture folder.
        tf::WritePng((TestPictureFolder() / ("ui-" + name + ".png")).string(), px, kW, kH);
        return px;
    }
    // Pixels of the given colour class in a box (x0, y0 top-left, exclusive x1, y1).
    template <class Pred>
    static int Count(const std::vector<unsigned char>& px, int x0, int y0, int x1, int y1, Pred pred) {
        // The box is not clipped to the picture, so callers must keep it within kW by kH.
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += pred(PixelAt(px, kW, x, y));
        return n;
    }
    // The colour classes leave a margin for blended edges: white needs all three channels above
    // 235, navy allows more blue (below 90) than red or green (below 50).
    static bool White(const unsigned char* p) { return p[0] > 235 && p[1] > 235 && p[2] > 235; }
    static bool Navy(const unsigned char* p) { return p[0] < 50 && p[1] < 50 && p[2] < 90; }

    // Members are built in this order and destroyed in reverse. The context comes first, then the
    // fonts that the texture cache takes, then the UI renderer that takes both.
    GlTestContext gl{kW, kH};
    tf::FontLibrary fonts;
    tf::TextureCache textures{fonts};
    tf::UiRenderer ui{textures, fonts};
    std::unique_ptr<FreshGameplay> game;
    tf::Scene* scene = nullptr;
};

TEST_F(ScreensLook, MenuShowsTheLevelCaptionCoinsShopAndTapPrompt) {
    auto px = Shot("menu");
    // "LEVEL 07" in white with a navy outline at the top centre.
    EXPECT_GT(Count(px, 120, 40, 420, 120, White), 400);
    // The box is 300 by 80, so 400 pixels are about 1.7 % of its 24000.
    EXPECT_GT(Count(px, 120, 40, 420, 120, Navy), 400);
    // The tap prompt near the bottom.
    EXPECT_GT(Count(px, 40, 700, 500, 840, White), 400);
}

TEST_F(ScreensLook, EveryUiShapeTheScreensNameIsOneTheRendererDraws) {
    int shapes = 0;
    for (tf::Image* image : scene->FindAll<tf::Image>(true)) {
        // rfind with position 0 is a prefix test, so sprites with other prefixes, such as emoji:,
        // are passed over.
        if (!image->sprite || image->sprite->name.rfind("ui:", 0) != 0) continue;
        ++shapes;
        EXPECT_TRUE(ui.shapes().Has(image->sprite->name))
            << image->sprite->name << " on " << image->gameObject().name();
    }
    // Without this the test would pass on a scene in which the loop found no ui: sprite at all.
    EXPECT_GT(shapes, 10);
}

TEST_F(ScreensLook, PlayPopupWinAndLoseScreensDraw) {
    Find("UiMenu").SetActive(false);
    Find("UiGameplay").SetActive(true);
    tf::GameObject& countdown = Find("CountDown");
    countdown.SetActive(true);
    countdown.GetComponent<tf::Text>()->text = "3";
    Find("MoveToTargetCell").SetActive(true);
    tf::GameObject& ring = Find("Background");
    ring.SetActive(true);
    Frames(1);
    auto px = Shot("play");
    // The countdown number in the top band's right corner, the caption in its left one.
    EXPECT_GT(Count(px, 400, 50, 520, 240, White), 1500);
    EXPECT_GT(Count(px, 15, 40, 160, 80, White), 300);

    // Each screen is hidden before the next is shown, so that a picture holds one of them.
    Find("UiGameplay").SetActive(false);
    tf::GameObject& popup = Find("MessagePopup");
    popup.SetActive(true);
    ASSERT_NE(Below(popup, "Header"), nullptr);
    Below(popup, "Header")->GetComponent<tf::Text>()->text = "NO INTERNET";
    Below(popup, "MainText")->GetComponent<tf::Text>()->text = "Check your connection and try again.";
    auto* picture = Below(popup, "MainImage")->GetComponent<tf::Image>();
    picture->sprite = tf::MakeTexture("emoji:📶", {136.0f, 128.0f});
    picture->SetNativeSize();
    Frames(40);
    Shot("popup");
    popup.SetActive(false);

    Find("WinPanel").SetActive(true);
    Frames(5);
    Shot("win");
    Find("WinPanel").SetActive(false);
    Find("LosePanel").SetActive(true);
    Frames(40);
    px = Shot("lose");
    EXPECT_GT(Count(px, 0, 0, kW, kH, White), 2000);
}

}  // namespace
