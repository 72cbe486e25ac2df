// Either side of Bullet's step: the scene's moves brought into the simulation, and the
// simulated poses written back.

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/physics/PhysicsWorldImpl.h"

namespace tf {

namespace {

int Depth(const Transform& t) {
    int depth = 0;
    for (const Transform* p = t.parent(); p; p = p->parent())
        ++depth;
    return depth;
}

}  // namespace

void PhysicsWorld::Impl::Prepare() {
    for (auto& record : bodies) {
        BodyRecord& b = *record;
        Transform& t = b.component->transform();
        btRigidBody& body = *b.body;
        if (b.kinematic) {
            if (b.hasMovePosition) t.SetPosition(b.movePosition);
            if (b.hasMoveRotation) t.SetRotation(b.moveRotation);
            if (b.children.empty() && b.triggers.empty()) {
                // Nothing of it can touch anything (a standing character's limp limbs): Bullet
                // keeps the pose it had, and takes the object's again once a collider returns.
                b.hasMovePosition = false;
                b.hasMoveRotation = false;
                continue;
            }
            const glm::vec3 p = t.position();
            const glm::quat q = t.rotation();
            if (p != b.lastPosition || q != b.lastRotation) {
                // A resting tile that starts to move wakes what sleeps on it.
                if (!body.isActive()) WakeNeighbours(&body);
                // The interpolation pose keeps the last one, so Bullet gives the body the
                // velocity of this move and bodies on it are carried along.
                body.setWorldTransform(Pose(p, q) * b.comOffset);
                body.activate(true);
                b.lastPosition = p;
                b.lastRotation = q;
            }
        } else {
            const glm::vec3 p = t.position();
            const glm::quat q = t.rotation();
            if (p != b.lastPosition || q != b.lastRotation || b.hasMovePosition || b.hasMoveRotation) {
                const btTransform pose =
                    Pose(b.hasMovePosition ? b.movePosition : p, b.hasMoveRotation ? b.moveRotation : q) *
                    b.comOffset;
                if (!body.isActive()) WakeNeighbours(&body);
                body.setWorldTransform(pose);
                body.setInterpolationWorldTransform(pose);
                body.activate(true);
            }
        }
        b.hasMovePosition = false;
        b.hasMoveRotation = false;
        if (!b.triggers.empty()) {
            const btTransform objectPose = ObjectPoseOf(b);
            const int state = body.isActive() ? ACTIVE_TAG : ISLAND_SLEEPING;
            for (ColliderRecord* c : b.triggers) {
                c->object->setWorldTransform(objectPose * c->offset);
                c->object->forceActivationState(state);
            }
        }
    }
    // Static colliders follow their objects too (a rare, costly move).
    for (auto& record : colliders) {
        ColliderRecord& c = *record;
        if (c.place != Place::Own || c.body) continue;
        const Transform& t = c.component->transform();
        const glm::vec3 p = t.position();
        const glm::quat q = t.rotation();
        if (p == c.lastPosition && q == c.lastRotation) continue;
        c.lastPosition = p;
        c.lastRotation = q;
        c.object->setWorldTransform(ColliderWorldPose(*c.component));
        WakeNeighbours(c.object.get());
    }
}

void PhysicsWorld::Impl::Snapshot(float dt) {
    for (auto& record : bodies) {
        BodyRecord& b = *record;
        btRigidBody& body = *b.body;
        b.wasActive = body.isActive();
        b.stepVelocityFromMove = false;
        if (!b.kinematic) {
            b.stepLinearVelocity = body.getLinearVelocity();
            b.stepAngularVelocity = body.getAngularVelocity();
        } else if (b.wasActive) {
            b.stepVelocityFromMove = true;
            b.stepMoveFrom = body.getInterpolationWorldTransform();
            b.stepMoveTo = body.getWorldTransform();
            b.stepSeconds = dt;
        } else {
            b.stepLinearVelocity.setZero();
            b.stepAngularVelocity.setZero();
        }
    }
}

void PhysicsWorld::Impl::WriteBack() {
    std::vector<std::pair<int, BodyRecord*>> order;
    for (auto& record : bodies) {
        BodyRecord& b = *record;
        if (b.kinematic || (!b.body->isActive() && !b.wasActive)) continue;
        order.emplace_back(Depth(b.component->transform()), &b);
    }
    // Parents first: writing a parent moves its children, whose own poses come after.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    for (auto& [depth, record] : order) {
        BodyRecord& b = *record;
        Transform& t = b.component->transform();
        const btTransform pose = ObjectPoseOf(b);
        t.SetPosition(ToGlm(pose.getOrigin()));
        if (b.component->freezeRotation()) {
            // Keep the body's rotation exactly the object's, free of round-off.
            b.body->getWorldTransform().setBasis(
                (Pose(glm::vec3(0.0f), t.rotation()) * b.comOffset).getBasis());
        } else {
            t.SetRotation(ToGlm(pose.getRotation()));
        }
        b.lastPosition = t.position();
        b.lastRotation = t.rotation();
    }
}

}  // namespace tf
