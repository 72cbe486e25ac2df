/*
 * Keeps a capsule's radius, height and axis; each setter stores a new value and then calls
 * ShapeChanged, and shape() packs the three into a Shape.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>

namespace tf {

CapsuleCollider::CapsuleCollider(float radius, float height, int direction, const glm::vec3& center)
    : Collider(center), radius_(radius), height_(height), direction_(std::clamp(direction, 0, 2)) {}

void CapsuleCollider::SetRadius(float radius) {
    if (radius_ == radius) return;
    radius_ = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    if (height_ == height) return;
    height_ = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int direction) {
    // Clamped before the comparison, so passing 5 to a capsule already on axis 2 counts as no
    // change.
    direction = std::clamp(direction, 0, 2);
    if (direction_ == direction) return;
    direction_ = direction;
    ShapeChanged();
}

Collider::Shape CapsuleCollider::shape() const {
    Shape s;
    s.kind = Shape::Kind::Capsule;
    s.radius = radius_;
    s.height = height_;
    s.direction = direction_;
    return s;
}

}  // namespace tf
