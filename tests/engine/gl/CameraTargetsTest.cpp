/*
 * Draws small scenes offscreen and reads the pixels back, to check cameras that render into a
 * named texture and snapshots taken through a camera. The GL context and the renderer are shared
 * by the whole suite, while each test gets a fresh scene. Results are judged by counting red and
 * green pixels and comparing their rows, which shows both what was drawn and which way up it is.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/gl/WorldGlContext.h"
#include "engine/log/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/font/FontLibrary.h"
#include "engine/render/gl/CameraTargets.h"
#include "engine/render/gl/Renderer.h"
#include "engine/render/gl/SceneSnapshot.h"
#include "engine/render/gl/TextureCache.h"
#include "engine/render/gl/WorldRenderer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace {

constexpr int kScreen = 128;

// The limits are loose because lighting changes the shade: the cube's red of 0.9 is about 229
// unlit and still counts at 111. The alpha test leaves out the transparent background and
// see-through pixels.
bool Reddish(const unsigned char* p) {
    return p[0] > 110 && p[1] < 80 && p[2] < 80 && p[3] > 200;
}
bool Greenish(const unsigned char* p) {
    return p[1] > 110 && p[0] < 80 && p[2] < 80 && p[3] > 200;
}

// The pixels of a GL texture, read through a framebuffer of its own: row 0 is the texture's
// first row (the top of a picture the UI shows).
std::vector<unsigned char> ReadTexture(unsigned texture, glm::ivec2 size) {
    // The caller's framebuffer is remembered and bound again at the end, so reading a texture does
    // not redirect later drawing.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    // Filled with zeros, which is what the caller gets if the framebuffer is not complete; colour
    // counts then come out as 0 and the test fails instead of reading stray memory.
    std::vector<unsigned char> px(static_cast<size_t>(size.x) * size.y * 4, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    glDeleteFramebuffers(1, &fbo);
    return px;
}

int Count(const std::vector<unsigned char>& px, bool (*test)(const unsigned char*)) {
    int n = 0;
    for (size_t i = 0; i + 3 < px.size(); i += 4)
        n += test(&px[i]) ? 1 : 0;
    return n;
}

// A main camera looking at an empty sky, and far away a red cube under a green one that a
// target camera frames.
class CameraTargetsTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        context_ = new WorldGlContext();
        ready_ = context_->Open(kScreen, kScreen);
        // The renderer needs a current GL context, so it is made only once the context has opened.
        if (ready_) renderer_ = new tf::Renderer();
    }
    static void TearDownTestSuite() {
        // Deleted before the context closes, since its GL objects belong to that context. If the
        // context never opened this is a null pointer, and deleting it does nothing.
        delete renderer_;
        renderer_ = nullptr;
        context_->Close();
        delete context_;
        context_ = nullptr;
    }

    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so the tests can use
        // renderer_ without checking it.
        ASSERT_TRUE(ready_) << "no offscreen GLES3 context: " << SDL_GetError();
        scene_ = std::make_unique<tf::Scene>("Targets");
        // Created first and tagged like the main one: the main camera search must still skip it.
        tf::GameObject& eye = scene_->CreateObject("StageCamera");
        eye.SetTag("MainCamera");
        // Six units in front of the cubes and at a height of 0.5, between the red one at 0 and the
        // green one at 1.3, so both are in view.
        eye.transform().SetPosition({100.0f, 0.5f, -6.0f});
        eye.transform().LookAt({100.0f, 0.5f, 0.0f});
        target_ = &eye.AddComponent<tf::Camera>();
        target_->fieldOfView = 40.0f;
        target_->targetTexture = "render:Stage";
        target_->targetSize = {64, 48};

        tf::GameObject& main = scene_->CreateObject("Main Camera");
        main.SetTag("MainCamera");
        // Looks upwards, from height 2 towards 6, with the cubes 100 units off to the side, so any
        // red on the screen must have leaked from the target camera.
        main.transform().SetPosition({0.0f, 2.0f, -10.0f});
        main.transform().LookAt({0.0f, 6.0f, 0.0f});
        main_ = &main.AddComponent<tf::Camera>();

        Add("Red", {100.0f, 0.0f, 0.0f}, {0.9f, 0.1f, 0.1f, 1.0f});
        Add("Green", {100.0f, 1.3f, 0.0f}, {0.1f, 0.8f, 0.1f, 1.0f});
    }
    void TearDown() override { scene_.reset(); }

    void Add(const std::string& name, glm::vec3 at, glm::vec4 color) {
        tf::GameObject& o = scene_->CreateObject(name);
        o.transform().SetPosition(at);
        o.AddComponent<tf::MeshRenderer>(tf::MeshKind::Cube, color);
    }
    // Renders a whole frame, target cameras included, and returns the main view as RGBA bytes.
    // Tests that look at a target's texture afterwards rely on this call having drawn it.
    std::vector<unsigned char> Screen() {
        renderer_->Render(*scene_, {kScreen, kScreen});
        std::vector<unsigned char> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(renderer_->ReadPixels(rgba, w, h));
        return rgba;
    }

    static WorldGlContext* context_;
    static bool ready_;
    static tf::Renderer* renderer_;
    std::unique_ptr<tf::Scene> scene_;
    // Both cameras belong to objects in scene_, so these pointers are good only until TearDown
    // destroys the scene; SetUp sets them again.
    tf::Camera* target_ = nullptr;
    tf::Camera* main_ = nullptr;
};

WorldGlContext* CameraTargetsTest::context_ = nullptr;
bool CameraTargetsTest::ready_ = false;
tf::Renderer* CameraTargetsTest::renderer_ = nullptr;

TEST_F(CameraTargetsTest, TargetCameraDrawsIntoItsPictureUpright) {
    EXPECT_EQ(tf::Camera::main(), main_);
    const std::vector<unsigned char> screen = Screen();
    EXPECT_EQ(Count(screen, Reddish), 0) << "the cube is only in the picture";

    // Looking the name up in the texture cache must give the very texture the camera drew into,
    // since that is how other code finds the picture.
    const unsigned texture = renderer_->textures().Get("render:Stage");
    ASSERT_EQ(texture, renderer_->targets().TextureOf("render:Stage"));
    ASSERT_NE(texture, 0u);
    EXPECT_FALSE(renderer_->textures().IsPlaceholder("render:Stage"));
    const glm::ivec2 size = target_->targetSize;
    const std::vector<unsigned char> px = ReadTexture(texture, size);
    EXPECT_GT(Count(px, Reddish), 100);
    // Transparent where the sky would be.
    EXPECT_EQ(px[3], 0);
    // The last byte is the alpha of the last pixel, index 12287 for 64 by 48, so two opposite
    // corners are checked.
    EXPECT_EQ(px[px.size() - 1], 0);
    // Upright: the green cube stands above the red one, towards the picture's first rows.
    double redRow = 0, greenRow = 0;
    int reds = 0, greens = 0;
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) {
            // Sums the rows of each colour so that their averages can be compared; a smaller
            // average row is nearer the top.
            const unsigned char* p = &px[(static_cast<size_t>(y) * size.x + x) * 4];
            if (Reddish(p)) redRow += y, ++reds;
            if (Greenish(p)) greenRow += y, ++greens;
        }
    ASSERT_GT(greens, 0);
    EXPECT_LT(greenRow / greens, redRow / reds);
}

TEST_F(CameraTargetsTest, TranslucentThingsShowOverThePicturesBackground) {
    // Beside the cubes, with only the transparent background behind it.
    Add("Glass", {101.6f, 0.5f, 0.0f}, {0.1f, 0.2f, 0.9f, 0.5f});
    renderer_->Render(*scene_, {kScreen, kScreen});
    const std::vector<unsigned char> px =
        ReadTexture(renderer_->targets().TextureOf("render:Stage"), target_->targetSize);
    int glass = 0;
    // The glass has an alpha of 0.5, about 128, so the range of 61 to 199 leaves out both the
    // opaque cubes and the empty background.
    for (size_t i = 0; i + 3 < px.size(); i += 4)
        glass += px[i + 2] > px[i] && px[i + 3] > 60 && px[i + 3] < 200 ? 1 : 0;
    EXPECT_GT(glass, 20) << "half see-through, over nothing";
}

TEST_F(CameraTargetsTest, MainViewIsTheSameWithOrWithoutTargets) {
    // The frame without the target comes first, then the one with it. Equal bytes show that
    // drawing a picture leaves no GL state behind that alters the main view.
    target_->gameObject().SetActive(false);
    const std::vector<unsigned char> without = Screen();
    target_->gameObject().SetActive(true);
    const std::vector<unsigned char> with = Screen();
    EXPECT_EQ(with, without);
}

TEST_F(CameraTargetsTest, OnlyActiveEnabledTargetCamerasAreDrawnAndResizeOnRequest) {
    // Renamed before anything is drawn, so no texture exists under the new name and the disabled
    // camera must not create one.
    target_->targetTexture = "render:Other";
    target_->SetEnabled(false);
    EXPECT_EQ(renderer_->targets().Draw(*scene_), 0);
    EXPECT_EQ(renderer_->targets().TextureOf("render:Other"), 0u);
    // Not drawn yet: a transparent picture without a warning, not the placeholder.
    tf::LogCapture log;
    const unsigned blank = renderer_->textures().Get("render:Other");
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(ReadTexture(blank, {1, 1})[3], 0);

    target_->SetEnabled(true);
    target_->backgroundColor = {0.0f, 0.0f, 1.0f, 1.0f};
    EXPECT_EQ(renderer_->targets().Draw(*scene_), 1);
    // The size changes between two draws. The second must resize the texture, as the read below
    // uses 32 by 24, a quarter of the former pixels, hence the lower count of red.
    target_->targetSize = {32, 24};
    EXPECT_EQ(renderer_->targets().Draw(*scene_), 1);
    const std::vector<unsigned char> px =
        ReadTexture(renderer_->textures().Get("render:Other"), target_->targetSize);
    EXPECT_GT(Count(px, Reddish), 20);
    // The flat background colour replaces the sky.
    EXPECT_EQ(px[0], 0);
    EXPECT_EQ(px[2], 255);
    EXPECT_EQ(px[3], 255);
}

TEST_F(CameraTargetsTest, SnapshotHasSmoothTransparentEdgesAndKeepsTheGlState) {
    tf::SceneSnapshot snapshot(renderer_->world());
    context_->Bind();
    // Unusual values on purpose: had the capture left its own viewport or blending behind, the
    // checks further down would notice.
    glViewport(3, 4, 50, 60);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    GLint boundBefore = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &boundBefore);

    tf::Bitmap picture;
    ASSERT_TRUE(snapshot.Capture(*scene_, *target_, {64, 48}, picture));
    ASSERT_EQ(picture.width, 64);
    ASSERT_EQ(picture.height, 48);
    EXPECT_GT(Count(picture.rgba, Reddish), 100);
    EXPECT_EQ(picture.rgba[3], 0);
    int partial = 0;
    bool premultiplied = true;
    for (size_t i = 0; i < picture.rgba.size(); i += 4) {
        const unsigned char a = picture.rgba[i + 3];
        // Values strictly between 20 and 235 are neither background nor solid cube, so they come
        // from smoothed edges.
        partial += a > 20 && a < 235 ? 1 : 0;
        // Premultiplied colour cannot exceed alpha; the 1 allows for rounding to whole bytes.
        for (int c = 0; c < 3; ++c)
            premultiplied = premultiplied && picture.rgba[i + c] <= a + 1;
    }
    EXPECT_GT(partial, 0) << "edges are smoothed";
    EXPECT_TRUE(premultiplied);
    // Upright, top row first: green above red.
    int firstGreen = -1, firstRed = -1;
    // Stops after the row in which the second colour is found, as only the first row of each
    // matters.
    for (int y = 0; y < 48 && (firstGreen < 0 || firstRed < 0); ++y)
        for (int x = 0; x < 64; ++x) {
            const unsigned char* p = &picture.rgba[(static_cast<size_t>(y) * 64 + x) * 4];
            if (firstGreen < 0 && Greenish(p)) firstGreen = y;
            if (firstRed < 0 && Reddish(p)) firstRed = y;
        }
    // Needed beside the next check: a green that was never found would stay at -1 and pass as
    // lying above the red.
    EXPECT_GE(firstGreen, 0);
    EXPECT_LT(firstGreen, firstRed);

    GLint boundAfter = 0, viewport[4] = {};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &boundAfter);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(boundAfter, boundBefore);
    EXPECT_EQ(viewport[0], 3);
    EXPECT_EQ(viewport[3], 60);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    // The renderer and its context are shared, so blending must not stay on for later tests.
    glDisable(GL_BLEND);
    // A width of zero must be refused with false.
    EXPECT_FALSE(snapshot.Capture(*scene_, *target_, {0, 10}, picture));

    // With its target given back, the next capture makes it again and gives the same picture.
    tf::Bitmap again;
    // Taken while the target still exists, so it can be compared byte for byte with the capture
    // made after the release.
    ASSERT_TRUE(snapshot.Capture(*scene_, *target_, {64, 48}, again));
    snapshot.ReleaseTarget();
    ASSERT_TRUE(snapshot.Capture(*scene_, *target_, {64, 48}, picture));
    EXPECT_EQ(picture.rgba, again.rgba);
    // GL keeps an error flag until it is read, so this also covers errors raised by earlier calls
    // in the test.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
