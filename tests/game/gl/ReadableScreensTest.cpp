#include <gtest/gtest.h>

#include "FreshGameplay.h"
#include "TestFolder.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/gl/WorldGlContext.h"
#include "engine/render/font/FontLibrary.h"
#include "engine/render/gl/PngWriter.h"
#include "engine/render/gl/Renderer.h"
#include "engine/render/gl/SceneSnapshot.h"
#include "engine/render/gl/TextureCache.h"
#include "engine/render/gl/UiRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RectTransform.h"
#include "game/content/LoadingScene.h"
#include "game/content/SkinPictures.h"
#include "game/screens/UiController.h"
#include "game/screens/WinPanel.h"
#include "game/ui/GameShapes.h"

namespace {

constexpr int kW = 540;
constexpr int kH = 960;

// Relative luminance of an sRGB colour, 0..1.
float Luminance(glm::vec3 srgb) {
    const auto linear = [](float c) {
        return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * linear(srgb.r) + 0.7152f * linear(srgb.g) + 0.0722f * linear(srgb.b);
}

glm::vec3 Colour(const std::vector<unsigned char>& px, int x, int y) {
    const unsigned char* p = &px[(static_cast<size_t>(y) * kW + x) * 4];
    return glm::vec3(p[0], p[1], p[2]) / 255.0f;
}

// Screens that only their pixels show right, drawn by the windowed game's renderer with the
// skins' pictures made as the game makes them.
class ReadableScreens : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(gl.Open(kW, kH)) << SDL_GetError();
        renderer = std::make_unique<tf::Renderer>();
        tf::GameShapes::AddTo(renderer->ui().shapes());
        snapshot = std::make_unique<tf::SceneSnapshot>(renderer->world());
        pictures = std::make_unique<SkinPictures>(
            SkinCatalog::Load(), [this](tf::Scene& stage, const tf::Camera& camera, glm::ivec2 size,
                                        std::vector<unsigned char>& rgba) {
                tf::Bitmap bitmap;
                if (!snapshot->Capture(stage, camera, size, bitmap)) return false;
                rgba = std::move(bitmap.rgba);
                return true;
            });
        for (const char* prefix : SkinPictures::kPrefixes)
            renderer->textures().SetPictureMaker(prefix, [this](const std::string& name, tf::Bitmap& out) {
                return pictures->Make(name, out.width, out.height, out.rgba);
            });
    }
    void TearDown() override {
        game.reset();
        pictures.reset();
        snapshot.reset();
        renderer.reset();
        gl.Close();
    }
    void Frames(tf::Scene& scene, int n) {
        for (int i = 0; i < n; ++i)
            scene.Frame(1.0f / 60.0f);
    }
    // The UI of `scene` over a plain background of `clear` (sRGB), top row first.
    std::vector<unsigned char> DrawUi(tf::Scene& scene, glm::vec3 clear, const std::string& name) {
        gl.Bind();
        glViewport(0, 0, kW, kH);
        glClearColor(clear.r, clear.g, clear.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        renderer->ui().Draw(scene, {kW, kH});
        gl.Read();
        std::vector<unsigned char> px = gl.TopRowFirst();
        tf::WritePng((TestPictureFolder() / ("readable-" + name + ".png")).string(), px, kW, kH);
        return px;
    }
    // The whole frame as the window shows it, top row first.
    std::vector<unsigned char> Render(tf::Scene& scene, const std::string& name) {
        renderer->Render(scene, {kW, kH});
        std::vector<unsigned char> px;
        int w = 0, h = 0;
        EXPECT_TRUE(renderer->ReadPixels(px, w, h));
        tf::WritePng((TestPictureFolder() / ("readable-" + name + ".png")).string(), px, kW, kH);
        return px;
    }

    WorldGlContext gl;
    std::unique_ptr<tf::Renderer> renderer;
    std::unique_ptr<tf::SceneSnapshot> snapshot;
    std::unique_ptr<SkinPictures> pictures;
    std::unique_ptr<FreshGameplay> game;
};

// The win screen's skin bar over the darkest scene it can have, the void below the board: the
// figure still to be earned stands out from it clearly (3:1 at least, as large text needs).
TEST_F(ReadableScreens, TheWinScreensSkinFigureReadsOnTheDarkestScene) {
    game = std::make_unique<FreshGameplay>("readable-win", 3, glm::ivec2(kW, kH), 4);
    tf::Scene& scene = *game->scene;
    Frames(scene, 30);
    UiController* ui = scene.FindAll<UiController>(true).front();
    ui->OpenWin();
    Frames(scene, 5);  // the bar still stands at 0 % of its first target
    WinPanel* win = ui->WinPanel->GetComponent<WinPanel>();
    ASSERT_TRUE(win->progressObject->activeInHierarchy());
    ASSERT_FLOAT_EQ(win->filledMainImage->fillAmount, 0.0f);
    for (const tf::Image* image : {win->filledMainImage, win->filledBackImage})
        if (image->sprite) renderer->textures().Get(image->sprite->name);

    const glm::vec3 voidColour(0.02f, 0.015f, 0.06f);
    const std::vector<unsigned char> with = DrawUi(scene, voidColour, "win-bar");
    // The same screen without the figure: what lies behind it (the scene and the bar's own light).
    for (tf::Image* image : {win->filledMainImage, win->filledBackImage})
        image->SetEnabled(false);
    const std::vector<unsigned char> without = DrawUi(scene, voidColour, "win-no-figure");
    for (tf::Image* image : {win->filledMainImage, win->filledBackImage})
        image->SetEnabled(true);

    const tf::Rect r = win->filledBackImage->rectTransform()->GetScreenRect();
    int figure = 0, all = 0;
    float lumFigure = 0.0f, lumBack = 0.0f;
    for (int y = std::max(0, int(r.y)); y < std::min(kH, int(r.y + r.height)); ++y)
        for (int x = std::max(0, int(r.x)); x < std::min(kW, int(r.x + r.width)); ++x) {
            const int row = kH - 1 - y;  // the rectangle counts up from the bottom
            ++all;
            const glm::vec3 a = Colour(with, x, row), b = Colour(without, x, row);
            if (glm::length(a - b) < 0.02f) continue;
            ++figure;
            lumFigure += Luminance(a);
            lumBack += Luminance(b);
        }
    ASSERT_GT(all, 0);
    EXPECT_GT(figure, all / 10) << "the figure covers a good part of its picture";
    ASSERT_GT(figure, 0);
    lumFigure /= float(figure);
    lumBack /= float(figure);
    const float contrast = (std::max(lumFigure, lumBack) + 0.05f) / (std::min(lumFigure, lumBack) + 0.05f);
    EXPECT_GE(contrast, 3.0f) << "figure luminance " << lumFigure << ", scene " << lumBack;
}

// The loading screen's background runs smoothly from top to bottom: no row differs sharply from
// the one above it beside the logo, where nothing else is drawn.
TEST_F(ReadableScreens, TheLoadingScreenHasNoSeamUnderItsLogo) {
    tf::Scene scene("Loading");
    BuildLoadingScene(scene, glm::vec2(kW, kH));
    Frames(scene, 3);
    const std::vector<unsigned char> px = Render(scene, "loading");
    for (const int x : {6, kW - 7}) {
        float worst = 0.0f;
        int at = -1;
        for (int y = 1; y < kH; ++y) {
            const glm::vec3 d = glm::abs(Colour(px, x, y) - Colour(px, x, y - 1));
            const float step = std::max({d.r, d.g, d.b}) * 255.0f;
            if (step > worst) {
                worst = step;
                at = y;
            }
        }
        EXPECT_LE(worst, 3.0f) << "column " << x << ": a step of " << worst << " at row " << at;
    }
}

}  // namespace
