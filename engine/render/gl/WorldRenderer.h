#pragma once

#include <array>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/render/Viewport.h"
#include "engine/render/WorldFrontEnd.h"
#include "engine/render/WorldLighting.h"

namespace tf {

class Camera;
class Scene;
class TextureCache;

/// Draws the 3D world of a scene: the GL back end of WorldFrontEnd, whose plan it draws in four
/// passes (shadow map, opaque meshes front to back, sky, transparent things back to front). Light
/// is worked out per vertex with hemisphere ambient and soft specular; the shadow map from the sun
/// is fitted around the point the camera looks at; below the horizon a void fades in.
/// Quad and Plane are drawn from both sides, the closed meshes only from outside.
class WorldRenderer {
  public:
    /// The shadow map's reach and resolution.
    using Settings = ShadowSettings;

    /// What the last Draw did, for tests and benchmarks: the plan's counts and the GL draw calls
    /// in the main pass (sky included) and the shadow pass.
    struct Stats : FrameStats {
        int drawCalls = 0;
        int shadowDrawCalls = 0;
    };

    /// Builds meshes; the shaders are built for the first draw. Needs a current GL context.
    explicit WorldRenderer(TextureCache& textures);
    ~WorldRenderer();
    WorldRenderer(const WorldRenderer&) = delete;
    WorldRenderer& operator=(const WorldRenderer&) = delete;

    /// Draws the world into the bound framebuffer of this size, pixels, clearing it first, from
    /// `camera` (one of the scene's) or, when null, from the main camera. Without a camera it
    /// draws only the sky.
    void Draw(Scene& scene, glm::ivec2 framebufferSize, const Camera* camera = nullptr);
    /// Draws as above into `area` of the bound framebuffer (pixels from its bottom-left corner);
    /// the clear and the picture stay inside it.
    void Draw(Scene& scene, const Viewport& area, const Camera* camera = nullptr);

    /// How a picture of the world for the UI differs from the screen's view: its rows run top
    /// first, as the UI samples every picture, rather than GL's bottom-up rows.
    struct Picture {
        /// Premultiplied RGBA where nothing solid is drawn, instead of the sky and the void;
        /// transparent effects blend over it.
        glm::vec4 background{0.0f};
    };
    /// Draws as above, as a picture: no sky pass, the clear paints the background.
    void Draw(Scene& scene, glm::ivec2 framebufferSize, const Camera* camera, const Picture& picture);

    Settings& settings() { return settings_; }
    /// The light, sky and void the world is drawn in; neutral until the game sets its own.
    WorldLighting& lighting() { return lighting_; }
    const Stats& stats() const { return stats_; }
    /// False when a shader failed to build (the error is in the log); Draw then only clears.
    bool valid() const;

  private:
    void DrawView(Scene& scene, const Viewport& area, bool clip, const Camera* camera,
                  const Picture* picture);

    struct Impl;
    Settings settings_;
    WorldLighting lighting_;
    Stats stats_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tf
