/*
 * Stores a hinge's angle limits and reports changes without disturbing the joint frame.
 */
#include "engine/physics/HingeJoint.h"

#include <algorithm>

namespace tf {

void HingeJoint::SetUseLimits(bool use) {
    if (useLimits_ == use) return;
    useLimits_ = use;
    SettingsChanged(false);
}

void HingeJoint::SetLimits(float lowerDegrees, float upperDegrees) {
    // Either order works: SetLimits(200, -30) gives -30 to 180.
    lowerLimit_ = std::clamp(std::min(lowerDegrees, upperDegrees), -180.0f, 180.0f);
    upperLimit_ = std::clamp(std::max(lowerDegrees, upperDegrees), -180.0f, 180.0f);
    useLimits_ = true;
    SettingsChanged(false);
}

}  // namespace tf
