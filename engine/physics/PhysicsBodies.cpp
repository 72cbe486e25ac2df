// Rigid bodies: their records, their shape and mass from their colliders, their motion, and what
// RigidBody asks of them.

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/physics/PhysicsWorldImpl.h"

namespace tf {

// Works out shape, centre of mass and inertia again from b.children. The joints go first, because
// CreateConstraint places their frames by comOffset, which changes here; jointsDirty at the end
// has them made again. The body stays out of the world while its shape is swapped. Its velocities
// are not touched, so a moving body keeps moving.
void PhysicsWorld::Impl::RebuildBody(BodyRecord& b) {
    DropJointsOf(&b);
    WakeNeighbours(b.body.get());
    world.removeRigidBody(b.body.get());

    const GameObject& object = b.component->gameObject();
    auto compound = std::make_unique<btCompoundShape>();
    btCollisionShape* shape = compound.get();
    const float mass = b.component->mass();
    b.single = nullptr;
    if (b.children.size() == 1) {
        // One collider: its own shape, with the body frame on it (cheaper and steadier than
        // a compound of one).
        ColliderRecord& c = *b.children.front();
        // The body frame lies on the collider, so comOffset is simply the collider's pose in the
        // object. Everywhere, body pose = object pose * comOffset.
        b.comOffset = ColliderInObject(*c.component, object);
        c.shape->calculateLocalInertia(mass, b.localInertia);
        b.single = &c;
        shape = c.shape.get();
    } else if (!b.children.empty()) {
        std::vector<btTransform> locals;
        float totalVolume = 0.0f;
        for (ColliderRecord* c : b.children) {
            locals.push_back(ColliderInObject(*c->component, object));
            compound->addChildShape(locals.back(), c->shape.get());
            totalVolume += c->volume;
        }
        // The body frame sits at the centre of mass on the principal axes of the colliders,
        // each weighed by its volume.
        std::vector<btScalar> masses;
        // Volumes 1 and 2 in a body of mass 6 get masses 2 and 4. When the volumes add up to zero
        // the mass is shared equally, which avoids dividing by zero.
        for (ColliderRecord* c : b.children)
            masses.push_back(totalVolume > 0.0f ? mass * c->volume / totalVolume : mass / b.children.size());
        btTransform principal;
        btVector3 inertia;
        // Bullet keeps only a diagonal inertia for a body, so the body frame has to be turned onto
        // the principal axes as well as moved to the centre of mass.
        compound->calculatePrincipalAxisTransform(masses.data(), principal, inertia);
        // Undoes the shift of the body frame for each child: principal * (principal^-1 * local)
        // gives local again, so the colliders stay where they were on the object. The bounds are
        // left alone here and worked out once after the loop.
        for (int i = 0; i < compound->getNumChildShapes(); ++i)
            compound->updateChildTransform(i, principal.inverse() * locals[i], false);
        compound->recalculateLocalAabb();
        b.comOffset = principal;
        b.localInertia = inertia;
    } else {
        // Without colliders there is nothing to measure, so the inertia is nominal: mass 10 gives
        // 1 about each axis.
        b.comOffset = btTransform::getIdentity();
        b.localInertia = btVector3(1.0f, 1.0f, 1.0f) * (0.1f * mass);
    }
    // Bullet reads a zero inertia as "cannot turn about this axis", so each axis gets at least a
    // tiny share: mass 10 gives 0.0001.
    const btScalar least = mass * 1e-5f;
    b.localInertia.setMax(btVector3(least, least, least));
    // The body takes the new shape before the assignment below frees the old compound, which it
    // may still be using. With a single collider the new compound is empty but is kept all the
    // same, as Detach falls back on it.
    b.body->setCollisionShape(shape);
    b.compound = std::move(compound);
    // Needs the new shape and localInertia in place, since it reads both.
    ConfigureMotion(b);

    const Transform& t = b.component->transform();
    const btTransform pose = ObjectPose(t) * b.comOffset;
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);
    b.lastPosition = t.position();
    b.lastRotation = t.rotation();

