// The world itself: its Bullet objects, the order of one fixed step, and what it keeps in line
// with the scene before each step.

#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/scene/Scene.h"

namespace tf {

PhysicsWorld::Impl::Impl(const PhysicsLayers& layers) : layers(layers), filter(layers) {
    world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // Bodies placed into others (MovePosition, teleports) are pushed out within a few steps
    // instead of sinking in by a fifth of their size, and by split impulses, which add no
    // velocity, so nothing bounces off the push.
    world.getSolverInfo().m_erp2 = 0.8f;
    world.getSolverInfo().m_splitImpulsePenetrationThreshold = 0.0f;
}

PhysicsWorld::Impl::~Impl() {
    // Components may outlive the world (either destruction order is allowed): cut them loose.
    for (auto& j : joints) {
        DestroyConstraint(*j);
        j->component->record_ = nullptr;
        j->component->world_ = nullptr;
    }
    for (auto& c : colliders) {
        if (c->object) world.removeCollisionObject(c->object.get());
        c->component->record_ = nullptr;
        c->component->world_ = nullptr;
    }
    for (auto& b : bodies) {
        world.removeRigidBody(b->body.get());
        b->component->record_ = nullptr;
        b->component->world_ = nullptr;
    }
}

// ---- structure: bodies, colliders, joints and layers brought in line with the scene ----

void PhysicsWorld::Impl::Sync() {
    SyncLayers();
    if (structureDirty) {
        structureDirty = false;
        SyncColliders();
        for (auto& b : bodies)
            if (b->shapeDirty) RebuildBody(*b);
    }
    if (jointsDirty) {
        jointsDirty = false;
        SyncJoints();
    }
}

void PhysicsWorld::Impl::SyncLayers() {
    // Pairs are filtered when they form, so an object whose pairing rule changed joins afresh.
    const bool all = layers.matrixVersion() != seenMatrixVersion;
    seenMatrixVersion = layers.matrixVersion();
    for (auto& b : bodies) {
        const int layer = b->component->gameObject().layer();
        if (!all && layer == b->proxy.layer) continue;
        b->proxy.layer = layer;
        ReAddBody(*b);
    }
    for (auto& c : colliders) {
        if (c->place != Place::Own) continue;
        const int layer = c->component->gameObject().layer();
        if (!all && layer == c->proxy.layer) continue;
        c->proxy.layer = layer;
        ReAddObject(*c);
    }
}

// ---- PhysicsWorld ----

PhysicsWorld::PhysicsWorld(Scene& /*scene*/) : impl_(std::make_unique<Impl>(layers_)) {}

PhysicsWorld::~PhysicsWorld() = default;

glm::vec3 PhysicsWorld::gravity() const {
    return ToGlm(impl_->world.getGravity());
}

void PhysicsWorld::SetGravity(const glm::vec3& metresPerSecondSquared) {
    impl_->world.setGravity(ToBt(metresPerSecondSquared));
    for (auto& b : impl_->bodies) {
        impl_->ApplySettings(*b);
        if (b->component->useGravity()) b->body->activate(true);
    }
}

int PhysicsWorld::bodyCount() const {
    return static_cast<int>(impl_->bodies.size());
}

void PhysicsWorld::OnFixedStep(float fixedDeltaTime) {
    if (!(fixedDeltaTime > 0.0f)) return;
    Impl& m = *impl_;
    m.Sync();
    m.Prepare();
    m.Snapshot(fixedDeltaTime);
    // No sub-steps: exactly one step of the fixed length.
    m.world.stepSimulation(fixedDeltaTime, 0, fixedDeltaTime);
    m.WriteBack();
    std::vector<Report> reports;
    m.CollectReports(reports);
    Impl::Deliver(reports);
}

}  // namespace tf
