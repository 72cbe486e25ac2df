#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Template.h"

namespace tf {
class Animator;
class Collider;
class GameObject;
class MeshRenderer;
class RigidBody;
class Transform;
}  // namespace tf

/// The player's character: runs and turns with the joystick, knocks rivals it runs into, dies as
/// a ragdoll in the death zone, wins the tutorial on the target tile and strikes a victory pose.
class CharacterMovement : public tf::Component {
  public:
    /// Running speed at full deflection, world units per second.
    float speed = 4.0f;
    tf::RigidBody* rb = nullptr;
    tf::Animator* animator = nullptr;
    /// The ragdoll copy of the model.
    tf::GameObject* ragdoll = nullptr;
    tf::Collider* mainCollider = nullptr;
    std::vector<tf::Collider*> allbones;
    std::vector<tf::RigidBody*> allbonesRigid;
    /// Nodes of the animated model and of the ragdoll, root first, paired by index.
    std::vector<tf::Transform*> animBone;
    std::vector<tf::Transform*> ragdollBone;
    /// Dust puff spawned on a hard impact.
    tf::Template dust;
    std::vector<tf::MeshRenderer*> skinnedMeshRenderers;

    void ResetPlayer();
    void WinGame();
    void RagdollModeOn();
    void RagdollModeOff();
    void CopyTransform();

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
