#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Template.h"
#include "game/characters/MoveIntent.h"

namespace tf {
class Animator;
class Collider;
class RigidBody;
}  // namespace tf
class RagdollSwitch;

/// The player's character: runs and turns as its controller asks (the joystick), knocks rivals it runs into,
/// dies as a ragdoll in the death zone, wins the tutorial on the target tile and strikes a victory pose.
class CharacterMovement : public tf::Component {
  public:
    /// Running speed at full deflection, world units per second.
    float speed = 4.0f;
    tf::RigidBody* rb = nullptr;
    tf::Animator* animator = nullptr;
    /// The capsule the player stands in.
    tf::Collider* mainCollider = nullptr;
    /// Goes limp and stands again; holds the ragdoll copy of the model.
    RagdollSwitch* ragdollSwitch = nullptr;
    /// What the player's controller asks of the body; the body reads nothing else to move.
    MoveIntent intent;
    /// Dust puff spawned on a hard impact.
    tf::Template dust;

    void ResetPlayer();
    void WinGame();
    void RagdollModeOn();
    void RagdollModeOff();

    bool dead() const { return isDead; }
    const glm::vec3& spawnPosition() const { return beginPos; }

    void OnCollisionEnter(const tf::Collision& collision) override;
    void OnTriggerEnter(tf::Collider& other) override;

  protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void Update() override;

  private:
    /// Alive and in a state in which the character moves.
    bool CanPlay() const;
    bool isDead = false;
    glm::vec3 beginPos{0.0f};
    glm::quat beginRotation{1.0f, 0.0f, 0.0f, 0.0f};
};
