#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/gl/WorldGlContext.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/gl/Renderer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace {

// A big frame of many cubes, slow for the software rasteriser to draw and quick to ask for.
constexpr glm::ivec2 kScreen{1080, 1920};

void BuildHeavyScene(tf::Scene& scene) {
    tf::GameObject& eye = scene.CreateObject("Main Camera");
    eye.SetTag("MainCamera");
    eye.transform().SetPosition({0.0f, 8.0f, -14.0f});
    eye.transform().LookAt({0.0f, 0.0f, 0.0f});
    eye.AddComponent<tf::Camera>();
    for (int x = -6; x <= 6; ++x)
        for (int z = -6; z <= 6; ++z) {
            tf::GameObject& cube = scene.CreateObject("Cube");
            cube.transform().SetPosition({x * 1.1f, 0.0f, z * 1.1f});
            cube.AddComponent<tf::MeshRenderer>(tf::MeshKind::Cube, glm::vec4(0.8f, 0.5f, 0.2f, 1.0f));
        }
}

bool Signalled(GLsync fence) {
    GLint status = GL_UNSIGNALED;
    glGetSynciv(fence, GL_SYNC_STATUS, 1, nullptr, &status);
    return status == GL_SIGNALED;
}

// Where the swap does not hold frames back (no vsync, an offscreen window), the rasteriser would
// otherwise queue frame after frame, each with its binned draws: a frame drawn returns only once
// the one before it is drawn.
TEST(RendererFrames, AFrameReturnsOnceTheFrameBeforeItIsDrawn) {
    WorldGlContext context;
    ASSERT_TRUE(context.Open(kScreen.x, kScreen.y)) << "no offscreen GLES3 context: " << SDL_GetError();
    {
        tf::Renderer renderer;
        tf::Scene scene("Frames");
        BuildHeavyScene(scene);
        renderer.Render(scene, kScreen);  // compiles the shaders, outside what is checked
        glFinish();
        for (int round = 0; round < 3; ++round) {
            renderer.Render(scene, kScreen);
            GLsync firstDrawn = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
            glFlush();
            renderer.Render(scene, kScreen);
            renderer.Render(scene, kScreen);
            EXPECT_TRUE(Signalled(firstDrawn)) << "round " << round << ": two frames queued behind a third";
            glDeleteSync(firstDrawn);
            glFinish();
        }
    }
    context.Close();
}

// After loading the game lets the driver free its shader compiler; a renderer made later (a shader
// first used later) compiles again and draws what it drew before.
TEST(RendererFrames, ShadersCompiledAfterTheCompilerIsReleasedDrawTheSameFrame) {
    constexpr glm::ivec2 kSmall{270, 480};
    WorldGlContext context;
    ASSERT_TRUE(context.Open(kSmall.x, kSmall.y)) << "no offscreen GLES3 context: " << SDL_GetError();
    std::vector<unsigned char> before, after;
    int width = 0, height = 0;
    {
        tf::Scene scene("Frames");
        BuildHeavyScene(scene);
        {
            tf::Renderer renderer;
            renderer.Render(scene, kSmall);
            ASSERT_TRUE(renderer.ReadPixels(before, width, height));
            renderer.ReleaseShaderCompiler();
        }
        tf::Renderer renderer;
        renderer.Render(scene, kSmall);
        ASSERT_TRUE(renderer.ReadPixels(after, width, height));
    }
    context.Close();
    // The cubes are there (the frame is not one colour) and unchanged.
    ASSERT_FALSE(std::equal(before.begin() + 4, before.end(), before.begin()));
    EXPECT_TRUE(before == after);
}

// A scene without a main camera is all interface over a background of its own (the loading
// screen): under it the frame is the bars' plain colour, not the world's sky, whose program would
// hold back the screen's first frame. A camera brings the world back.
TEST(RendererFrames, ASceneWithoutACameraIsDrawnOnTheBarColour) {
    constexpr glm::ivec2 kSmall{64, 64};
    WorldGlContext context;
    ASSERT_TRUE(context.Open(kSmall.x, kSmall.y)) << "no offscreen GLES3 context: " << SDL_GetError();
    {
        tf::Renderer renderer;
        renderer.barColor = {0.2f, 0.4f, 0.6f};
        tf::Scene scene("Interface");
        const auto allBarColour = [&] {
            std::vector<unsigned char> rgba;
            int width = 0, height = 0;
            if (!renderer.ReadPixels(rgba, width, height)) return false;
            for (std::size_t i = 0; i < rgba.size(); i += 4)
                if (std::abs(rgba[i] - 51) > 1 || std::abs(rgba[i + 1] - 102) > 1 ||
                    std::abs(rgba[i + 2] - 153) > 1)
                    return false;
            return true;
        };
        renderer.Render(scene, kSmall);
        EXPECT_TRUE(allBarColour());

        tf::GameObject& eye = scene.CreateObject("Main Camera");
        eye.SetTag("MainCamera");
        eye.AddComponent<tf::Camera>();
        renderer.Render(scene, kSmall);
        EXPECT_FALSE(allBarColour());
    }
    context.Close();
}

}  // namespace
