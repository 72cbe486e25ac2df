#include "engine/render/MeshRounding.h"

#include <algorithm>
#include <cmath>

namespace tf {

float BevelRadius(const glm::vec3& meshScale) {
    const float smallest = std::min({std::abs(meshScale.x), std::abs(meshScale.y), std::abs(meshScale.z)});
    return std::min(0.22f * smallest, 0.3f);
}

glm::vec3 RoundFactors(MeshKind kind, const glm::vec3& meshScale) {
    const glm::vec3 s = glm::max(glm::abs(meshScale), glm::vec3(1e-6f));
    if (kind == MeshKind::RoundedCube)
        return glm::min(glm::vec3(BevelRadius(meshScale)) / s, glm::vec3(0.5f));
    if (kind == MeshKind::Capsule) {
        // Caps as round as the capsule is thick; a capsule shorter than thick is a squashed ball.
        const float thickness = 0.5f * (s.x + s.z);
        return {0.5f, 0.5f * std::min(1.0f, thickness / s.y), 0.5f};
    }
    return glm::vec3(0.0f);
}

}  // namespace tf
