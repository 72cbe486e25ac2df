/*
 * Stores the swing axis and limits of a cone twist, telling the base whether a change moves the
 * joint frame.
 */
#include "engine/physics/ConeTwistJoint.h"

#include <algorithm>

namespace tf {

void ConeTwistJoint::SetSwingAxis(const glm::vec3& axis) {
    if (swingAxis_ == axis) return;
    swingAxis_ = axis;
    SettingsChanged(true);
}

void ConeTwistJoint::SetLimits(float swing1Degrees, float swing2Degrees, float twistDegrees) {
    swing1_ = std::clamp(swing1Degrees, 0.0f, 180.0f);
    swing2_ = std::clamp(swing2Degrees, 0.0f, 180.0f);
    twist_ = std::clamp(twistDegrees, 0.0f, 180.0f);
    // False keeps the frame, so the limits still count from the same pose.
    SettingsChanged(false);
}

}  // namespace tf
