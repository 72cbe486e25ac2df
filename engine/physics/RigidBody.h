#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <vector>

#include "engine/scene/Component.h"

namespace tf {

class PhysicsWorld;
namespace physics_detail {
struct BodyRecord;
}

/// How AddForce and AddTorque change a body's motion.
enum class ForceMode {
    /// A force (newtons) acting over the next physics step.
    Force,
    /// An acceleration (metres per second squared) over the next step, whatever the mass.
    Acceleration,
    /// An impulse (newton seconds), applied at once.
    Impulse,
    /// A velocity change (metres per second), applied at once, whatever the mass.
    VelocityChange,
};

/// A body the physics moves. Dynamic bodies fall and collide and their poses are written to the
/// transform after every step; kinematic bodies follow their transform (moving it moves them,
/// pushing dynamic bodies with the velocity of that move). Its shape is the compound of the
/// enabled colliders on its object and on children that have no RigidBody of their own.
/// While the body is out of the simulation (object inactive, component disabled) velocity and
/// forces given to it wait for it to join; leaving the simulation forgets its motion.
class RigidBody : public Component {
  public:
    /// A dynamic body of 1 kilogram.
    RigidBody() = default;
    /// A body of `mass` kilograms (a mass not above 0 gives 1), dynamic unless `isKinematic`.
    explicit RigidBody(float mass, bool isKinematic = false)
        : mass_(mass > 0.0f ? mass : 1.0f), isKinematic_(isKinematic) {}
    /// Leaves the world, if it is in one.
    ~RigidBody() override;

    /// Mass, kilograms (> 0).
    float mass() const { return mass_; }
    /// Sets the mass, kilograms; a mass not above 0 is refused with an error. The inertia follows
    /// before the next step.
    void SetMass(float kilograms);
    /// Kinematic: moved only by its transform or MovePosition/MoveRotation, never by forces.
    bool isKinematic() const { return isKinematic_; }
    /// Makes the body kinematic or dynamic at once; either way it stops where it is.
    void SetKinematic(bool kinematic);
    /// Whether gravity acts on the body.
    bool useGravity() const { return useGravity_; }
    /// Lets gravity act on the body or not.
    void SetUseGravity(bool use);
    /// Linear drag, per second: without other forces speed decays as exp(-drag × seconds). >= 0.
    float drag() const { return drag_; }
    /// Sets the linear drag, per second (>= 0).
    void SetDrag(float perSecond);
    /// Angular drag, per second, like `drag` for spinning. >= 0.
    float angularDrag() const { return angularDrag_; }
    /// Sets the angular drag, per second (>= 0).
    void SetAngularDrag(float perSecond);
    /// Friction of the body's surfaces, 0 (none) and up, 0.6 unless set; a contact uses the product
    /// of both sides' (static colliders have 0.6).
    float friction() const { return friction_; }
    /// Sets the friction coefficient (>= 0, no unit).
    void SetFriction(float friction);
    /// While set, the physics never turns the body (rotation changes only by code).
    bool freezeRotation() const { return freezeRotation_; }
    /// Freezes the body's rotation (stopping its spin) or frees it.
    void SetFreezeRotation(bool freeze);

    /// Linear velocity, metres per second (for a kinematic body, that of its last move).
    glm::vec3 velocity() const;
    /// Sets the linear velocity, metres per second; ignored for kinematic bodies.
    void SetVelocity(const glm::vec3& metresPerSecond);
    /// Angular velocity, radians per second about each world axis.
    glm::vec3 angularVelocity() const;
    /// Sets the angular velocity, radians per second; ignored for kinematic and rotation-frozen bodies.
    void SetAngularVelocity(const glm::vec3& radiansPerSecond);

    /// World position of the body's object, metres.
    glm::vec3 position() const;
    /// Puts body and object at `position`, metres, at once (a teleport: no velocity comes of it).
    void SetPosition(const glm::vec3& position);
    /// World rotation of the body's object.
    glm::quat rotation() const;
    /// Turns body and object at once (a teleport).
    void SetRotation(const glm::quat& rotation);
    /// Moves the body to `position` (metres) within the next physics step. A kinematic body travels there
    /// with the matching velocity; a dynamic one is placed there and gravity and contacts still act.
    void MovePosition(const glm::vec3& position);
    /// Turns the body to `rotation` within the next physics step, like MovePosition.
    void MoveRotation(const glm::quat& rotation);

    /// Pushes the body at its centre of mass; see ForceMode for the units. Ignored for kinematic bodies.
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    /// Turns the body about world axes: newton metres, or as ForceMode says with torque for force
    /// and radians for metres. Ignored for kinematic bodies.
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

    /// True while the physics has put the body to sleep (it rests and costs nothing).
    bool IsSleeping() const;
    /// Wakes a sleeping body.
    void WakeUp();

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    physics_detail::BodyRecord* record_ = nullptr;
    float mass_ = 1.0f;
    bool isKinematic_ = false;
    bool useGravity_ = true;
    bool freezeRotation_ = false;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    float friction_ = 0.6f;
    // Motion given while out of the simulation, applied when the body joins.
    glm::vec3 pendingVelocity_{0.0f};
    glm::vec3 pendingAngularVelocity_{0.0f};
    struct Push {
        glm::vec3 amount;
        ForceMode mode;
        bool torque;
    };
    std::vector<Push> pendingPushes_;
};

}  // namespace tf
