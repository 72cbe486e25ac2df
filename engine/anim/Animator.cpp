/*
 * Looks up pose parameters without creating them, and moves the play clock on before the pose
 * callback reads it.
 */
#include "engine/anim/Animator.h"

#include <cmath>

#include "engine/scene/Scene.h"

namespace tf {

float Animator::GetFloat(const std::string& name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

bool Animator::GetBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

float Animator::phase() const {
    const double cycles = normalizedTime();
    // The whole cycles are subtracted in double, before narrowing, to keep precision in long runs:
    // 2.75 cycles give 0.75.
    return static_cast<float>(cycles - std::floor(cycles));
}

void Animator::LateUpdate() {
    time_ += static_cast<double>(scene().clock().deltaTime()) * speed_;
    if (onPose) onPose(*this);
}

}  // namespace tf
