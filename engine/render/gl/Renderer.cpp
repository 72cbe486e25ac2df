#include "engine/render/gl/Renderer.h"

#include <GLES3/gl3.h>

#include <cstring>

#include "engine/render/font/FontLibrary.h"
#include "engine/render/gl/CameraTargets.h"
#include "engine/render/gl/TextureCache.h"
#include "engine/render/gl/UiRenderer.h"
#include "engine/render/gl/WorldRenderer.h"
#include "engine/scene/Camera.h"

namespace tf {

Renderer::Renderer() : Renderer(std::make_unique<FontLibrary>()) {}

Renderer::Renderer(std::unique_ptr<FontLibrary> fonts)
    : fonts_(std::move(fonts)),
      textures_(std::make_unique<TextureCache>(*fonts_)),
      world_(std::make_unique<WorldRenderer>(*textures_)),
      ui_(std::make_unique<UiRenderer>(*textures_, *fonts_)),
      targets_(std::make_unique<CameraTargets>(*world_, *textures_)) {}

// The renderers hold GL objects that need the textures and fonts while they go.
Renderer::~Renderer() {
    if (frameBefore_) glDeleteSync(static_cast<GLsync>(frameBefore_));
    targets_.reset();
    ui_.reset();
    world_.reset();
    textures_.reset();
    fonts_.reset();
}

void Renderer::Render(Scene& scene, glm::ivec2 framebufferSize) {
    Render(scene, framebufferSize, Viewport::Whole(framebufferSize));
}

void Renderer::Render(Scene& scene, glm::ivec2 framebufferSize, const Viewport& area) {
    if (framebufferSize.x <= 0 || framebufferSize.y <= 0) return;
    targets_->Draw(scene);
    // The world clears the frame itself, after its shadow pass: a clear here would be a frame of its
    // own for the software rasteriser to finish before the shadow pass could start. Only a frame
    // drawn in an area of the window clears the bars beside it first.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const bool whole = area.Covers(framebufferSize);
    if (!ShowsWorld(scene)) {
        // All interface, over a background of its own: the world's sky under it would only have
        // the driver make the sky's program before the loading screen's first frame.
        glViewport(0, 0, framebufferSize.x, framebufferSize.y);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(barColor.r, barColor.g, barColor.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    } else if (whole) {
        world_->Draw(scene, framebufferSize);
    } else {
        glViewport(0, 0, framebufferSize.x, framebufferSize.y);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(barColor.r, barColor.g, barColor.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        world_->Draw(scene, area);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    ui_->Draw(scene, area);
    lastSize_ = framebufferSize;
    if (waitsForFrameBefore) WaitForFrameBefore();
}

bool Renderer::ShowsWorld(Scene& scene) {
    const Camera* main = Camera::main();
    return main && &main->scene() == &scene;
}

void Renderer::DrawUnseen(Scene& scene, const Camera& camera, glm::ivec2 size) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    world_->Draw(scene, Viewport{{0, 0}, size}, &camera);
}

void Renderer::WaitForFrameBefore() {
    // Nothing else holds the frames back where the swap does not wait (no vsync, an offscreen
    // window): the software rasteriser then queues frame after frame behind the one it draws,
    // each keeping its binned draws, tens of megabytes in all. One frame queued keeps the
    // rasteriser busy while the next is built.
    constexpr GLuint64 kLongestWait = 1'000'000'000;  // nanoseconds
    GLsync done = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    if (frameBefore_) {
        auto before = static_cast<GLsync>(frameBefore_);
        glClientWaitSync(before, GL_SYNC_FLUSH_COMMANDS_BIT, kLongestWait);
        glDeleteSync(before);
    }
    frameBefore_ = done;
}

bool Renderer::ReadPixels(std::vector<unsigned char>& rgba, int& width, int& height) const {
    if (lastSize_.x <= 0 || lastSize_.y <= 0) return false;
    width = lastSize_.x;
    height = lastSize_.y;
    const size_t row = static_cast<size_t>(width) * 4;
    rgba.resize(row * height);
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    if (glGetError() != GL_NO_ERROR) return false;
    // GL's rows run bottom-up; pictures are stored top row first.
    std::vector<unsigned char> swap(row);
    for (int y = 0; y < height / 2; ++y) {
        unsigned char* a = rgba.data() + row * y;
        unsigned char* b = rgba.data() + row * (height - 1 - y);
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
    return true;
}

void Renderer::ReleaseShaderCompiler() const {
    glReleaseShaderCompiler();
}

void Renderer::Finish() const {
    glFinish();
}

}  // namespace tf
