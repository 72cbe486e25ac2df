#pragma once

#include <vector>

#include "engine/scene/Component.h"

namespace tf {
class Animator;
class Collider;
class GameObject;
class MeshRenderer;
class RigidBody;
class Transform;
}  // namespace tf

/// Switches a character between its animated model and its limp ragdoll copy, and gives its
/// renderers the plain test look (on the character's root). The player and the rivals both go
/// limp through it; they differ only in the parts the scene builder hands it and in two choices
/// below.
class RagdollSwitch : public tf::Component {
  public:
    /// When the ragdoll takes the model's pose.
    enum class PoseCopy {
        /// Before the ragdoll wakes: its rig lays the joints out standing, then hands the pose back.
        BeforeWaking,
        /// Once it is awake: the copied pose stands as made.
        AfterWaking,
    };

    /// The character's root body; every switch leaves it dynamic.
    tf::RigidBody* body = nullptr;
    /// The colliders the standing character stands on: off while it is limp.
    std::vector<tf::Collider*> standingColliders;
    /// The model's animator: it pauses while the character is limp.
    tf::Animator* animator = nullptr;
    /// The root of the animated model and the root of the ragdoll copy.
    tf::GameObject* model = nullptr;
    tf::GameObject* ragdoll = nullptr;
    /// Colliders that are on while limp and off while standing, and bodies that are dynamic while
    /// limp and kinematic while standing.
    std::vector<tf::Collider*> limbColliders;
    std::vector<tf::RigidBody*> limbBodies;
    /// The ragdoll's nodes take the pose of the model's: `poseFrom[i]` onto `poseTo[i]`.
    std::vector<tf::Transform*> poseFrom;
    std::vector<tf::Transform*> poseTo;
    PoseCopy poseCopy = PoseCopy::BeforeWaking;
    /// Getting up shows the model again where the ragdoll lies (a knocked rival). Without it the
    /// one who puts the character back (the player's reset) shows the model.
    bool showsModelOnGettingUp = false;
    /// Every renderer of both copies.
    std::vector<tf::MeshRenderer*> renderers;

    /// The test look: no shadows cast or received, and the main material alone.
    void ApplyLook(bool isTest);
    /// Goes limp: the model hides, the ragdoll takes its pose and falls.
    void RagdollModeOn();
    /// Stands again: the ragdoll's limbs stop, the standing colliders and the animation resume.
    void RagdollModeOff();
    void CopyPose();
};
