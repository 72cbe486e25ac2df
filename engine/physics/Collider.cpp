/*
 * Ties a collider to its scene's PhysicsWorld: enabling it looks up the world and joins, disabling
 * or destroying it leaves, and setters report real changes.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Scene.h"

namespace tf {

Collider::~Collider() {
    if (world_) world_->RemoveCollider(*this);
}

void Collider::SetTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    ShapeChanged();
}

void Collider::SetCenter(const glm::vec3& center) {
    if (center_ == center) return;
    center_ = center;
    ShapeChanged();
}

RigidBody* Collider::attachedRigidbody() const {
    return GetComponentInParent<RigidBody>(true);
}

void Collider::OnEnable() {
    world_ = &scene().System<PhysicsWorld>();
    world_->AddCollider(*this);
}

void Collider::OnDisable() {
    if (world_) world_->RemoveCollider(*this);
}

void Collider::ShapeChanged() {
    // Before the first OnEnable there is no world to tell, so setters just store their values.
    if (world_) world_->ColliderChanged(*this);
}

}  // namespace tf
