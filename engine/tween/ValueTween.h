#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <utility>

#include "engine/tween/Tween.h"

namespace tf {

/// Interpolation of the value types a tween can animate; `k` may leave 0..1 (overshooting eases).
inline float TweenLerp(float a, float b, float k) {
    return a + (b - a) * k;
}
inline glm::vec2 TweenLerp(const glm::vec2& a, const glm::vec2& b, float k) {
    return a + (b - a) * k;
}
inline glm::vec3 TweenLerp(const glm::vec3& a, const glm::vec3& b, float k) {
    return a + (b - a) * k;
}
inline glm::vec4 TweenLerp(const glm::vec4& a, const glm::vec4& b, float k) {
    return a + (b - a) * k;
}
/// Rotations take the shorter arc (spherical interpolation).
inline glm::quat TweenLerp(const glm::quat& a, const glm::quat& b, float k) {
    return glm::normalize(glm::slerp(a, b, k));
}

/// A tween of one value of type T read through `getter` and written through `setter`
/// (float, glm::vec2, glm::vec3, glm::vec4 or glm::quat). Made by `TweenManager::To`.
template <class T>
class ValueTween : public Tween {
  public:
    ValueTween(std::function<T()> getter, std::function<void(const T&)> setter, T endValue)
        : getter_(std::move(getter)),
          setter_(std::move(setter)),
          start_(endValue),
          end_(std::move(endValue)) {}

    /// Value read when the tween began.
    const T& startValue() const { return start_; }
    /// Value at the end of a forward loop.
    const T& endValue() const { return end_; }

  protected:
    void Startup() override {
        if (getter_) start_ = getter_();
    }
    void Apply(float k) override {
        if (setter_) setter_(TweenLerp(start_, end_, k));
    }

  private:
    std::function<T()> getter_;
    std::function<void(const T&)> setter_;
    T start_;
    T end_;
};

}  // namespace tf
