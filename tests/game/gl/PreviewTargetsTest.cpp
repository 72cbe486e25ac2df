/*
 * Checks that cameras which draw into named textures show their figure while the owning screen is
 * open and draw nothing once it has closed. Each test renders a fresh Gameplay scene, then counts
 * the opaque pixels of the camera's texture. The scene advances in steps of 1/60 s through Frames,
 * so a screen has to be opened and given frames before its picture is measured. The fixture opens
 * the GL context first and closes it last, because the renderer lives inside it.
 */
#include <gtest/gtest.h>

#include "FreshGameplay.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/gl/WorldGlContext.h"
#include "engine/render/gl/CameraTargets.h"
#include "engine/render/gl/Renderer.h"
#include "engine/render/gl/TextureCache.h"
#include "engine/render/gl/UiRenderer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/screens/GetNewSkinUI.h"
#include "game/screens/WinPanel.h"
#include "game/shop/SkinRecords.h"
#include "game/ui/GameShapes.h"

namespace {

constexpr int kW = 270;
constexpr int kH = 480;

// Covered pixels of a target camera's picture (read through a framebuffer of its own).
int Covered(unsigned texture, glm::ivec2 size, bool* cornersClear) {
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    std::vector<unsigned char> px(static_cast<size_t>(size.x) * size.y * 4, 0);
    // Rows are read without padding, to match the buffer of exactly width * height * 4 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    int n = 0;
    // Index 3 is the alpha of the first RGBA pixel and each step of 4 reaches the next alpha.
    // glReadPixels starts at the bottom row, so the two corners tested below are bottom left and
    // top right.
    for (size_t i = 3; i < px.size(); i += 4)
        n += px[i] > 128 ? 1 : 0;
    *cornersClear = px[3] == 0 && px[px.size() - 1] == 0;
    return n;
}

// The Gameplay scene's two live figures, the reward panel's and the shop's, drawn by the
// windowed renderer into the pictures their screens show.
class PreviewTargets : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(gl.Open(kW, kH)) << SDL_GetError();
        renderer = std::make_unique<tf::Renderer>();
        tf::GameShapes::AddTo(renderer->ui().shapes());
        game = std::make_unique<FreshGameplay>("targets", 5, glm::ivec2(kW, kH));
        scene = game->scene.get();
        Frames(10);
    }
    void TearDown() override {
        // Released in the reverse order of SetUp, so the renderer goes while its context is still
        // open.
        game.reset();
        renderer.reset();
        gl.Close();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            scene->Frame(1.0f / 60.0f);
    }
    tf::Camera& CameraOf(const char* object) {
        tf::GameObject* o = scene->FindObject(object);
        EXPECT_NE(o, nullptr) << object;
        return *o->GetComponent<tf::Camera>();
    }
    int FigurePixels(const tf::Camera& camera, bool* cornersClear) {
        renderer->Render(*scene, {kW, kH});
        const unsigned texture = renderer->textures().Get(camera.targetTexture);
        // The cache has to resolve the render: name to the very texture the camera drew into,
        // since a screen finds its picture by that name.
        EXPECT_EQ(texture, renderer->targets().TextureOf(camera.targetTexture)) << camera.targetTexture;
        return Covered(texture, camera.targetSize, cornersClear);
    }

    WorldGlContext gl;
    std::unique_ptr<tf::Renderer> renderer;
    std::unique_ptr<FreshGameplay> game;
    tf::Scene* scene = nullptr;
};

TEST_F(PreviewTargets, RewardPanelShowsTheOfferedFigureOnlyWhileOpen) {
    tf::Camera& camera = CameraOf("View3DCamera");
    EXPECT_EQ(camera.targetTexture, "render:View3D");
    EXPECT_NE(tf::Camera::main(), &camera);
    renderer->Render(*scene, {kW, kH});
    EXPECT_EQ(renderer->targets().TextureOf("render:View3D"), 0u) << "closed: not drawn";

    GetNewSkinUI* panel = scene->FindAll<GetNewSkinUI>(true).front();
    WinPanel* win = scene->FindAll<WinPanel>(true).front();
    ASSERT_FALSE(panel->threeDModelObjects.empty());
    panel->OnShow(*panel->threeDModelObjects.front().nameSkin, win);
    Frames(2);
    bool clear = false;
    const int covered = FigurePixels(camera, &clear);
    const int all = camera.targetSize.x * camera.targetSize.y;
    // The figure must cover more than 1/40 (2.5 %) and less than half of the picture, which rules
    // out both an empty target and one filled by a backdrop.
    EXPECT_GT(covered, all / 40) << "the figure is in view";
    EXPECT_LT(covered, all / 2);
    EXPECT_TRUE(clear) << "on the card's own background";

    panel->LoseIt();
    // No frame is run after LoseIt, so closing must take effect at once; the shop test allows two
    // frames.
    EXPECT_EQ(renderer->targets().Draw(*scene), 0);
}

TEST_F(PreviewTargets, ShopShowsTheWornFigureWhileOpen) {
    tf::Camera& camera = CameraOf("PreviewCamera");
    EXPECT_EQ(camera.targetTexture, "render:shop-preview");
    scene->FindObject("ShopScreen")->SetActive(true);
    // Thirty frames are half a second of scene time for the opened shop.
    Frames(30);
    bool clear = false;
    const int covered = FigurePixels(camera, &clear);
    const int all = camera.targetSize.x * camera.targetSize.y;
    EXPECT_GT(covered, all / 40);
    EXPECT_LT(covered, all / 2);
    EXPECT_TRUE(clear);

    scene->FindObject("ShopScreen")->SetActive(false);
    Frames(2);
    EXPECT_EQ(renderer->targets().Draw(*scene), 0);
}

}  // namespace