    // Added only now, because Bullet looks at the flags and the shape's bounds when a body enters
    // the world.
    world.addRigidBody(b.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    b.body->activate(true);
    b.shapeDirty = false;
    jointsDirty = true;
}

// Makes the body kinematic or dynamic and sizes its sweep. Its callers take the body out of the
// world first, or have not yet added it. b.kinematic is set before ApplySettings, which depends on
// it.
void PhysicsWorld::Impl::ConfigureMotion(BodyRecord& b) {
    btRigidBody& body = *b.body;
    b.kinematic = b.component->isKinematic();
    // Both bits are cleared first, so a body that turns dynamic keeps nothing of its former state.
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (b.kinematic) {
        // Zero mass means an infinite one to Bullet: contacts and joints cannot push the body.
        body.setMassProps(0.0f, btVector3(0.0f, 0.0f, 0.0f));
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    } else {
        body.setMassProps(b.component->mass(), b.localInertia);
    }
    // After setMassProps, which marks a massless body static.
    body.setCollisionFlags(flags);
    // setMassProps changes only the local inertia; the world-space tensor the solver uses is
    // derived from it and the orientation.
    body.updateInertiaTensor();
    // Small fast parts (ragdoll bones) sweep a sphere so they do not pass through tiles.
    if (!b.children.empty() && !b.kinematic) {
        btVector3 lo, hi;
        // The bounds at the identity pose give half extents in the body's own frame. Half extents
        // of 0.1, 0.3 and 0.1 sweep once a step moves the body more than 0.1, with a sphere of
        // radius 0.08 that stays inside the shape.
        body.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 half = (hi - lo) * 0.5f;
        const float radius = std::min({half.x(), half.y(), half.z()});
        body.setCcdMotionThreshold(radius);
        body.setCcdSweptSphereRadius(radius * 0.8f);
    } else {
        // A threshold of zero turns the sweep off.
        body.setCcdMotionThreshold(0.0f);
    }
    ApplySettings(b);
}

void PhysicsWorld::Impl::ApplySettings(BodyRecord& b) {
    btRigidBody& body = *b.body;
    const RigidBody& rb = *b.component;
    // Bullet scales velocity by (1 - damping)^dt, so this damping yields exp(-drag * dt) at any
    // step length. Drag 0 gives damping 0; drag 1 gives about 0.63, leaving about 37% of the speed
    // after one second.
    body.setDamping(1.0f - std::exp(-rb.drag()), 1.0f - std::exp(-rb.angularDrag()));
    body.setFriction(rb.friction());
    // The flag matters as well as the value: Bullet hands the world's gravity to bodies without it
    // when they are added, which would undo a zero set here.
    if (rb.useGravity() && !b.kinematic) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(world.getGravity());
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0.0f, 0.0f, 0.0f));
    }
    // A zero factor stops torques and contacts from adding spin but leaves the spin already there,
    // so that is cleared too.
    if (rb.freezeRotation()) {
        body.setAngularFactor(0.0f);
        body.setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
    } else {
        body.setAngularFactor(1.0f);
    }
}

