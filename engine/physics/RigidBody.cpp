/*
 * Routes motion calls by whether the body is in the simulation: with record_ set they go straight
 * to the PhysicsWorld, and with it null they are kept in the pending fields or written to the
 * transform. Settings such as mass and drag are stored here either way, before the world is
 * notified, because the notice carries only the body and not the new value.
 */
#include "engine/physics/RigidBody.h"

#include <algorithm>
#include <string>

#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"

namespace tf {

RigidBody::~RigidBody() {
    if (world_) world_->RemoveBody(*this);
}

void RigidBody::OnEnable() {
    // world_ is set before AddBody, so the world is handed a body that already points to it.
    // OnDisable leaves the pointer in place, so the destructor may call RemoveBody for a body
    // already taken out.
    world_ = &scene().System<PhysicsWorld>();
    world_->AddBody(*this);
}

void RigidBody::OnDisable() {
    if (world_) world_->RemoveBody(*this);
}

void RigidBody::SetMass(float kilograms) {
    // The negated test also refuses NaN, which `kilograms <= 0` would let through.
    if (!(kilograms > 0.0f)) {
        Log::Error("SetMass: the mass of '" + gameObject().name() + "' must be above 0, got " +
                   std::to_string(kilograms));
        return;
    }
    if (mass_ == kilograms) return;
    mass_ = kilograms;
    if (world_) world_->BodyMassChanged(*this);
}

void RigidBody::SetKinematic(bool kinematic) {
    if (isKinematic_ == kinematic) return;
    isKinematic_ = kinematic;
    if (world_) world_->BodyKinematicChanged(*this);
}

void RigidBody::SetUseGravity(bool use) {
    if (useGravity_ == use) return;
    useGravity_ = use;
    if (world_) world_->BodySettingsChanged(*this);
}

void RigidBody::SetDrag(float perSecond) {
    // A negative value such as -0.5 becomes 0. So does NaN, because std::max returns its first
    // argument when the comparison is false.
    drag_ = std::max(0.0f, perSecond);
    if (world_) world_->BodySettingsChanged(*this);
}

void RigidBody::SetAngularDrag(float perSecond) {
    angularDrag_ = std::max(0.0f, perSecond);
    if (world_) world_->BodySettingsChanged(*this);
}

void RigidBody::SetFriction(float friction) {
    friction_ = std::max(0.0f, friction);
    if (world_) world_->BodySettingsChanged(*this);
}

void RigidBody::SetFreezeRotation(bool freeze) {
    if (freezeRotation_ == freeze) return;
    freezeRotation_ = freeze;
    // Clears the spin saved for joining; unfreezing later doesn't bring it back.
    if (freeze) pendingAngularVelocity_ = glm::vec3(0.0f);
    if (world_) world_->BodySettingsChanged(*this);
}

glm::vec3 RigidBody::velocity() const {
    return record_ ? world_->BodyVelocity(*this, false) : pendingVelocity_;
}

void RigidBody::SetVelocity(const glm::vec3& metresPerSecond) {
    if (record_)
        world_->SetBodyVelocity(*this, metresPerSecond, false);
    else if (!isKinematic_)
        pendingVelocity_ = metresPerSecond;
}

glm::vec3 RigidBody::angularVelocity() const {
    return record_ ? world_->BodyVelocity(*this, true) : pendingAngularVelocity_;
}

void RigidBody::SetAngularVelocity(const glm::vec3& radiansPerSecond) {
    if (record_)
        world_->SetBodyVelocity(*this, radiansPerSecond, true);
    else if (!isKinematic_ && !freezeRotation_)
        pendingAngularVelocity_ = radiansPerSecond;
}

glm::vec3 RigidBody::position() const {
    return transform().position();
}

void RigidBody::SetPosition(const glm::vec3& position) {
    // The transform goes first: BodyPlaced is handed no pose, so the new one must already be in
    // place.
    transform().SetPosition(position);
    if (record_) world_->BodyPlaced(*this);
}

glm::quat RigidBody::rotation() const {
    return transform().rotation();
}

void RigidBody::SetRotation(const glm::quat& rotation) {
    transform().SetRotation(rotation);
    if (record_) world_->BodyPlaced(*this);
}

void RigidBody::MovePosition(const glm::vec3& position) {
    // Null marks the half of the pose that isn't being moved.
    if (record_)
        world_->BodyMove(*this, &position, nullptr);
    else
        transform().SetPosition(position);
}

void RigidBody::MoveRotation(const glm::quat& rotation) {
    if (record_)
        world_->BodyMove(*this, nullptr, &rotation);
    else
        transform().SetRotation(rotation);
}

// Pushes made before joining are queued singly with their mode, since newtons and metres per
// second can't be summed.
void RigidBody::AddForce(const glm::vec3& force, ForceMode mode) {
    if (isKinematic_) return;
    if (record_)
        world_->BodyAddForce(*this, force, mode, false);
    else
        pendingPushes_.push_back({force, mode, false});
}

void RigidBody::AddTorque(const glm::vec3& torque, ForceMode mode) {
    if (isKinematic_ || freezeRotation_) return;
    if (record_)
        world_->BodyAddForce(*this, torque, mode, true);
    else
        pendingPushes_.push_back({torque, mode, true});
}

bool RigidBody::IsSleeping() const {
    return record_ && world_->BodySleeping(*this);
}

void RigidBody::WakeUp() {
    if (record_) world_->BodyWake(*this);
}

}  // namespace tf
