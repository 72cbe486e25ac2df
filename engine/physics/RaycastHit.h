#pragma once

#include <glm/glm.hpp>

namespace tf {

class Collider;
class RigidBody;

/// The nearest surface a ray met.
struct RaycastHit {
    /// The collider hit.
    Collider* collider = nullptr;
    /// Its rigid body, or null when it is static.
    RigidBody* rigidbody = nullptr;
    /// Hit point, world space, metres.
    glm::vec3 point{0.0f};
    /// Unit surface normal at the hit, world space.
    glm::vec3 normal{0.0f};
    /// Distance from the ray's origin, metres.
    float distance = 0.0f;
};

}  // namespace tf
