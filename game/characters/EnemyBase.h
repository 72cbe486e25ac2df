#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/time/Routine.h"

namespace tf {
class Animator;
class AudioSource;
class CapsuleCollider;
class Collider;
class GameObject;
class MeshRenderer;
class RigidBody;
enum class ForceMode;
}  // namespace tf
class CubeObject;

/// A rival: wanders the board (round the player while the menu waits), runs to a target tile when
/// the target is revealed, can be knocked into a ragdoll for a while, and dies in the death zone.
class EnemyBase : public tf::Component {
  public:
    /// Rivals may play footsteps (while the player's sound setting is on too); off while the shop,
    /// win or lose screen is open.
    static bool IsOnSound;

    tf::RigidBody* rbd = nullptr;
    /// Running speed (world units per second) and turning factor.
    float speed = 3.0f;
    bool isDead = false;
    tf::Animator* animator = nullptr;
    tf::GameObject* ragdollObject = nullptr;
    tf::Collider* mainCollider = nullptr;
    /// The one ragdoll body whose kinematic flag the switch-off leaves alone.
    tf::RigidBody* mainRigidRagdoll = nullptr;
    /// Colliders and bodies under the animated model; colliders under the ragdoll (paired by index).
    std::vector<tf::Collider*> allbones;
    std::vector<tf::RigidBody*> allbonesRigid;
    std::vector<tf::Collider*> allBonesInRagdoll;
    tf::GameObject* animObject = nullptr;
    tf::CapsuleCollider* fpsCapsule = nullptr;
    std::vector<tf::MeshRenderer*> skinnedMeshRenderers;

    void TouchDamage(const glm::vec3& direction, tf::ForceMode forceMode);
    void RagdollModeOn();
    void RagdollModeOff();
    void CopyTransforms();
    /// The death handler: the other collider of a trigger contact.
    void OnDeadAreaContact(tf::Collider& other);
    /// Waits `time` seconds, then runs `a` if given.
    tf::Routine Waitor(std::function<void()> a, float time);

    void OnTriggerEnter(tf::Collider& other) override;

    // Read-outs for tests and the bot-free checks of the runner.
    bool isKnocked() const { return isTouchDamage; }
    bool isResting() const { return isRest; }
    bool isMovingRandom() const { return movingRandom; }
    bool isMoving() const { return moving; }
    const glm::vec3& goal() const { return targetPos; }
    const glm::vec3& wanderGoal() const { return targetPosRandom; }
    tf::AudioSource* footsteps() const { return audioSource; }

  protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    void NotificationNewStep();
    void NotificatePosition(const std::vector<CubeObject*>& cubes);
    void MovingRandom();
    void MovingToTarget();
    void MovingToPos(const glm::vec3& pos);
    tf::Routine Rest();
    void FirstWanderGoal();
    /// While the menu waits the player stands at the spawn point and cannot step aside, so rivals
    /// walk round it: its centre and how far they keep from it, world units. False in play.
    bool WaitingPlayer(glm::vec3& centre, float& berth) const;
    /// A wander goal in the waiting player's room that the rival has got as near to as it may.
    bool GoalUnderWaitingPlayer(const glm::vec3& goal) const;

    bool moving = false;
    bool movingRandom = false;
    bool isTouchDamage = false;
    bool isRest = false;
    glm::vec3 targetPosRandom{0.0f};
    glm::vec3 targetPos{0.0f};
    tf::AudioSource* audioSource = nullptr;
    std::vector<glm::vec3> listLungTung;
    int indexLungTung = 0;
};