// Leaving the world drops the body's broadphase pairs and cached contacts; coming back finds them
// afresh, so pair filtering is run on them again. Shape, mass and joints stay as they are.
void PhysicsWorld::Impl::ReAddBody(BodyRecord& b) {
    WakeNeighbours(b.body.get());
    world.removeRigidBody(b.body.get());
    world.addRigidBody(b.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    b.body->activate(true);
}

// Enters the body with an empty compound and a nominal inertia. Its colliders join later through
// SyncColliders, which can see the body once rb.record_ is set. A second call does nothing.
void PhysicsWorld::AddBody(RigidBody& rb) {
    if (rb.record_) return;
    Impl& m = *impl_;
    // On the heap, so the pointers kept in the proxy and in rb.record_ stay good when the list of
    // bodies grows.
    auto record = std::make_unique<BodyRecord>();
    BodyRecord& b = *record;
    b.component = &rb;
    b.id = m.nextId++;
    b.compound = std::make_unique<btCompoundShape>();
    b.localInertia = btVector3(1.0f, 1.0f, 1.0f) * (0.1f * rb.mass());
    // There is no motion state, so Bullet neither fetches nor reports poses; the code sets them
    // itself.
    btRigidBody::btRigidBodyConstructionInfo info(rb.isKinematic() ? 0.0f : rb.mass(), nullptr,
                                                  b.compound.get(), b.localInertia);
    info.m_friction = kFriction;
    info.m_restitution = 0.0f;
    b.body = std::make_unique<btRigidBody>(info);
    b.proxy.body = &b;
    b.proxy.layer = rb.gameObject().layer();
    b.body->setUserPointer(&b.proxy);
    m.ConfigureMotion(b);
    const Transform& t = rb.transform();
    const btTransform pose = ObjectPose(t);
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);
    b.lastPosition = t.position();
    b.lastRotation = t.rotation();
    m.world.addRigidBody(b.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    rb.record_ = &b;
    m.bodies.push_back(std::move(record));

    // Hands over the velocities asked for before the body existed. A kinematic body drops them,
    // and they are cleared below either way so they cannot turn up at a later add.
    if (!b.kinematic) {
        b.body->setLinearVelocity(ToBt(rb.pendingVelocity_));
        if (!rb.freezeRotation()) b.body->setAngularVelocity(ToBt(rb.pendingAngularVelocity_));
    }
    rb.pendingVelocity_ = glm::vec3(0.0f);
    rb.pendingAngularVelocity_ = glm::vec3(0.0f);
    // The queue is emptied before it is replayed. BodyAddForce reads rb.record_, so this has to
    // follow its assignment.
    std::vector<RigidBody::Push> pushes;
    pushes.swap(rb.pendingPushes_);
    for (const RigidBody::Push& p : pushes)
        BodyAddForce(rb, p.amount, p.mode, p.torque);
    m.structureDirty = true;
    m.jointsDirty = true;
}

// Frees whatever points at the body before its record goes: constraints first, then carried
// triggers, then child colliders.
void PhysicsWorld::RemoveBody(RigidBody& rb) {
    BodyRecord* b = rb.record_;
    if (!b) return;
    Impl& m = *impl_;
    m.DropJointsOf(b);
    // Loops over a copy, because Detach erases from b->triggers.
    for (ColliderRecord* c : std::vector<ColliderRecord*>(b->triggers))
        m.Detach(*c);
    // The compound goes away with the record, so children need only be unlinked. Those whose place
    // is now wrong are attached anew by SyncColliders.
    for (ColliderRecord* c : b->children) {
        c->place = Place::None;
        c->body = nullptr;
    }
    m.WakeNeighbours(b->body.get());
    m.world.removeRigidBody(b->body.get());
    rb.record_ = nullptr;
    rb.pendingVelocity_ = glm::vec3(0.0f);
    rb.pendingAngularVelocity_ = glm::vec3(0.0f);
    rb.pendingPushes_.clear();
    EraseRecord(m.bodies, b);
    m.structureDirty = true;
}

// Inertia depends on mass too, so the change waits for a rebuild instead of being set on the body
// here.
void PhysicsWorld::BodyMassChanged(RigidBody& rb) {
    if (!rb.record_) return;
    rb.record_->shapeDirty = true;
    impl_->structureDirty = true;
}

// Shape and comOffset do not depend on the kinematic state, so no rebuild is needed and the joints
// stay. The body starts from rest at its object's pose.
void PhysicsWorld::BodyKinematicChanged(RigidBody& rb) {
    BodyRecord* b = rb.record_;
    if (!b) return;
    Impl& m = *impl_;
    m.WakeNeighbours(b->body.get());
    m.world.removeRigidBody(b->body.get());
    m.ConfigureMotion(*b);
    b->body->setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
    b->body->setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
    const Transform& t = rb.transform();
    const btTransform pose = ObjectPose(t) * b->comOffset;
    b->body->setWorldTransform(pose);
    b->body->setInterpolationWorldTransform(pose);
    b->lastPosition = t.position();
    b->lastRotation = t.rotation();
    m.world.addRigidBody(b->body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    b->body->activate(true);
}

// The body is woken because new gravity or drag would have no effect on a sleeping one.
void PhysicsWorld::BodySettingsChanged(RigidBody& rb) {
    if (!rb.record_) return;
    impl_->ApplySettings(*rb.record_);
    rb.record_->body->activate(true);
}

// rb must have a record, as in the body calls below, which do not check for one. The linear
// velocity is that of the centre of mass, not of the object's origin.
glm::vec3 PhysicsWorld::BodyVelocity(const RigidBody& rb, bool angular) const {
    const btRigidBody& body = *rb.record_->body;
    return ToGlm(angular ? body.getAngularVelocity() : body.getLinearVelocity());
}

void PhysicsWorld::SetBodyVelocity(RigidBody& rb, const glm::vec3& velocity, bool angular) {
    BodyRecord& b = *rb.record_;
    if (b.kinematic) return;
    if (angular) {
        if (rb.freezeRotation()) return;
        b.body->setAngularVelocity(ToBt(velocity));
    } else {
        b.body->setLinearVelocity(ToBt(velocity));
    }
    // Setting zero does not wake a body, so stopping a sleeping one lets it sleep on.
    if (velocity != glm::vec3(0.0f)) b.body->activate(true);
}

// Jumps the body to its object's transform and keeps its velocity. Setting the interpolation pose
// too keeps Bullet from reading the jump of a kinematic body as speed.
void PhysicsWorld::BodyPlaced(RigidBody& rb) {
    BodyRecord& b = *rb.record_;
    const Transform& t = rb.transform();
    const btTransform pose = ObjectPose(t) * b.comOffset;
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);
    b.lastPosition = t.position();
    b.lastRotation = t.rotation();
    b.body->activate(true);
}

// Only notes the target. A null argument leaves that half as it was, and a later call replaces an
// earlier target.
void PhysicsWorld::BodyMove(RigidBody& rb, const glm::vec3* position, const glm::quat* rotation) {
    BodyRecord& b = *rb.record_;
    if (position) {
        b.hasMovePosition = true;
        b.movePosition = *position;
    }
    if (rotation) {
        b.hasMoveRotation = true;
        b.moveRotation = glm::normalize(*rotation);
    }
}

// Force and Acceleration add to the total Bullet applies over the step; Impulse and VelocityChange
// alter the velocity at once. Kinematic bodies and zero amounts are ignored, without waking the
// body.
void PhysicsWorld::BodyAddForce(RigidBody& rb, const glm::vec3& amount, ForceMode mode, bool torque) {
    BodyRecord& b = *rb.record_;
    if (b.kinematic || amount == glm::vec3(0.0f)) return;
    btRigidBody& body = *b.body;
    const btVector3 v = ToBt(amount);
    body.activate(true);
    if (!torque) {
        switch (mode) {
            case ForceMode::Force:
                body.applyCentralForce(v);
                break;
            case ForceMode::Acceleration:
                // Mass cancels out again in the solver: an acceleration of 2 on mass 5 is a force
                // of 10.
                body.applyCentralForce(v * rb.mass());
                break;
            case ForceMode::Impulse:
                body.applyCentralImpulse(v);
                break;
            case ForceMode::VelocityChange:
                body.setLinearVelocity(body.getLinearVelocity() + v);
                break;
        }
        return;
    }
    if (rb.freezeRotation()) return;
    // setWorldTransform does not refresh the world-space inertia, so after a new pose the torque
    // modes below would use the old orientation.
    body.updateInertiaTensor();
    switch (mode) {
        case ForceMode::Force:
            body.applyTorque(v);
            break;
        case ForceMode::Acceleration:
            // Torque is inertia times angular acceleration, and Bullet stores the inverse inertia:
            // with inertia 2 about the axis, an acceleration of 3 needs a torque of 6.
            body.applyTorque(body.getInvInertiaTensorWorld().inverse() * v);
            break;
        case ForceMode::Impulse:
            body.applyTorqueImpulse(v);
            break;
        case ForceMode::VelocityChange:
            body.setAngularVelocity(body.getAngularVelocity() + v);
            break;
    }
}

// A body that merely wants to sleep still counts as awake.
bool PhysicsWorld::BodySleeping(const RigidBody& rb) const {
    return rb.record_->body->getActivationState() == ISLAND_SLEEPING;
}

// The true forces it, as Bullet otherwise leaves kinematic bodies unwoken.
void PhysicsWorld::BodyWake(RigidBody& rb) {
    rb.record_->body->activate(true);
}

}  // namespace tf
