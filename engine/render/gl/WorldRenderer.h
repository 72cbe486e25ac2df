#pragma once

#include <array>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/render/Viewport.h"

namespace tf {

class Camera;
class Scene;
class TextureCache;

/// Draws the 3D world of a scene from `Camera::main()`: every active, enabled MeshRenderer and
/// ParticleSystem, lit by a warm sun with hemisphere ambient and soft specular, with a shadow
/// map from the sun fitted around the point the camera looks at, over a sky gradient, and a
/// deep void fading in below the board.
///
/// Drawing rules:
/// - a mesh's model matrix is its object's localToWorld × translate(meshOffset) × scale(meshScale);
///   the first material gives colour × picture (pictures are premultiplied);
/// - a mesh with a picture or a colour alpha below 1 is transparent: blended, sorted back to front
///   with the particles; everything else is opaque, drawn instanced by mesh kind, front to back;
/// - Quad and Plane are drawn from both sides, the closed meshes only from outside;
/// - a MeshRenderer on the same object as a ParticleSystem is that effect's material (its picture
///   is the particles' picture when they have none), not a mesh of its own;
/// - cube particles are small lit cubes (blood, confetti); quad particles face the camera: with a
///   picture as that picture (the emoji pop-up), without one as a soft round puff (dust);
///   with fadeOut they fade over the last third of their life.
/// The camera's view follows the engine's axes: +z forward, +y up, +x to the screen's right.
class WorldRenderer {
  public:
    /// Light, sky and shadow tuning.
    struct Settings {
        /// Direction the sunlight travels, world space (normalised on use): from above, in front
        /// of the board (towards -z, where the camera is) and from the left (-x).
        glm::vec3 sunDirection{0.45f, -1.0f, 0.55f};
        /// Sun colour times intensity, linear RGB.
        glm::vec3 sunColor{0.64f, 0.58f, 0.48f};
        /// Ambient light from above (sky) and from below (ground), linear RGB.
        glm::vec3 skyAmbient{0.40f, 0.47f, 0.54f};
        glm::vec3 groundAmbient{0.32f, 0.27f, 0.23f};
        /// Background gradient above the horizon: at the zenith and at the horizon.
        glm::vec3 skyTop{0.62f, 0.90f, 0.97f};
        glm::vec3 skyHorizon{0.84f, 0.91f, 1.0f};
        /// The void below the board: its colour near the camera and far away.
        glm::vec3 voidNear{0.17f, 0.13f, 0.38f};
        glm::vec3 voidFar{0.02f, 0.015f, 0.06f};
        /// Height where the void starts to swallow things, and the depth below it where it is
        /// complete, world units.
        float voidTop = -1.3f;
        float voidDepth = 15.0f;
        /// Shadow map width and height, texels; 0 turns shadows off. 512 over the shadow radius
        /// gives about 4 cm a texel: filtered, the figures' shadows stay crisp enough, and a
        /// software rasteriser clears and fills a quarter of what 1024 would cost.
        int shadowMapSize = 512;
        /// Radius around the camera's focus that the shadow map covers, world units.
        float shadowRadius = 11.0f;
        /// Height of the ground plane the camera's focus is taken on, world units.
        float focusHeight = 0.0f;
        /// How dark a full shadow is, 0..1 (1 = no sunlight at all).
        float shadowStrength = 0.75f;
    };

    /// What the last Draw did, for tests and benchmarks.
    struct Stats {
        /// GL draw calls in the main pass (sky included) and the shadow pass.
        int drawCalls = 0;
        int shadowDrawCalls = 0;
        /// Mesh and particle instances drawn in the main pass, opaque and transparent.
        int opaqueInstances = 0;
        int transparentInstances = 0;
        /// Instances drawn into the shadow map.
        int shadowInstances = 0;
        /// Drawn instances that a caster's shadow may reach, drawn with the shadowed shader.
        int shadowedInstances = 0;
        /// Objects skipped as outside the view.
        int culled = 0;
    };

    /// Builds shaders, meshes and the shadow map; needs a current GL context.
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
    const Stats& stats() const { return stats_; }
    /// False when a shader failed to build (the error is in the log); Draw then only clears.
    bool valid() const;

  private:
    void DrawView(Scene& scene, const Viewport& area, bool clip, const Camera* camera,
                  const Picture* picture);

    struct Impl;
    Settings settings_;
    Stats stats_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tf
