/*
 * Describes a sphere to the physics by its radius alone, and reports a change only when the radius
 * really differs.
 */
#include "engine/physics/SphereCollider.h"

namespace tf {

SphereCollider::SphereCollider(float radius, const glm::vec3& center) : Collider(center), radius_(radius) {}

void SphereCollider::SetRadius(float radius) {
    if (radius_ == radius) return;
    radius_ = radius;
    ShapeChanged();
}

Collider::Shape SphereCollider::shape() const {
    Shape s;
    s.kind = Shape::Kind::Sphere;
    s.radius = radius_;
    return s;
}

}  // namespace tf
