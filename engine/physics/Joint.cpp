/*
 * Ties a joint to its scene's PhysicsWorld between enabling and disabling, and passes each changed
 * setting on through SettingsChanged.
 */
#include "engine/physics/Joint.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Scene.h"

namespace tf {

Joint::~Joint() {
    if (world_) world_->RemoveJoint(*this);
}

RigidBody* Joint::connectedBody() const {
    return connectedBody_.get();
}

void Joint::SetConnectedBody(RigidBody* body) {
    connectedBody_ = Handle<RigidBody>(body);
    // Records whether a body was asked for separately from the handle. With no equality check
    // above, setting the same body again also fixes the frame afresh.
    hasConnectedBody_ = body != nullptr;
    SettingsChanged(true);
}

void Joint::SetAnchor(const glm::vec3& anchor) {
    if (anchor_ == anchor) return;
    anchor_ = anchor;
    SettingsChanged(true);
}

void Joint::SetAxis(const glm::vec3& axis) {
    if (axis_ == axis) return;
    axis_ = axis;
    SettingsChanged(true);
}

bool Joint::isConnected() const {
    return world_ && world_->JointConnected(*this);
}

void Joint::OnEnable() {
    world_ = &scene().System<PhysicsWorld>();
    world_->AddJoint(*this);
}

void Joint::OnDisable() {
    if (world_) world_->RemoveJoint(*this);
}

void Joint::SettingsChanged(bool framesChanged) {
    // Cleared before the world is told, so JointChanged already sees the frame as unknown.
    if (framesChanged) framesKnown_ = false;
    if (world_) world_->JointChanged(*this);
}

}  // namespace tf
