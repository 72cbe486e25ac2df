#pragma once

#include <glm/glm.hpp>

#include "engine/render/MeshRenderer.h"

namespace tf {

/// Rounding radius over the mesh's size per axis for a mesh of this kind and meshScale, 0..0.5;
/// zero for meshes that are not rounded. RoundedCube bevels keep about BevelRadius world units.
glm::vec3 RoundFactors(MeshKind kind, const glm::vec3& meshScale);
/// Bevel of a RoundedCube edge, world units, for a mesh of this size.
float BevelRadius(const glm::vec3& meshScale);

}  // namespace tf
