// The Bullet shape of each kind of collider, at its object's scale.

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsWorldImpl.h"

namespace tf {
namespace physics_detail {
namespace {

constexpr float kMinExtent = 0.005f;  // metres; smaller shapes are not simulated well
// Bullet rounds a box's edges by its collision margin; this thin a margin keeps them sharp, so what
// rests on a box is held right up to its edge and not a few centimetres short of it.
constexpr float kBoxMargin = 0.002f;  // metres

std::unique_ptr<btCollisionShape> BoxShape(const Collider::Shape& s, const glm::vec3& scale, float& volume) {
    const glm::vec3 half = glm::max(glm::abs(s.size) * scale * 0.5f, glm::vec3(kMinExtent));
    auto box = std::make_unique<btBoxShape>(ToBt(half));
    box->setMargin(std::min(kBoxMargin, 0.2f * std::min({half.x, half.y, half.z})));
    volume = 8.0f * half.x * half.y * half.z;
    return box;
}

std::unique_ptr<btCollisionShape> SphereShape(const Collider::Shape& s, const glm::vec3& scale,
                                              float& volume) {
    const float r = std::max(std::abs(s.radius) * std::max({scale.x, scale.y, scale.z}), kMinExtent);
    volume = 4.18879f * r * r * r;
    return std::make_unique<btSphereShape>(r);
}

std::unique_ptr<btCollisionShape> CapsuleShape(const Collider::Shape& s, const glm::vec3& scale,
                                               float& volume) {
    const int axis = std::clamp(s.direction, 0, 2);
    const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    const float r = std::max(std::abs(s.radius) * across, kMinExtent);
    const float cylinder = std::max(std::abs(s.height) * scale[axis] - 2.0f * r, 0.0f);
    volume = 3.14159265f * r * r * cylinder + 4.18879f * r * r * r;
    if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
    if (axis == 1) return std::make_unique<btCapsuleShape>(r, cylinder);
    return std::make_unique<btCapsuleShapeZ>(r, cylinder);
}

}  // namespace

std::unique_ptr<btCollisionShape> MakeShape(const Collider& collider, float& volume) {
    const Collider::Shape s = collider.shape();
    const glm::vec3 scale = glm::abs(collider.transform().lossyScale());
    switch (s.kind) {
        case Collider::Shape::Kind::Box:
            return BoxShape(s, scale, volume);
        case Collider::Shape::Kind::Sphere:
            return SphereShape(s, scale, volume);
        case Collider::Shape::Kind::Capsule:
            return CapsuleShape(s, scale, volume);
    }
    return BoxShape(s, scale, volume);
}

}  // namespace physics_detail

void PhysicsWorld::Impl::BuildShape(ColliderRecord& c) {
    c.shape = MakeShape(*c.component, c.volume);
    c.shape->setUserPointer(&c);
}

}  // namespace tf
