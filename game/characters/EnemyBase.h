#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/time/Routine.h"
#include "game/characters/MoveIntent.h"

namespace tf {
class Animator;
class AudioSource;
class CapsuleCollider;
class Collider;
class RigidBody;
enum class ForceMode;
}  // namespace tf
class CubeObject;
class RagdollSwitch;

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
    /// Colliders under the ragdoll: a dead rival's lie on the "Dead" layer.
    std::vector<tf::Collider*> allBonesInRagdoll;
    /// The capsule the rival stands in.
    tf::CapsuleCollider* fpsCapsule = nullptr;
    /// Goes limp and gets up again; holds the animated model and the ragdoll copy.
    RagdollSwitch* ragdollSwitch = nullptr;

    void TouchDamage(const glm::vec3& direction, tf::ForceMode forceMode);
    void RagdollModeOn();
    void RagdollModeOff();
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
    /// What the rival's decisions last asked of its body.
    const MoveIntent& moveIntent() const { return intent; }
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
    /// Heads for `pos`: the decision fills the intent, the body runs by it.
    void MovingToPos(const glm::vec3& pos);
    /// The intent that heads for `pos` from where the rival stands, or stands once it is there.
    MoveIntent Towards(const glm::vec3& pos) const;
    /// The body: runs and turns by the intent, with footsteps, and keeps its berth from the player
    /// while the menu waits.
    void Run();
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
    MoveIntent intent;
    std::vector<glm::vec3> listLungTung;
    int indexLungTung = 0;
};
