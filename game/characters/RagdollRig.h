#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/scene/Component.h"

namespace tf {
class Collider;
class RigidBody;
class Transform;
}  // namespace tf

/// Runs a character's ragdoll copy while it is active (on the ragdoll's root object):
/// - its joints take their frames in the standing pose (a joint fixes its frame when it is first
///   enabled), so their limits count from a standing figure whatever pose the animation handed
///   over; a pose handed over before the activation comes back before anything moves or is drawn;
/// - the character's root body goes limp with it: the root's motion at the switch (a knock) is
///   passed to the bones, and from then on the root follows the ragdoll, weightless and without
///   colliders, to the ground under it, so whatever follows the character follows its body and a
///   rival that gets up does so where it lies.
class RagdollRig : public tf::Component {
  public:
    struct Bone {
        tf::Transform* node = nullptr;
        tf::RigidBody* body = nullptr;
        tf::Collider* collider = nullptr;
        /// Pose relative to the parent node in the standing figure.
        glm::vec3 restPosition{0.0f};
        glm::quat restRotation{1.0f, 0.0f, 0.0f, 0.0f};
    };

    /// The character's root body; it follows the ragdoll while the ragdoll is active.
    tf::RigidBody* root = nullptr;
    /// The ragdoll's main body (the pelvis): the root follows it, and its pose is the one the
    /// standing figure is laid out from for the joints.
    tf::RigidBody* mainBody = nullptr;
    /// Every bone with a body, parents before children.
    std::vector<Bone> bones;
    /// How fast the root closes the gap to its place under the ragdoll, per second.
    float followRate = 8.0f;

    /// Where the root belongs: under the main body, at the height of the ragdoll's lowest point.
    glm::vec3 RootTarget() const;
    /// True once the handed-over pose is back and the root follows the ragdoll.
    bool following() const { return !restorePending_ && fixedSteps_ >= 2; }

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void Update() override;
    void LateUpdate() override;

  private:
    struct Pose {
        glm::vec3 position;
        glm::quat rotation;
    };
    void Restore();
    void Carry();
    void Follow();

    std::vector<Pose> handedOver_;
    std::vector<Pose> standing_;  // local poses as set for the joints
    bool restorePending_ = false;
    int fixedSteps_ = 0;
    bool rootHadGravity_ = true;
};
