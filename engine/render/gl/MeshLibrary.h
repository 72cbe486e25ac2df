#pragma once

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshSides.h"

namespace tf {

/// One vertex of a built mesh.
struct MeshVertex {
    /// Position in the unit mesh, local units. For rounded meshes (RoundedCube, Capsule) this is
    /// the corner of the inner box the vertex hangs from, and the surface point is
    /// `position * (1 - 2 * round) + normal * round`, where `round` is the rounding radius over
    /// the mesh's size per axis (0..0.5): the rounding then stays round under any meshScale.
    glm::vec3 position;
    /// Unit outward normal.
    glm::vec3 normal;
    /// Texture coordinates, 0..1, (0, 0) at the picture's top-left.
    glm::vec2 uv;
};

/// A triangle list; front faces wind so that cross(b - a, c - a) points along the outward normal.
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint16_t> indices;
    /// True for meshes whose vertices follow the rounded-mesh rule of MeshVertex::position.
    bool rounded = false;
    /// For a RoundedCube, where each side's triangles begin in `indices` (the sides follow one
    /// another in the order of MeshSides.h), and the end of the last; empty for other meshes.
    std::vector<std::size_t> sideStarts;
};

/// Builds the renderer's unit meshes by code and keeps them in GL buffers. Every unit mesh fits
/// the cube -0.5..0.5 (capsule and cylinder along y, cone apex at +y, plane facing +y, quad
/// facing -z so a camera looking along +z sees its picture upright), scaled by meshScale.
class MeshLibrary {
  public:
    /// Tessellation: Full for what the camera sees up close, Low for things a few dozen pixels
    /// across, Tiny for the smallest (a figure's limbs across the board) and for shadows.
    enum class Detail { Full, Low, Tiny };
    static constexpr int kDetailCount = 3;
    /// The mesh of a kind, on the CPU.
    static MeshData Build(MeshKind kind, Detail detail = Detail::Full);
    /// Rounding radius over the mesh's size per axis for a mesh of this kind and meshScale; zero
    /// for meshes that are not rounded. RoundedCube bevels keep about `bevel` world units.
    static glm::vec3 RoundFactors(MeshKind kind, const glm::vec3& meshScale);
    /// Bevel of a RoundedCube edge, world units, for a mesh of this size.
    static float BevelRadius(const glm::vec3& meshScale);
    /// The triangles of each side of a mesh with sides (see MeshData::sideStarts); empty lists
    /// for other meshes.
    static SideTriangles Sides(MeshKind kind, Detail detail);

    /// A mesh uploaded to GL. The index buffer starts with the whole mesh; a mesh with sides
    /// follows it with the triangles of every set of sides, so a draw can leave out the sides
    /// that face away from the eye.
    struct GpuMesh {
        unsigned vao = 0;
        unsigned vertexBuffer = 0;
        unsigned indexBuffer = 0;
        int indexCount = 0;
        bool hasSides = false;
        /// For a mesh with sides: where the triangles of each mask of sides begin in the index
        /// buffer (indices) and how many indices they are.
        std::array<int, kAllSides + 1> sidesFirst{};
        std::array<int, kAllSides + 1> sidesCount{};
    };

    /// Uploads every kind; needs a current GL context. Attribute 0 position, 1 normal, 2 uv;
    /// attributes from 3 up are free for per-instance data bound by the caller.
    MeshLibrary();
    ~MeshLibrary();
    MeshLibrary(const MeshLibrary&) = delete;
    MeshLibrary& operator=(const MeshLibrary&) = delete;

    const GpuMesh& Get(MeshKind kind, Detail detail = Detail::Full) const {
        return meshes_[static_cast<std::size_t>(kind) + static_cast<std::size_t>(detail) * kKindCount];
    }

    static constexpr int kKindCount = 8;

  private:
    std::array<GpuMesh, kDetailCount * kKindCount> meshes_{};
};

}  // namespace tf
