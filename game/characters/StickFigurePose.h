#pragma once

#include <array>
#include <cstddef>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/Component.h"

namespace tf {
class Animator;
class Transform;
}  // namespace tf

/// Poses a stick figure from its animator: a run cycle whose stride and swing follow the float
/// "velocity" (0 idles with a slow breath, 1 runs), and a victory pose with raised, waving arms
/// while the bool "win" is set. Only the local rotations of the bones change; the figure's root
/// and every bone's position stay as built.
class StickFigurePose : public tf::Component {
  public:
    /// The posed bones, in the order the character builder makes them.
    enum Bone : std::size_t {
        Pelvis,
        Chest,
        Head,
        UpperArmL,
        LowerArmL,
        UpperArmR,
        LowerArmR,
        UpperLegL,
        LowerLegL,
        UpperLegR,
        LowerLegR,
        kBoneCount
    };
    /// Node names of the bones, indexed by Bone. "L" is the figure's left (-x), "R" its right (+x).
    static constexpr std::array<const char*, kBoneCount> kBoneNames{
        "Pelvis",    "Chest",     "Head",      "UpperArmL", "LowerArmL", "UpperArmR",
        "LowerArmR", "UpperLegL", "LowerLegL", "UpperLegR", "LowerLegR"};

    /// The animator whose parameters and clock drive the pose; its pose hook is taken over.
    tf::Animator* animator = nullptr;
    /// The bone nodes, indexed by Bone; a missing bone is skipped.
    std::array<tf::Transform*, kBoneCount> bones{};

    /// Run cycles (two strides) per second at "velocity" 0 and at 1; between, linear.
    float cyclesAtWalk = 0.9f;
    float cyclesAtRun = 1.7f;
    /// Largest forward and back swing of the thighs and of the arms at full run, degrees.
    float legSwing = 38.0f;
    float armSwing = 45.0f;
    /// Seconds to blend into or out of the victory pose.
    float winBlendSeconds = 0.25f;

    /// Sets the bones from the animator's parameters; called through the animator's pose hook.
    void ApplyPose(const tf::Animator& source);

    /// The local rotations the bones had when the pose took over.
    const glm::quat& restRotation(Bone bone) const { return rest_[bone]; }
    /// Run cycles played so far.
    double runPhase() const { return runPhase_; }

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    std::array<glm::quat, kBoneCount> rest_{};
    double runPhase_ = 0.0;
    double lastTime_ = 0.0;
    bool hasLastTime_ = false;
    float winWeight_ = 0.0f;
};
