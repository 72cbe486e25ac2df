#pragma once

#include <array>
#include <glm/glm.hpp>
#include <vector>

#include "engine/render/FramePlan.h"
#include "engine/render/WorldLighting.h"

namespace tf {

class Camera;
class GameObject;
class MeshRenderer;
class ParticleSystem;
class Scene;

/// The shadow map's reach and resolution.
struct ShadowSettings {
    /// Shadow map width and height, texels; 0 turns shadows off. 512 over the shadow radius
    /// gives about 4 cm a texel: filtered, the figures' shadows stay crisp enough, and a
    /// software rasteriser clears and fills a quarter of what 1024 would cost.
    int shadowMapSize = 512;
    /// Radius around the camera's focus that the shadow map covers, world units.
    float shadowRadius = 11.0f;
    /// Height of the ground plane the camera's focus is taken on, world units.
    float focusHeight = 0.0f;
    /// Screen pixels a shadow-map texel may cover on the nearest shadowed receiver for one filtered
    /// compare a pixel to do: its ramp is then a texel, no wider than a pixel, too fine for steps
    /// to show. Coarser texels take two, a tent two texels wide. 0 always takes two.
    float oneTapTexelPixels = 1.0f;
    /// Screen pixels a texel covers at least on the farthest shadowed receiver for each pixel to
    /// take one of the tent's compares and share it with its 2x2 block (ShadowTaps::SharedByBlock):
    /// a block is then a third of the ramp or less, while two compares a pixel weave a checker
    /// along the edges of such wide ramps. 0 never.
    float sharedTapTexelPixels = 3.0f;
};

/// What a frame is drawn from and into.
struct WorldView {
    /// Framebuffer area, pixels.
    glm::ivec2 size{1};
    /// One of the scene's cameras, or null for the main camera; without a camera the plan has a
    /// default view and draws only the background.
    const Camera* camera = nullptr;
    /// A picture for the UI: drawn top row first, its background flat `pictureBackground`
    /// (premultiplied RGBA) instead of the sky and the void.
    bool picture = false;
    glm::vec4 pictureBackground{0.0f};
};

/// The world renderer's front end: from a scene, a view and the lighting it works out what a
/// frame draws, without GL. Every active, enabled MeshRenderer and ParticleSystem is placed:
/// - a mesh's model matrix is its object's localToWorld × translate(meshOffset) × scale(meshScale);
/// - outside the view it is culled, but may still cast a shadow into it;
/// - it casts into the shadow map only where its shadow can reach a receiver that reads the map;
/// - its detail follows its size on screen;
/// - an opaque rounded cube leaves out the sides that face away from the eye, once the back end
///   has given their triangles (SetRoundedCubeSides);
/// - a mesh with a picture or a colour alpha below 1 is transparent, sorted back to front with
///   the particles; everything else is opaque, grouped by mesh and detail, front to back;
/// - a receiver gets the shadowed shader only where some caster's shadow can reach it, with one
///   filtered compare a pixel when the map's texels are no bigger than pixels on the nearest one,
///   one shared by each 2x2 block of pixels when they are several pixels on the farthest;
/// - a MeshRenderer on the same object as a ParticleSystem is that effect's material;
/// - cube particles are small tumbling cubes, quad particles face the camera: with a picture as
///   that picture, without one as a soft round puff; with fadeOut they fade over the last third
///   of their life.
/// The camera's view follows the engine's axes: +z forward, +y up, +x to the screen's right.
class WorldFrontEnd {
  public:
    /// Plans one frame. The plan is reused: it stays valid until the next call.
    const FramePlan& Plan(Scene& scene, const WorldView& view, const WorldLighting& lighting,
                          const ShadowSettings& shadows);
    /// The triangles of each side of the rounded cube of this detail, as the back end draws it;
    /// until given, every side is drawn.
    void SetRoundedCubeSides(MeshDetail detail, SideTriangles sides);

  private:
    // A mesh's box [-0.5, 0.5]^3 in the light's view space, where the sunlight runs along -z:
    // the centre, the three half axes, and the half size of the box around it across the light.
    struct LightBox {
        glm::vec3 centre;
        glm::vec3 axes[3];
        glm::vec2 reach;
    };
    struct Keyed {
        float depth;
        int list;
        const Texture* texture;
        FrameInstance instance;
        std::uint8_t sides = kAllSides;
    };
    struct Receiver {
        Keyed item;
        LightBox box;
        bool blended;
        // Bounding radius, world units.
        float radius;
    };
    struct Caster {
        int kind;
        FrameInstance instance;
        LightBox box;
    };
    static constexpr int kKinds = static_cast<int>(MeshKind::Cone) + 1;
    static constexpr int kDetails = static_cast<int>(MeshDetail::Tiny) + 1;
    static constexpr int kPerShadowing = kKinds * kDetails;
    static constexpr int kLists = 2 * kPerShadowing;

    static LightBox InLightView(const glm::mat4& toLight);
    static bool CanShade(const LightBox& caster, const LightBox& receiver, float margin = 0.0f);

    void PlaceView(const Scene& scene, const WorldView& view);
    void PlaceShadowMap(const WorldLighting& lighting, const ShadowSettings& shadows);
    void PlaceBackground(const WorldView& view, const WorldLighting& lighting);
    void Clear();
    void Collect(Scene& scene);
    void AddMesh(MeshRenderer& r);
    std::uint8_t SidesTowardsEye(const glm::mat4& model, MeshDetail detail, const glm::vec3& round) const;
    void AddParticles(ParticleSystem& ps, const MeshRenderer* material);
    void PlaceReceivers();
    void KeepCastersThatShadeTheView();
    void PlaceShadowArea();
    void Pack();

    FramePlan plan_;
    // This frame's view: camera basis (columns right, up, forward), frustum planes, the focus the
    // shadow map is centred on and what reaches it, pixels per unit at unit distance, shadow
    // texels per unit.
    glm::mat3 basis_{1.0f};
    std::array<glm::vec4, 6> frustum_{};
    float fov_ = 60.0f;
    glm::vec3 focus_{0.0f};
    float casterReach_ = 0.0f;
    glm::mat4 lightView_{1.0f};
    float focalPixels_ = 1.0f;
    float shadowTexelsPerUnit_ = 1.0f;
    // Reused every frame so planning allocates nothing once warm.
    std::array<std::vector<Keyed>, kLists> opaque_;
    std::vector<Caster> casters_;
    std::vector<Keyed> transparent_;
    std::vector<Receiver> receivers_;
    std::vector<const LightBox*> shadedBoxes_;
    float casterMargin_ = 0.0f;
    float shadowRadius_ = 1.0f;
    int shadowMapSize_ = 0;
    float oneTapTexelPixels_ = 0.0f;
    float sharedTapTexelPixels_ = 0.0f;
    std::vector<GameObject*> stack_;
    std::array<SideTriangles, kDetails> roundedCubeSides_;
};

}  // namespace tf
