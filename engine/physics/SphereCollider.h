#pragma once

#include "engine/physics/Collider.h"

namespace tf {

/// A sphere collider.
class SphereCollider : public Collider {
  public:
    /// A sphere of `radius` centred on `center`, local units.
    explicit SphereCollider(float radius = 0.5f, const glm::vec3& center = glm::vec3(0.0f));

    /// Radius, local units (> 0); scaled by the largest axis of the object's scale.
    float radius() const { return radius_; }
    void SetRadius(float radius);

    Shape shape() const override;

  private:
    float radius_;
};

}  // namespace tf
