#include "engine/render/MeshSides.h"

namespace tf {

namespace {

// How far off edge on (as a sine of the angle to the triangle's plane) still counts as facing:
// floating point in the vertex stage must not turn a sliver the other way.
constexpr float kEdgeOnSine = 1e-3f;

}  // namespace

std::uint8_t SidesFacing(const SideTriangles& sides, const glm::vec3& eye, const glm::vec3& round) {
    const glm::vec3 shrink = 1.0f - 2.0f * round;
    std::uint8_t facing = 0;
    for (int s = 0; s < kSideCount; ++s)
        for (const SideTriangle& t : sides[s]) {
            glm::vec3 p[3];
            for (int i = 0; i < 3; ++i)
                p[i] = t.corner[i] * shrink + t.normal[i] * round;
            const glm::vec3 n = glm::cross(p[1] - p[0], p[2] - p[0]);
            const glm::vec3 toEye = eye - p[0];
            if (glm::dot(n, toEye) > -kEdgeOnSine * glm::length(n) * glm::length(toEye)) {
                facing |= static_cast<std::uint8_t>(1u << s);
                break;
            }
        }
    return facing;
}

}  // namespace tf
