#pragma once

#include "engine/physics/Collider.h"

namespace tf {

/// A sphere collider.
class SphereCollider : public Collider {
  public:
    /// A sphere of `radius` centred on `center`, metres in the object's local space.
    explicit SphereCollider(float radius = 0.5f, const glm::vec3& center = glm::vec3(0.0f));

    /// Radius, metres before the object's scale (> 0); scaled by the largest axis of that scale.
    float radius() const { return radius_; }
    /// Sets the radius, metres; the world rebuilds the shape before its next step.
    void SetRadius(float radius);

    /// A sphere of `radius`.
    Shape shape() const override;

  private:
    float radius_;
};

}  // namespace tf
