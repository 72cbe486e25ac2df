/*
 * Keeps a box's edge lengths, reports changes through ShapeChanged and describes itself as a
 * Shape.
 */
#include "engine/physics/BoxCollider.h"

namespace tf {

BoxCollider::BoxCollider(const glm::vec3& size, const glm::vec3& center) : Collider(center), size_(size) {}

void BoxCollider::SetSize(const glm::vec3& size) {
    // An equal size returns early and causes no rebuild.
    if (size_ == size) return;
    size_ = size;
    ShapeChanged();
}

Collider::Shape BoxCollider::shape() const {
    Shape s;
    s.kind = Shape::Kind::Box;
    s.size = size_;
    return s;
}

}  // namespace tf
