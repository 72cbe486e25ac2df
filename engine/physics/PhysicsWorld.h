#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>

#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/SceneSystem.h"

namespace tf {

class Scene;
class Collider;
class Joint;

/// The scene's physics, over Bullet; `scene.System<PhysicsWorld>()`. Every fixed step it:
/// updates the bodies from the scene (colliders and bodies that came or went, layer changes),
/// moves kinematic bodies to their transforms with the velocity of that move (a kinematic body
/// with no collider on stays where it was until one comes back: it can touch nothing), teleports
/// dynamic bodies whose transform game code changed since the last step, applies MovePosition
/// and MoveRotation, steps the simulation by exactly the fixed step, writes the poses of
/// dynamic bodies to their transforms (parents before children), and reports contacts that
/// began: OnCollisionEnter between two solid colliders when at least one is on a dynamic body,
/// OnTriggerEnter between a trigger and any collider when at least one is on a body. Reports
/// are collected first and then delivered to every live component of the objects concerned:
/// each side's collider object and, if different, its body's object. A callback may destroy,
/// deactivate or change anything; reports to objects that died or went inactive are dropped.
/// Lengths are metres (one world unit), times seconds, masses kilograms.
class PhysicsWorld : public SceneSystem {
  public:
    /// Every layer, for ray casts.
    static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

    /// Made by `Scene::System`; one per scene.
    explicit PhysicsWorld(Scene& scene);
    /// Cuts loose the bodies, colliders and joints still in it; they may outlive the world.
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// Gravity, metres per second squared; (0, -9.81, 0) unless changed.
    glm::vec3 gravity() const;
    /// Sets gravity, metres per second squared, and wakes the bodies it acts on.
    void SetGravity(const glm::vec3& metresPerSecondSquared);

    /// The named layers and collision matrix of this world. Changes take effect at the next step.
    PhysicsLayers& layers() { return layers_; }
    const PhysicsLayers& layers() const { return layers_; }

    /// The nearest solid (non-trigger) collider on a layer of `layerMask` along the ray from
    /// `origin` in `direction` (any length), within `maxDistance` metres; fills `hit` and returns true.
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, uint32_t layerMask,
                 RaycastHit& hit);
    /// Raycast on every layer.
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit) {
        return Raycast(origin, direction, maxDistance, kAllLayers, hit);
    }

    /// Rigid bodies in the simulation.
    int bodyCount() const;

    /// One step of exactly `fixedDeltaTime` seconds, as described above; none when it is not above 0.
    void OnFixedStep(float fixedDeltaTime) override;

  private:
    friend class RigidBody;
    friend class Collider;
    friend class Joint;
    struct Impl;

    void AddBody(RigidBody& body);
    void RemoveBody(RigidBody& body);
    void BodyMassChanged(RigidBody& body);
    void BodyKinematicChanged(RigidBody& body);
    void BodySettingsChanged(RigidBody& body);
    glm::vec3 BodyVelocity(const RigidBody& body, bool angular) const;
    void SetBodyVelocity(RigidBody& body, const glm::vec3& velocity, bool angular);
    void BodyPlaced(RigidBody& body);
    void BodyMove(RigidBody& body, const glm::vec3* position, const glm::quat* rotation);
    void BodyAddForce(RigidBody& body, const glm::vec3& amount, ForceMode mode, bool torque);
    bool BodySleeping(const RigidBody& body) const;
    void BodyWake(RigidBody& body);

    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void ColliderChanged(Collider& collider);

    void AddJoint(Joint& joint);
    void RemoveJoint(Joint& joint);
    void JointChanged(Joint& joint);
    bool JointConnected(const Joint& joint) const;

    PhysicsLayers layers_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tf
