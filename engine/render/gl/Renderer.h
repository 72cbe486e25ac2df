#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/render/Viewport.h"

namespace tf {

class Camera;
class CameraTargets;
class FontLibrary;
class Scene;
class TextureCache;
class UiRenderer;
class WorldRenderer;

/// The game's drawing: first the scene's target cameras into their pictures, then the 3D world
/// of a scene, then its UI on top, into the window's framebuffer. Owns the fonts, the texture
/// cache, both renderers and the target cameras' framebuffers. Made and used with the
/// window's GL context current.
class Renderer {
  public:
    /// Opens the fonts itself.
    Renderer();
    /// With `fonts` opened beforehand: they need no GL context, so a worker may open them while
    /// the window opens.
    explicit Renderer(std::unique_ptr<FontLibrary> fonts);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Colour of the bars beside the area a frame is drawn into, RGB 0..1.
    glm::vec3 barColor{0.0f};

    /// Draws one frame of `scene` into the default framebuffer of this size, pixels. Returns once
    /// GL has drawn the frame before it, so at most one frame waits behind the one being drawn.
    /// A scene without a main camera is all interface (the loading screen, with a background of
    /// its own): the frame is cleared to `barColor` and only its UI is drawn, no world sky.
    void Render(Scene& scene, glm::ivec2 framebufferSize);
    /// Draws one frame of `scene` into `area` of the default framebuffer, with plain bars of
    /// `barColor` around it.
    void Render(Scene& scene, glm::ivec2 framebufferSize, const Viewport& area);
    /// Draws the world of `scene` from `camera` into the bottom-left `size` pixels of the default
    /// framebuffer, where the next frame paints over it: the graphics driver makes what a way of
    /// drawing needs the first time it is used, so a scene of what a later frame will draw, drawn
    /// here while there is time to spare, keeps that frame from waiting for it.
    void DrawUnseen(Scene& scene, const Camera& camera, glm::ivec2 size);
    /// The last rendered frame as RGBA, 8 bits a channel, top row first. Call before the swap.
    /// False when nothing was rendered or GL reported an error.
    bool ReadPixels(std::vector<unsigned char>& rgba, int& width, int& height) const;
    /// Waits until GL has drawn everything asked of it (for honest frame timings).
    void Finish() const;
    /// The shaders that loading needs are compiled: the driver may free its shader compiler's own
    /// memory (Mesa's GLSL built-in functions, about 6 MB). A shader compiled later brings it back.
    void ReleaseShaderCompiler() const;
    /// Each drawn frame waits for the one before it to be drawn, so GL never queues more than one
    /// frame ahead. Off where the platform paces the frames itself (a browser, whose GL may not
    /// wait on a fence at all).
    bool waitsForFrameBefore = true;

    FontLibrary& fonts() { return *fonts_; }
    TextureCache& textures() { return *textures_; }
    WorldRenderer& world() { return *world_; }
    UiRenderer& ui() { return *ui_; }
    CameraTargets& targets() { return *targets_; }

  private:
    /// True when `scene` has a main camera to draw its world from.
    static bool ShowsWorld(Scene& scene);
    void WaitForFrameBefore();

    std::unique_ptr<FontLibrary> fonts_;
    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<WorldRenderer> world_;
    std::unique_ptr<UiRenderer> ui_;
    std::unique_ptr<CameraTargets> targets_;
    glm::ivec2 lastSize_{0};
    // The fence at the end of the frame before the last one drawn (a GLsync), or null.
    void* frameBefore_ = nullptr;
};

}  // namespace tf
