#pragma once

#include "engine/physics/Collider.h"

namespace tf {

/// A capsule collider: a cylinder with a half sphere on each end, along one local axis.
class CapsuleCollider : public Collider {
  public:
    /// A capsule of `radius` and total `height` (metres) along axis `direction`, centred on `center`.
    explicit CapsuleCollider(float radius = 0.5f, float height = 2.0f, int direction = 1,
                             const glm::vec3& center = glm::vec3(0.0f));

    /// Radius, metres before the object's scale (> 0).
    float radius() const { return radius_; }
    /// Sets the radius, metres; the world rebuilds the shape before its next step.
    void SetRadius(float radius);
    /// Total length including both caps, metres before the object's scale; below 2 × radius the
    /// capsule is a sphere.
    float height() const { return height_; }
    /// Sets the total length, metres; the world rebuilds the shape before its next step.
    void SetHeight(float height);
    /// Axis of the capsule: 0 = x, 1 = y, 2 = z.
    int direction() const { return direction_; }
    /// Sets the axis (0, 1 or 2); the world rebuilds the shape before its next step.
    void SetDirection(int direction);

    /// A capsule of `radius` and `height` along `direction`.
    Shape shape() const override;

  private:
    float radius_;
    float height_;
    int direction_;
};

}  // namespace tf
