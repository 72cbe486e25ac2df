#pragma once

// What the physics world's files share: the records that tie components to Bullet's objects, and
// the world's state. Only engine/physics includes it.

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsPairing.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/GameObject.h"

namespace tf {
namespace physics_detail {

struct BodyRecord;
struct ColliderRecord;

// What the user pointer of every Bullet collision object of a world points at.
struct Proxy {
    BodyRecord* body = nullptr;          // the body this object is, or the body carrying this trigger
    ColliderRecord* collider = nullptr;  // the single collider of a static or trigger object
    int layer = 0;
    bool trigger = false;
};

// Where a collider sits in the simulation.
enum class Place {
    None,   // out: its body is out of the simulation
    Child,  // part of its body's shape (the shape itself, or a child of the body's compound)
    Own,    // its own collision object: static, or a trigger (carried by its body if it has one)
};

struct ColliderRecord {
    Collider* component = nullptr;
    uint64_t id = 0;
    std::unique_ptr<btCollisionShape> shape;
    float volume = 0.0f;
    bool dirty = true;  // shape or trigger flag changed since it was placed
    Place place = Place::None;
    BodyRecord* body = nullptr;
    std::unique_ptr<btCollisionObject> object;
    Proxy proxy;
    btTransform offset = btTransform::getIdentity();  // a carried trigger's pose in its body object's frame
    glm::vec3 lastPosition{0.0f};                     // a static collider's object pose when placed
    glm::quat lastRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

struct BodyRecord {
    RigidBody* component = nullptr;
    uint64_t id = 0;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderRecord*> children;  // in id order, as the compound holds them
    ColliderRecord* single = nullptr;       // the one collider whose shape the body uses directly
    std::vector<ColliderRecord*> triggers;
    // The body frame (centre of mass, principal axes) in the object's frame.
    btTransform comOffset = btTransform::getIdentity();
    btVector3 localInertia{1.0f, 1.0f, 1.0f};
    Proxy proxy;
    bool kinematic = false;
    bool shapeDirty = true;
    glm::vec3 lastPosition{0.0f};  // object pose last written to or taken from the transform
    glm::quat lastRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool hasMovePosition = false;
    bool hasMoveRotation = false;
    glm::vec3 movePosition{0.0f};
    glm::quat moveRotation{1.0f, 0.0f, 0.0f, 0.0f};
    btVector3 stepLinearVelocity{0.0f, 0.0f, 0.0f};  // at the start of the last step
    btVector3 stepAngularVelocity{0.0f, 0.0f, 0.0f};
    // A moving kinematic body's step velocity comes from the move itself, worked out only when a
    // contact report asks for it: most steps no tile begins a touch, and every rising tile moves.
    bool stepVelocityFromMove = false;
    btTransform stepMoveFrom = btTransform::getIdentity();
    btTransform stepMoveTo = btTransform::getIdentity();
    float stepSeconds = 0.0f;
    bool wasActive = false;
};

struct JointRecord {
    Joint* component = nullptr;
    std::unique_ptr<btTypedConstraint> constraint;
    BodyRecord* a = nullptr;
    BodyRecord* b = nullptr;
    bool warned = false;
};

constexpr float kFriction = 0.6f;

inline btVector3 ToBt(const glm::vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline glm::vec3 ToGlm(const btVector3& v) {
    return glm::vec3(v.x(), v.y(), v.z());
}
inline btQuaternion ToBt(const glm::quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline glm::quat ToGlm(const btQuaternion& q) {
    return glm::quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform Pose(const glm::vec3& position, const glm::quat& rotation) {
    return btTransform(ToBt(rotation), ToBt(position));
}
// Position and rotation of an object; scale lives in the shapes.
inline btTransform ObjectPose(const Transform& t) {
    return Pose(t.position(), t.rotation());
}
// A collider's shape pose in the frame of `frameObject` (its own object or its body's).
inline btTransform ColliderInObject(const Collider& c, const GameObject& frameObject) {
    const Transform& t = c.transform();
    if (&c.gameObject() == &frameObject)
        return btTransform(btQuaternion::getIdentity(), ToBt(c.center() * t.lossyScale()));
    return ObjectPose(frameObject.transform()).inverse() * Pose(t.TransformPoint(c.center()), t.rotation());
}
inline btTransform ColliderWorldPose(const Collider& c) {
    const Transform& t = c.transform();
    return Pose(t.TransformPoint(c.center()), t.rotation());
}

inline Motion MotionOf(const Proxy& p) {
    if (!p.body) return Motion::Static;
    return p.body->kinematic ? Motion::Kinematic : Motion::Dynamic;
}

inline Motion MotionOf(const ColliderRecord& c) {
    if (!c.body) return Motion::Static;
    return c.body->kinematic ? Motion::Kinematic : Motion::Dynamic;
}

inline Proxy* ProxyOf(const btCollisionObject* o) {
    return o ? static_cast<Proxy*>(o->getUserPointer()) : nullptr;
}

/// The collider a contact point or ray hit on `p` belongs to; `childIndex` picks a compound child.
ColliderRecord* ColliderAt(const Proxy& p, int childIndex);

/// The shape of a collider at its object's scale; `volume` gets its volume in cubic metres.
std::unique_ptr<btCollisionShape> MakeShape(const Collider& collider, float& volume);

/// Decides, as Bullet's broadphase finds two objects overlapping, whether they pair at all.
struct PairFilter : btOverlapFilterCallback {
    explicit PairFilter(const PhysicsLayers& l) : layers(l) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
    const PhysicsLayers& layers;
};

// Bullet's pair cache, which also lists each proxy's partners, so what one proxy touches is found
// without a scan of every pair of the world: the bodies to wake near it, and the pairs to clean
// and remove when it leaves. Every pair goes in and out through addOverlappingPair and
// removeOverlappingPair (the broadphase and the cache's own sorting call them too), so the lists
// hold exactly the cache's pairs.
//
// The pair array's order is the order Bullet dispatches and solves contacts in, so a leaving
// proxy's pairs are cleaned and removed in the order Bullet's own scan would take them: a run
// is the same, step for step, as with the plain cache.
class NeighbourPairCache : public btHashedOverlappingPairCache {
  public:
    void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) override;
    void* removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b,
                                btDispatcher* dispatcher) override;
    /// The proxies `proxy` has a pair with, in no particular order.
    const std::unordered_set<btBroadphaseProxy*>* PartnersOf(const btBroadphaseProxy* proxy) const {
        const auto it = partners_.find(proxy);
        return it == partners_.end() ? nullptr : &it->second;
    }

  private:
    /// Where the pairs of `proxy` sit in the pair array, lowest first.
    std::vector<int> PairPositionsOf(btBroadphaseProxy* proxy);
    void Unlink(const btBroadphaseProxy* from, btBroadphaseProxy* to);

    std::unordered_map<const btBroadphaseProxy*, std::unordered_set<btBroadphaseProxy*>> partners_;
};

using PairKey = std::pair<uint64_t, uint64_t>;

template <class T>
void EraseRecord(std::vector<std::unique_ptr<T>>& list, const T* record) {
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& r) { return r.get() == record; }),
               list.end());
}

// One message to the components of one object, collected before any is delivered.
struct Report {
    bool trigger = false;
    Handle<GameObject> target;
    Handle<Collider> other;
    Handle<RigidBody> otherBody;
    Collision collision;
};

// A pair of colliders that began touching in this step.
struct FreshPair {
    PairKey key;
    ColliderRecord* a;  // the collider with the lower id
    ColliderRecord* b;
    bool trigger;
    glm::vec3 point;
    glm::vec3 normalTowardsA;
    glm::vec3 velocityA;  // at the contact point, as the step began
    glm::vec3 velocityB;
};

}  // namespace physics_detail

