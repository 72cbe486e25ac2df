#pragma once

#include "engine/physics/Joint.h"

namespace tf {

/// Lets the two bodies turn about one axis only (an elbow or a knee).
class HingeJoint : public Joint {
  public:
    /// A free hinge about `axis`.
    HingeJoint() = default;

    /// Whether the angle about the axis is limited to lowerLimit..upperLimit.
    bool useLimits() const { return useLimits_; }
    /// Turns the limits on or off.
    void SetUseLimits(bool use);
    /// Lower angle limit about the axis, degrees (-180..180), counted from the pose at connection.
    float lowerLimit() const { return lowerLimit_; }
    /// Upper angle limit about the axis, degrees (-180..180), counted from the pose at connection.
    float upperLimit() const { return upperLimit_; }
    /// Sets both limits (lower <= upper) and turns limits on.
    void SetLimits(float lowerDegrees, float upperDegrees);

  private:
    bool useLimits_ = false;
    float lowerLimit_ = -90.0f;
    float upperLimit_ = 90.0f;
};

}  // namespace tf
