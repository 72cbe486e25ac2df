#pragma once

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace tf {

class PhysicsWorld;
class RigidBody;
namespace physics_detail {
struct ColliderRecord;
}

/// Base of the box, sphere and capsule colliders. A collider moves with the nearest RigidBody on
/// its object or above it (the body's shape is the compound of all of them); with none above it,
/// it is static. Disabling the collider or deactivating its object takes it out of the
/// simulation. The object's scale is read when the collider joins the world or its shape changes.
class Collider : public Component {
  public:
    /// The geometry to build, metres in the object's local space (before its scale).
    struct Shape {
        /// The three shapes a collider can be.
        enum class Kind { Box, Sphere, Capsule };
        /// Which of them this is.
        Kind kind = Kind::Box;
        /// Box edge lengths, metres.
        glm::vec3 size{1.0f};
        /// Sphere or capsule radius, metres.
        float radius = 0.5f;
        /// Capsule length including both caps, metres.
        float height = 2.0f;
        /// Capsule axis: 0 = x, 1 = y, 2 = z.
        int direction = 1;
    };

    /// Leaves the world, if it is in one.
    ~Collider() override;

    /// A trigger reports overlaps through OnTriggerEnter and pushes nothing.
    bool isTrigger() const { return isTrigger_; }
    /// Makes the collider a trigger or a solid again; takes effect at the next step.
    void SetTrigger(bool trigger);
    /// Centre of the shape in the object's local space, metres before the object's scale.
    const glm::vec3& center() const { return center_; }
    /// Moves the shape's centre, metres; takes effect at the next step.
    void SetCenter(const glm::vec3& center);
    /// The body this collider moves with (the nearest RigidBody on its object or above), or null.
    RigidBody* attachedRigidbody() const;
    /// The geometry of this collider.
    virtual Shape shape() const = 0;

  protected:
    explicit Collider(const glm::vec3& center) : center_(center) {}
    void OnEnable() override;
    void OnDisable() override;
    /// Subclasses call this whenever their geometry changes, so the world rebuilds it.
    void ShapeChanged();

  private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    physics_detail::ColliderRecord* record_ = nullptr;
    glm::vec3 center_;
    bool isTrigger_ = false;
};

}  // namespace tf