// The world's files are all inside engine/physics; they name the records plainly.
using namespace physics_detail;

struct PhysicsWorld::Impl {
    explicit Impl(const PhysicsLayers& layers);
    ~Impl();

    /// Contact manifolds and pair algorithms Bullet keeps ready in its pools. A board of a few
    /// dozen tiles with ten ragdolls on it touches a few hundred pairs at most; Bullet's own 4096
    /// of each held about 4 MB whether used or not. Past the pool it takes them from the heap.
    static constexpr int kPooledPairs = 512;
    static btDefaultCollisionConstructionInfo PoolSizes() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = kPooledPairs;
        info.m_defaultMaxCollisionAlgorithmPoolSize = kPooledPairs;
        return info;
    }

    const PhysicsLayers& layers;
    PairFilter filter;
    // Bullet, declared in the order it must be built (and torn down in reverse).
    btDefaultCollisionConfiguration configuration{PoolSizes()};
    btCollisionDispatcher dispatcher{&configuration};
    NeighbourPairCache pairs;
    btDbvtBroadphase broadphase{&pairs};
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};

    // Registration order is the order of every pass, which keeps runs identical.
    std::vector<std::unique_ptr<BodyRecord>> bodies;
    std::vector<std::unique_ptr<ColliderRecord>> colliders;
    std::vector<std::unique_ptr<JointRecord>> joints;
    uint64_t nextId = 1;
    bool structureDirty = false;
    bool jointsDirty = false;
    uint64_t seenMatrixVersion = 0;
    std::vector<PairKey> touching;     // solid pairs in contact after the last step
    std::vector<PairKey> overlapping;  // trigger pairs overlapping after the last step

    // Keeping the world in line with the scene before a step or a ray cast (PhysicsWorld.cpp).
    void Sync();
    void SyncLayers();

    // Colliders (PhysicsColliders.cpp) and their shapes (PhysicsShapes.cpp).
    void SyncColliders();
    void BuildShape(ColliderRecord& c);
    void Attach(ColliderRecord& c, Place place, BodyRecord* owner);
    void Detach(ColliderRecord& c);
    void AddObject(ColliderRecord& c);
    void RemoveObject(ColliderRecord& c);
    void ReAddObject(ColliderRecord& c);

    // Bodies (PhysicsBodies.cpp).
    void RebuildBody(BodyRecord& b);
    void ConfigureMotion(BodyRecord& b);
    void ApplySettings(BodyRecord& b);
    void ReAddBody(BodyRecord& b);

    // Pairs (PhysicsPairs.cpp).
    /// Wakes the bodies near `o`; activate() without force leaves static and kinematic ones alone.
    void WakeNeighbours(const btCollisionObject* o);

    // Joints (PhysicsJoints.cpp).
    void SyncJoints();
    void DropJointsOf(const BodyRecord* b);
    void DestroyConstraint(JointRecord& j);
    void CreateConstraint(JointRecord& j, BodyRecord* a, BodyRecord* b);
    /// Fixes the joint's frame from the objects' poses now.
    void FixFrames(Joint& joint);

    // Either side of Bullet's step (PhysicsStep.cpp).
    void Prepare();
    void Snapshot(float dt);
    void WriteBack();

    // Contact reports (PhysicsContacts.cpp).
    void CollectReports(std::vector<Report>& out);
    /// Lists the pairs in contact (or overlap) after the step in `touching` and `overlapping`, and
    /// in `fresh`, once a pair, those that were not before it.
    void FindContacts(std::vector<FreshPair>& fresh);
    static void ReportPairs(const std::vector<FreshPair>& fresh, std::vector<Report>& out);
    static void Deliver(std::vector<Report>& reports);

    static btTransform ObjectPoseOf(const BodyRecord& b) {
        return b.body->getWorldTransform() * b.comOffset.inverse();
    }
};

}  // namespace tf
