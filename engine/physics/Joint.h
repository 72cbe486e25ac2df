#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/Component.h"

namespace tf {

class PhysicsWorld;
class RigidBody;
namespace physics_detail {
struct JointRecord;
}

/// Base of the joints that tie the RigidBody on this object to `connectedBody` (ragdoll bones).
/// The joint acts while both bodies are in the simulation; it is taken out with either of them
/// and put back when both return. Its frame is fixed from the two objects' poses when it is
/// first enabled (or when anchor, axes or connected body change), so limits count from that
/// relative pose however the bones stand when the joint comes back.
class Joint : public Component {
  public:
    /// Leaves the world, if it is in one.
    ~Joint() override;

    /// The other body; null ties this body to a fixed point in the world.
    RigidBody* connectedBody() const;
    /// Ties the joint to `body` (null: to the world), and fixes the frame afresh from the two poses.
    void SetConnectedBody(RigidBody* body);
    /// Pivot, local to this object, metres before its scale.
    const glm::vec3& anchor() const { return anchor_; }
    /// Moves the pivot, metres, and fixes the frame afresh from the two poses.
    void SetAnchor(const glm::vec3& anchor);
    /// Main axis, local to this object: the hinge axis, or the twist axis of a cone twist.
    const glm::vec3& axis() const { return axis_; }
    /// Turns the main axis (any length; zero counts as x), and fixes the frame afresh from the two poses.
    void SetAxis(const glm::vec3& axis);
    /// True while the joint acts in the simulation.
    bool isConnected() const;

  protected:
    Joint() = default;
    void OnEnable() override;
    void OnDisable() override;
    /// Subclasses call this when their limits change; `framesChanged` when anchor or axes moved.
    void SettingsChanged(bool framesChanged);

  private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    physics_detail::JointRecord* record_ = nullptr;
    Handle<RigidBody> connectedBody_;
    bool hasConnectedBody_ = false;
    glm::vec3 anchor_{0.0f};
    glm::vec3 axis_{1.0f, 0.0f, 0.0f};
    // The joint frame in this object's frame and in the connected object's (or the world's).
    bool framesKnown_ = false;
    glm::vec3 framePositionA_{0.0f};
    glm::quat frameRotationA_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 framePositionB_{0.0f};
    glm::quat frameRotationB_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace tf
