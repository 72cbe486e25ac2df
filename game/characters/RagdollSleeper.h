#pragma once

#include <vector>

#include "engine/scene/Component.h"

namespace tf {
class RigidBody;
}  // namespace tf
class CharacterMovement;
class EnemyBase;

/// Freezes the ragdoll of a dead character once it lies still (on the ragdoll's root object):
/// when every bone has stayed slower than `restSpeed` for `restSeconds`, or the ragdoll has
/// fallen `fallDepth` below where it went limp, its bodies turn kinematic and leave the
/// simulation (their colliders and joints with them): the pose stays on screen and costs no
/// physics at all. A ragdoll of a character still alive (a knocked rival) never freezes: the tile
/// under it may still sink. Activation thaws the ragdoll again.
class RagdollSleeper : public tf::Component {
  public:
    /// The ragdoll's bodies.
    std::vector<tf::RigidBody*> bodies;
    /// The character the ragdoll belongs to: its death allows the freeze. One of them is set.
    const CharacterMovement* player = nullptr;
    const EnemyBase* enemy = nullptr;
    /// Bone speed below which the ragdoll counts as still, world units per second.
    float restSpeed = 0.25f;
    /// Spin below which a bone counts as still, radians per second.
    float restSpin = 1.5f;
    /// Seconds of stillness before the freeze.
    float restSeconds = 1.0f;
    /// Fall below the point of going limp after which the ragdoll freezes anyway, world units.
    float fallDepth = 25.0f;

    /// True while the bodies are frozen (kinematic and disabled).
    bool frozen() const { return frozen_; }
    /// Seconds the ragdoll has been still so far.
    float stillSeconds() const { return still_; }

  protected:
    void OnEnable() override;
    void FixedUpdate() override;

  private:
    bool OwnerDead() const;
    void Freeze();

    bool frozen_ = false;
    float still_ = 0.0f;
    float startHeight_ = 0.0f;
};
