#pragma once

#include <cstddef>
#include <glm/glm.hpp>
#include <vector>

#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshSides.h"

namespace tf {

/// How finely a mesh is tessellated: Full up close, Low a few dozen pixels across, Tiny for the
/// smallest things on screen and for shadows.
enum class MeshDetail { Full, Low, Tiny };

/// How a shadowed pixel reads the shadow map. The tent two texels wide is four filtered compares
/// half a texel around the point; a pixel takes one compare where the texels are no bigger than
/// pixels (its ramp is finer than the screen), two of the four (its neighbours the other two) where
/// they are a few pixels, or one, shared with its 2x2 block so that the block shows all four, where
/// the texels are so big that the block is a small step of the ramp.
enum class ShadowTaps { One, Two, SharedByBlock };

/// Flags in FrameInstance::round.w, summed: lit by nothing but its colour; a soft round puff.
constexpr float kInstanceUnlit = 2.0f;
constexpr float kInstanceSoftDisc = 4.0f;
/// How fast the void below the horizon darkens in the background: fully far-coloured from this
/// many units down per unit across.
constexpr float kVoidSlope = 2.5f;

/// One mesh or particle to draw, as the shaders read it.
struct FrameInstance {
    /// Model matrix columns: unit mesh to world.
    glm::vec4 m0, m1, m2, m3;
    /// Linear RGBA, 0..1.
    glm::vec4 color;
    /// xyz: rounding radius over the mesh's size per axis, 0..0.5; w: the flags above.
    glm::vec4 round;
};

/// A run of FramePlan::instances drawn with one mesh, one picture and one shader variant.
struct DrawBatch {
    MeshKind kind = MeshKind::Cube;
    MeshDetail detail = MeshDetail::Full;
    /// Drawn with the shader that reads the shadow map.
    bool shadowed = false;
    /// The picture on the instances (transparent batches only), or null.
    const Texture* texture = nullptr;
    /// The sides of a rounded cube that are drawn (see MeshSides.h): those that face away from
    /// the eye on every instance are left out. All sides for other meshes.
    std::uint8_t sides = kAllSides;
    /// Index of the first instance and how many follow.
    std::size_t first = 0;
    std::size_t count = 0;
};

/// Counts of what a plan holds, for tests and benchmarks.
struct FrameStats {
    /// Mesh and particle instances in the main pass, opaque and transparent.
    int opaqueInstances = 0;
    int transparentInstances = 0;
    /// Instances drawn into the shadow map.
    int shadowInstances = 0;
    /// Drawn instances that a caster's shadow may reach, drawn with the shadowed shader.
    int shadowedInstances = 0;
    /// Meshes left out as outside the view.
    int culled = 0;
};

/// Everything one frame of the world draws, worked out without GL: the matrices, one array of
/// instances and the batches into it, in the order they are drawn.
struct FramePlan {
    /// Camera position, world units.
    glm::vec3 eye{0.0f};
    /// World to clip space for the view, and its inverse.
    glm::mat4 viewProj{1.0f};
    glm::mat4 inverseViewProj{1.0f};
    /// The view is upside down (a picture drawn top row first): outward faces wind the other way.
    bool flipped = false;
    /// Whether the shadow map is drawn; world to the light's clip space, and world to the shadow
    /// map's texture coordinates and biased depth.
    bool shadows = false;
    glm::mat4 lightViewProj{1.0f};
    glm::mat4 shadowFromWorld{1.0f};
    /// The part of the shadow map the shadowed receivers read, texels (x, y, width, height; empty
    /// when none is shadowed): only it is drawn, the rest is never looked up.
    glm::ivec4 shadowArea{0};
    /// How the shadowed receivers read the map, from the map's texels on screen (see
    /// ShadowSettings::oneTapTexelPixels and sharedTapTexelPixels).
    ShadowTaps shadowTaps = ShadowTaps::Two;
    /// The clear's colour (premultiplied RGBA) and whether it is the whole background, so the
    /// sky pass is skipped.
    glm::vec4 clearColor{0.0f};
    bool flatBackground = false;
    std::vector<FrameInstance> instances;
    /// Into the shadow map (Tiny meshes), then opaque front to back, then blended back to front.
    std::vector<DrawBatch> casters;
    std::vector<DrawBatch> opaque;
    std::vector<DrawBatch> transparent;
    FrameStats stats;
};

}  // namespace tf
