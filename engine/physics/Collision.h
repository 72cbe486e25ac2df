#pragma once

#include <glm/glm.hpp>

namespace tf {

class Collider;
class RigidBody;
class GameObject;

/// What `Component::OnCollisionEnter` receives: the other side of a contact that just began.
/// The pointers are valid for the duration of the callback only.
struct Collision {
    /// The other collider.
    Collider* collider = nullptr;
    /// The other collider's rigid body, or null when it is static.
    RigidBody* rigidbody = nullptr;
    /// The other collider's object.
    GameObject* gameObject = nullptr;
    /// Velocity of the other side minus this side's, at the contact point, as the contact began;
    /// its length is the impact speed. Metres per second.
    glm::vec3 relativeVelocity{0.0f};
    /// A contact point, world space, metres.
    glm::vec3 point{0.0f};
    /// Unit contact normal, world space, pointing from the other collider towards this one.
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
};

}  // namespace tf
