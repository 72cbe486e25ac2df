#pragma once

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace tf {

/// The six sides of a rounded cube as bits of a mask, in the order its mesh is built: +x, -x, +y,
/// -y, +z, -z. Each side carries its flat middle, half of each edge's bevel and its share of the
/// corners.
constexpr int kSideCount = 6;
constexpr std::uint8_t kAllSides = (1u << kSideCount) - 1;

/// One triangle of a rounded mesh, its corners in the mesh's index order: for each the point of
/// the inner box it hangs from and its unit normal (see MeshVertex).
struct SideTriangle {
    glm::vec3 corner[3];
    glm::vec3 normal[3];
};
/// The triangles of each side of a rounded cube.
using SideTriangles = std::array<std::vector<SideTriangle>, kSideCount>;

/// The sides with at least one triangle whose front faces `eye`, given in the unit mesh's own
/// space, for a mesh with these rounding factors (see RoundFactors). A side left out has every
/// triangle facing away or edge on, so GL would cull all of it: drawing without it changes no
/// pixel. Triangles within a hair of edge on count as facing the eye.
std::uint8_t SidesFacing(const SideTriangles& sides, const glm::vec3& eye, const glm::vec3& round);

}  // namespace tf
