// Joints: the Bullet constraint of each, made when both its bodies are in the simulation.

#include <string>

#include "engine/log/Log.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/RigidBody.h"

namespace tf {

// Removes only the constraints; the joint records stay, and SyncJoints makes the constraints again
// when both ends are ready.
void PhysicsWorld::Impl::DropJointsOf(const BodyRecord* b) {
    for (auto& j : joints)
        if (j->constraint && (j->a == b || j->b == b)) DestroyConstraint(*j);
    jointsDirty = true;
}

// The constraint leaves the world before it is freed. Both bodies are woken, since one that was
// held up may now have to fall. j.b is null for a joint tied to the world.
void PhysicsWorld::Impl::DestroyConstraint(JointRecord& j) {
    if (!j.constraint) return;
    world.removeConstraint(j.constraint.get());
    j.constraint.reset();
    if (j.a) j.a->body->activate(true);
    if (j.b) j.b->body->activate(true);
    j.a = nullptr;
    j.b = nullptr;
}

// Brings each constraint in line with the bodies now in the simulation: it is destroyed when an
// end is missing or has another record, and created once the ends are ready.
void PhysicsWorld::Impl::SyncJoints() {
    for (auto& record : joints) {
        JointRecord& j = *record;
        Joint& joint = *j.component;
        RigidBody* own = joint.GetComponent<RigidBody>();
        // Warns once for each record, as this runs again with every sync.
        if (!own && !j.warned) {
            Log::Warning("The joint on '" + joint.gameObject().name() + "' needs a RigidBody on its object");
            j.warned = true;
        }
        BodyRecord* a = own ? own->record_ : nullptr;
        BodyRecord* b = nullptr;
        bool ready = a != nullptr;
        // Tells a joint tied to the world from one whose other body is gone or not yet added. The
        // handle alone is null in both of the first two cases, and the joint would then be pinned
        // to the world.
        if (joint.hasConnectedBody_) {
            RigidBody* other = joint.connectedBody_.get();
            b = other ? other->record_ : nullptr;
            ready = ready && b && b != a;
        }
        if (j.constraint && (!ready || j.a != a || j.b != b)) DestroyConstraint(j);
        if (!j.constraint && ready) CreateConstraint(j, a, b);
    }
}

// Records the joint's frame relative to each object at their present poses, which become its rest
// pose. The frames are relative to the objects and not to the centres of mass, so they outlast a
// rebuild of either body.
void PhysicsWorld::Impl::FixFrames(Joint& joint) {
    const Transform& ta = joint.transform();
    const glm::vec3 pivot = ta.TransformPoint(joint.anchor());
    btVector3 axis = ToBt(ta.rotation() * joint.axis());
    // An axis shorter than about 1e-6 cannot be normalised, so x is used instead.
    if (axis.length2() < 1e-12f) axis = btVector3(1.0f, 0.0f, 0.0f);
    axis.normalize();
    btVector3 x, y, z;
    if (const auto* cone = dynamic_cast<const ConeTwistJoint*>(&joint)) {
        // Bullet twists about x; swing span 1 is about z, span 2 about y.
        x = axis;
        z = ToBt(ta.rotation() * cone->swingAxis());
        // Takes out the part along the twist axis to get a right angle. With x = (1, 0, 0), a
        // swing axis of (1, 0, 2) becomes (0, 0, 2), then (0, 0, 1), and y = (0, 1, 0). If the two
        // are parallel nothing is left, and a perpendicular is picked.
        z -= x * x.dot(z);
        if (z.length2() < 1e-12f) btPlaneSpace1(x, y, z);
        z.normalize();
        y = z.cross(x);
    } else {
        // Bullet hinges about z.
        z = axis;
        btPlaneSpace1(z, x, y);
    }
    // The constructor takes rows, so the axes end up as columns.
    const btMatrix3x3 basis(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
    const btTransform frame(basis, ToBt(pivot));
    const btTransform inA = ObjectPose(ta).inverse() * frame;
    const RigidBody* other = joint.connectedBody_.get();
    // Without another body, the frame stays in world space.
    const btTransform inB = other ? ObjectPose(other->transform()).inverse() * frame : frame;
    joint.framePositionA_ = ToGlm(inA.getOrigin());
    joint.frameRotationA_ = ToGlm(inA.getRotation());
    joint.framePositionB_ = ToGlm(inB.getOrigin());
    joint.frameRotationB_ = ToGlm(inB.getRotation());
    joint.framesKnown_ = true;
}

void PhysicsWorld::Impl::CreateConstraint(JointRecord& j, BodyRecord* a, BodyRecord* b) {
    Joint& joint = *j.component;
    if (!joint.framesKnown_) FixFrames(joint);
    const btTransform frameA = Pose(joint.framePositionA_, joint.frameRotationA_);
    const btTransform frameB = Pose(joint.framePositionB_, joint.frameRotationB_);
    btRigidBody& bodyA = *a->body;
    btRigidBody& bodyB = b ? *b->body : btTypedConstraint::getFixedBody();
    // Bullet measures from the centre of mass, so comOffset is taken out: for a centre 1 above the
    // object's origin, an anchor at the origin becomes (0, -1, 0).
    const btTransform inA = a->comOffset.inverse() * frameA;
    const btTransform inB = b ? b->comOffset.inverse() * frameB : frameB;
    if (const auto* cone = dynamic_cast<const ConeTwistJoint*>(&joint)) {
        auto c = std::make_unique<btConeTwistConstraint>(bodyA, bodyB, inA, inB);
        c->setLimit(glm::radians(cone->swing1Limit()), glm::radians(cone->swing2Limit()),
                    glm::radians(cone->twistLimit()));
        j.constraint = std::move(c);
    } else {
        auto h = std::make_unique<btHingeConstraint>(bodyA, bodyB, inA, inB);
        const auto* hinge = dynamic_cast<const HingeJoint*>(&joint);
        if (hinge && hinge->useLimits())
            h->setLimit(glm::radians(hinge->lowerLimit()), glm::radians(hinge->upperLimit()));
        else
            h->setLimit(1.0f, -1.0f);  // lower above upper: free
        j.constraint = std::move(h);
    }
    // The true turns off collisions between the two joined bodies.
    world.addConstraint(j.constraint.get(), true);
    j.a = a;
    j.b = b;
    bodyA.activate(true);
    if (b) bodyB.activate(true);
}

// The frames are taken now, not when the constraint is made, so movement while waiting for a body
// does not shift the rest pose.
void PhysicsWorld::AddJoint(Joint& joint) {
    if (joint.record_) return;
    auto record = std::make_unique<JointRecord>();
    record->component = &joint;
    joint.record_ = record.get();
    impl_->joints.push_back(std::move(record));
    if (!joint.framesKnown_) impl_->FixFrames(joint);
    impl_->jointsDirty = true;
}

void PhysicsWorld::RemoveJoint(Joint& joint) {
    JointRecord* j = joint.record_;
    if (!j) return;
    impl_->DestroyConstraint(*j);
    joint.record_ = nullptr;
    EraseRecord(impl_->joints, j);
}

// The constraint is dropped and made again by SyncJoints, which picks up new limits. The frames
// are measured again only if framesKnown_ was cleared.
void PhysicsWorld::JointChanged(Joint& joint) {
    JointRecord* j = joint.record_;
    if (!j) return;
    if (!joint.framesKnown_) impl_->FixFrames(joint);
    impl_->DestroyConstraint(*j);
    impl_->jointsDirty = true;
}

// False while the joint still waits for one of its bodies.
bool PhysicsWorld::JointConnected(const Joint& joint) const {
    return joint.record_ && joint.record_->constraint;
}

}  // namespace tf
