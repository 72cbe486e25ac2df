// Colliders: where each sits in the simulation (part of its body's shape, or its own object),
// and their coming and going.

#include <algorithm>

#include "engine/physics/PhysicsWorldImpl.h"

namespace tf {

// Compares where each collider should be with where it is, and moves only those that differ or
// have a changed shape. A solid collider under a body becomes part of it; a trigger under a body,
// or a collider without one, gets its own object.
void PhysicsWorld::Impl::SyncColliders() {
    for (auto& record : colliders) {
        ColliderRecord& c = *record;
        RigidBody* rb = c.component->GetComponentInParent<RigidBody>();
        BodyRecord* owner = rb ? rb->record_ : nullptr;
        Place want = Place::Own;
        // Its RigidBody is not in the simulation, so the collider stays out too rather than
        // turning into a static obstacle.
        if (rb && !owner)
            want = Place::None;
        else if (owner && !c.component->isTrigger())
            want = Place::Child;
        if (!c.dirty && c.place == want && c.body == owner) continue;
        // Comes before BuildShape, so that no body or object still holds the old shape when it is
        // replaced.
        Detach(c);
        if (c.dirty) {
            BuildShape(c);
            c.dirty = false;
        }
        Attach(c, want, owner);
    }
}

// Expects a detached collider with its shape built. A child is only listed here; RebuildBody puts
// it into the shape.
void PhysicsWorld::Impl::Attach(ColliderRecord& c, Place place, BodyRecord* owner) {
    c.place = place;
    c.body = place == Place::None ? nullptr : owner;
    if (place == Place::Child) {
        // Children are kept in order of id, so the built body does not depend on the order in
        // which they were attached.
        auto at =
            std::lower_bound(owner->children.begin(), owner->children.end(), &c,
                             [](const ColliderRecord* x, const ColliderRecord* y) { return x->id < y->id; });
        owner->children.insert(at, &c);
        owner->shapeDirty = true;
        return;
    }
    if (place != Place::Own) return;
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(c.shape.get());
    c.proxy = Proxy{owner, &c, c.component->gameObject().layer(), c.component->isTrigger()};
    object->setUserPointer(&c.proxy);
    // A carried trigger moves with its body, so it is kinematic; a collider without a body is
    // static.
    int flags = owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    // Contacts are still found for the reports, but they push nothing.
    if (c.proxy.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object->setCollisionFlags(flags);
    object->setFriction(kFriction);
    btTransform pose;
    if (owner) {
        // The offset is from the body's object, not from its centre of mass, so a rebuild that
        // moves comOffset leaves it valid.
        c.offset = ColliderInObject(*c.component, owner->component->gameObject());
        pose = ObjectPoseOf(*owner) * c.offset;
        owner->triggers.push_back(&c);
    } else {
        const Transform& t = c.component->transform();
        pose = ColliderWorldPose(*c.component);
        c.lastPosition = t.position();
        c.lastRotation = t.rotation();
    }
    object->setWorldTransform(pose);
    object->setInterpolationWorldTransform(pose);
    c.object = std::move(object);
    AddObject(c);
}

void PhysicsWorld::Impl::AddObject(ColliderRecord& c) {
    world.addCollisionObject(c.object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    // Static objects sleep, so resting bodies near them can sleep too; a carried trigger
    // sleeps and wakes with its body.
    const bool awake = c.body && c.body->body->isActive();
    c.object->forceActivationState(awake ? ACTIVE_TAG : ISLAND_SLEEPING);
    WakeNeighbours(c.object.get());
}

void PhysicsWorld::Impl::RemoveObject(ColliderRecord& c) {
    WakeNeighbours(c.object.get());
    world.removeCollisionObject(c.object.get());
}

// Takes the collider out of whatever holds it and leaves it at Place::None with no body. On one
// that is already out it changes nothing.
void PhysicsWorld::Impl::Detach(ColliderRecord& c) {
    if (c.place == Place::Child && c.body) {
        BodyRecord& b = *c.body;
        // Off the body at once, so it never points at a freed shape; the mass properties
        // follow in the rebuild before the next step.
        WakeNeighbours(b.body.get());
        // The body itself uses this shape, so it leaves the world while the spare empty compound
        // takes over. It then touches nothing until the rebuild.
        if (b.single == &c) {
            world.removeRigidBody(b.body.get());
            b.body->setCollisionShape(b.compound.get());
            b.single = nullptr;
            world.addRigidBody(b.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        } else {
            // Does nothing if the collider was attached but the compound has not been rebuilt with
            // it yet.
            b.compound->removeChildShape(c.shape.get());
        }
        b.children.erase(std::remove(b.children.begin(), b.children.end(), &c), b.children.end());
        b.shapeDirty = true;
        b.body->activate(true);
    } else if (c.place == Place::Own && c.object) {
        // The world holds a plain pointer, so the object leaves it before being freed.
        RemoveObject(c);
        c.object.reset();
        if (c.body)
            c.body->triggers.erase(std::remove(c.body->triggers.begin(), c.body->triggers.end(), &c),
                                   c.body->triggers.end());
    }
    c.place = Place::None;
    c.body = nullptr;
}

// Child colliders have no object of their own; for them ReAddBody does this on the whole body.
void PhysicsWorld::Impl::ReAddObject(ColliderRecord& c) {
    if (!c.object) return;
    RemoveObject(c);
    AddObject(c);
}
// Only registers the collider; building its shape and choosing its place are left to
// SyncColliders. Its id comes from the counter that bodies use too.
void PhysicsWorld::AddCollider(Collider& collider) {
    if (collider.record_) return;
    Impl& m = *impl_;
    auto record = std::make_unique<ColliderRecord>();
    record->component = &collider;
    record->id = m.nextId++;
    collider.record_ = record.get();
    m.colliders.push_back(std::move(record));
    m.structureDirty = true;
}

// Detaches first, so neither a body's lists nor the world point at the record once it is gone.
void PhysicsWorld::RemoveCollider(Collider& collider) {
    ColliderRecord* c = collider.record_;
    if (!c) return;
    Impl& m = *impl_;
    m.Detach(*c);
    collider.record_ = nullptr;
    EraseRecord(m.colliders, c);
    m.structureDirty = true;
}

// The old shape stays in use until SyncColliders builds the new one.
void PhysicsWorld::ColliderChanged(Collider& collider) {
    if (!collider.record_) return;
    collider.record_->dirty = true;
    impl_->structureDirty = true;
}

}  // namespace tf
