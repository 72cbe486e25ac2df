#pragma once

#include "engine/physics/Joint.h"

namespace tf {

/// A ball joint whose swing stays inside a cone and whose twist about the axis is limited
/// (a shoulder, a hip, the neck).
class ConeTwistJoint : public Joint {
  public:
    /// A cone of 45 degrees each way with a twist of 30 either way.
    ConeTwistJoint() = default;

    /// Second axis, local to this object, at right angles to `axis`: swing1 turns about it.
    const glm::vec3& swingAxis() const { return swingAxis_; }
    /// Turns the second axis, and fixes the frame afresh from the two poses.
    void SetSwingAxis(const glm::vec3& axis);
    /// Largest swing about swingAxis, degrees (0..180).
    float swing1Limit() const { return swing1_; }
    /// Largest swing about the third axis (axis × swingAxis), degrees (0..180).
    float swing2Limit() const { return swing2_; }
    /// Largest twist about `axis` either way, degrees (0..180).
    float twistLimit() const { return twist_; }
    /// Sets the three limits, degrees.
    void SetLimits(float swing1Degrees, float swing2Degrees, float twistDegrees);

  private:
    glm::vec3 swingAxis_{0.0f, 1.0f, 0.0f};
    float swing1_ = 45.0f;
    float swing2_ = 45.0f;
    float twist_ = 30.0f;
};

}  // namespace tf
