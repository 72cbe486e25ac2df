#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Joint.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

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
    bool wasActive = false;
};

struct JointRecord {
    Joint* component = nullptr;
    std::unique_ptr<btTypedConstraint> constraint;
    BodyRecord* a = nullptr;
    BodyRecord* b = nullptr;
    bool warned = false;
};

}  // namespace physics_detail

using namespace physics_detail;

namespace {

constexpr float kFriction = 0.6f;
constexpr float kMinExtent = 0.005f;  // world units; smaller shapes are not simulated well
// Bullet rounds a box's edges by its collision margin; this thin a margin keeps them sharp, so what
// rests on a box is held right up to its edge and not a few centimetres short of it.
constexpr float kBoxMargin = 0.002f;  // world units

btVector3 ToBt(const glm::vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
glm::vec3 ToGlm(const btVector3& v) {
    return glm::vec3(v.x(), v.y(), v.z());
}
btQuaternion ToBt(const glm::quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
glm::quat ToGlm(const btQuaternion& q) {
    return glm::quat(q.w(), q.x(), q.y(), q.z());
}
btTransform Pose(const glm::vec3& position, const glm::quat& rotation) {
    return btTransform(ToBt(rotation), ToBt(position));
}
// Position and rotation of an object; scale lives in the shapes.
btTransform ObjectPose(const Transform& t) {
    return Pose(t.position(), t.rotation());
}
// A collider's shape pose in the frame of `frameObject` (its own object or its body's).
btTransform ColliderInObject(const Collider& c, const GameObject& frameObject) {
    const Transform& t = c.transform();
    if (&c.gameObject() == &frameObject)
        return btTransform(btQuaternion::getIdentity(), ToBt(c.center() * t.lossyScale()));
    return ObjectPose(frameObject.transform()).inverse() * Pose(t.TransformPoint(c.center()), t.rotation());
}
btTransform ColliderWorldPose(const Collider& c) {
    const Transform& t = c.transform();
    return Pose(t.TransformPoint(c.center()), t.rotation());
}
int Depth(const Transform& t) {
    int depth = 0;
    for (const Transform* p = t.parent(); p; p = p->parent())
        ++depth;
    return depth;
}

enum class Motion { Static, Kinematic, Dynamic };

Motion MotionOf(const Proxy& p) {
    if (!p.body) return Motion::Static;
    return p.body->kinematic ? Motion::Kinematic : Motion::Dynamic;
}

Motion MotionOf(const ColliderRecord& c) {
    if (!c.body) return Motion::Static;
    return c.body->kinematic ? Motion::Kinematic : Motion::Dynamic;
}

Proxy* ProxyOf(const btCollisionObject* o) {
    return o ? static_cast<Proxy*>(o->getUserPointer()) : nullptr;
}

// The one rule for which pairs of collision objects interact.
bool ShouldPair(const Proxy* a, const Proxy* b, const PhysicsLayers& layers) {
    if (!a || !b) return false;
    if (a->body && a->body == b->body) return false;
    const Motion ma = MotionOf(*a);
    const Motion mb = MotionOf(*b);
    if (a->trigger || b->trigger) {
        if (ma == Motion::Static && mb == Motion::Static) return false;
    } else if (ma != Motion::Dynamic && mb != Motion::Dynamic) {
        return false;
    }
    return layers.Collides(a->layer, b->layer);
}

struct PairFilter : btOverlapFilterCallback {
    explicit PairFilter(const PhysicsLayers& l) : layers(l) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        return ShouldPair(ProxyOf(static_cast<btCollisionObject*>(p0->m_clientObject)),
                          ProxyOf(static_cast<btCollisionObject*>(p1->m_clientObject)), layers);
    }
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
    void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override {
        for (const int at : PairPositionsOf(proxy))
            cleanOverlappingPair(getOverlappingPairArray()[at], dispatcher);
    }
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override {
        // Bullet's scan goes up the array and, at each of the proxy's pairs, removes it by moving
        // the last pair into its place and looking at that place again.
        const btBroadphasePairArray& array = getOverlappingPairArray();
        const auto holds = [proxy](const btBroadphasePair& pair) {
            return pair.m_pProxy0 == proxy || pair.m_pProxy1 == proxy;
        };
        for (const int at : PairPositionsOf(proxy))
            while (at < array.size() && holds(array[at]))
                removeOverlappingPair(array[at].m_pProxy0, array[at].m_pProxy1, dispatcher);
    }
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) override {
        const int before = getNumOverlappingPairs();
        btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(a, b);
        if (getNumOverlappingPairs() > before) {
            partners_[a].insert(b);
            partners_[b].insert(a);
        }
        return pair;
    }
    void* removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b,
                                btDispatcher* dispatcher) override {
        const int before = getNumOverlappingPairs();
        void* userData = btHashedOverlappingPairCache::removeOverlappingPair(a, b, dispatcher);
        if (getNumOverlappingPairs() < before) {
            Unlink(a, b);
            Unlink(b, a);
        }
        return userData;
    }
    /// The proxies `proxy` has a pair with, in no particular order.
    const std::unordered_set<btBroadphaseProxy*>* PartnersOf(const btBroadphaseProxy* proxy) const {
        const auto it = partners_.find(proxy);
        return it == partners_.end() ? nullptr : &it->second;
    }

  private:
    /// Where the pairs of `proxy` sit in the pair array, lowest first.
    std::vector<int> PairPositionsOf(btBroadphaseProxy* proxy) {
        std::vector<int> positions;
        const btBroadphasePairArray& array = getOverlappingPairArray();
        if (const std::unordered_set<btBroadphaseProxy*>* partners = PartnersOf(proxy))
            for (btBroadphaseProxy* other : *partners)
                if (const btBroadphasePair* pair = findPair(proxy, other))
                    positions.push_back(static_cast<int>(pair - &array[0]));
        std::sort(positions.begin(), positions.end());
        return positions;
    }
    void Unlink(const btBroadphaseProxy* from, btBroadphaseProxy* to) {
        const auto it = partners_.find(from);
        if (it == partners_.end()) return;
        it->second.erase(to);
        if (it->second.empty()) partners_.erase(it);
    }

    std::unordered_map<const btBroadphaseProxy*, std::unordered_set<btBroadphaseProxy*>> partners_;
};

// The collider a contact point or ray hit on `p` belongs to; `childIndex` picks a compound child.
ColliderRecord* ColliderAt(const Proxy& p, int childIndex) {
    if (p.collider) return p.collider;
    if (!p.body) return nullptr;
    if (p.body->single) return p.body->single;
    const btCompoundShape& compound = *p.body->compound;
    const int n = compound.getNumChildShapes();
    if (childIndex < 0 || childIndex >= n) childIndex = n == 1 ? 0 : -1;
    if (childIndex < 0) return nullptr;
    return static_cast<ColliderRecord*>(compound.getChildShape(childIndex)->getUserPointer());
}

using PairKey = std::pair<uint64_t, uint64_t>;

bool Contains(const std::vector<PairKey>& sorted, const PairKey& key) {
    return std::binary_search(sorted.begin(), sorted.end(), key);
}

void SortUnique(std::vector<PairKey>& keys) {
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
}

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

}  // namespace

struct PhysicsWorld::Impl {
    explicit Impl(const PhysicsLayers& layers) : layers(layers), filter(layers) {
        world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
        world.getPairCache()->setOverlapFilterCallback(&filter);
        // Bodies placed into others (MovePosition, teleports) are pushed out within a few steps
        // instead of sinking in by a fifth of their size, and by split impulses, which add no
        // velocity, so nothing bounces off the push.
        world.getSolverInfo().m_erp2 = 0.8f;
        world.getSolverInfo().m_splitImpulsePenetrationThreshold = 0.0f;
    }
    ~Impl();

    const PhysicsLayers& layers;
    PairFilter filter;
    // Bullet, declared in the order it must be built (and torn down in reverse).
    btDefaultCollisionConfiguration configuration;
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

    void Sync();
    void SyncLayers();
    void SyncColliders();
    void SyncJoints();
    void BuildShape(ColliderRecord& c);
    void Attach(ColliderRecord& c, Place place, BodyRecord* owner);
    void Detach(ColliderRecord& c);
    void RebuildBody(BodyRecord& b);
    void ConfigureMotion(BodyRecord& b);
    void ApplySettings(BodyRecord& b);
    void ReAddBody(BodyRecord& b);
    void ReAddObject(ColliderRecord& c);
    void AddObject(ColliderRecord& c);
    void RemoveObject(ColliderRecord& c);
    /// Wakes the bodies near `o`; activate() without force leaves static and kinematic ones alone.
    void WakeNeighbours(const btCollisionObject* o);
    void DropJointsOf(const BodyRecord* b);
    void DestroyConstraint(JointRecord& j);
    void CreateConstraint(JointRecord& j, BodyRecord* a, BodyRecord* b);
    /// Fixes the joint's frame from the objects' poses now.
    void FixFrames(Joint& joint);

    void Prepare();
    void Snapshot(float dt);
    void WriteBack();
    void CollectReports(std::vector<Report>& out);
    static void Deliver(std::vector<Report>& reports);

    static btTransform ObjectPoseOf(const BodyRecord& b) {
        return b.body->getWorldTransform() * b.comOffset.inverse();
    }
};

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

void PhysicsWorld::Impl::SyncColliders() {
    for (auto& record : colliders) {
        ColliderRecord& c = *record;
        RigidBody* rb = c.component->GetComponentInParent<RigidBody>();
        BodyRecord* owner = rb ? rb->record_ : nullptr;
        Place want = Place::Own;
        if (rb && !owner)
            want = Place::None;
        else if (owner && !c.component->isTrigger())
            want = Place::Child;
        if (!c.dirty && c.place == want && c.body == owner) continue;
        Detach(c);
        if (c.dirty) {
            BuildShape(c);
            c.dirty = false;
        }
        Attach(c, want, owner);
    }
}

void PhysicsWorld::Impl::BuildShape(ColliderRecord& c) {
    const Collider::Shape s = c.component->shape();
    const glm::vec3 scale = glm::abs(c.component->transform().lossyScale());
    std::unique_ptr<btCollisionShape> shape;
    switch (s.kind) {
        case Collider::Shape::Kind::Box: {
            const glm::vec3 half = glm::max(glm::abs(s.size) * scale * 0.5f, glm::vec3(kMinExtent));
            auto box = std::make_unique<btBoxShape>(ToBt(half));
            box->setMargin(std::min(kBoxMargin, 0.2f * std::min({half.x, half.y, half.z})));
            c.volume = 8.0f * half.x * half.y * half.z;
            shape = std::move(box);
            break;
        }
        case Collider::Shape::Kind::Sphere: {
            const float r = std::max(std::abs(s.radius) * std::max({scale.x, scale.y, scale.z}), kMinExtent);
            shape = std::make_unique<btSphereShape>(r);
            c.volume = 4.18879f * r * r * r;
            break;
        }
        case Collider::Shape::Kind::Capsule: {
            const int axis = std::clamp(s.direction, 0, 2);
            const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
            const float r = std::max(std::abs(s.radius) * across, kMinExtent);
            const float cylinder = std::max(std::abs(s.height) * scale[axis] - 2.0f * r, 0.0f);
            if (axis == 0)
                shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
            else if (axis == 1)
                shape = std::make_unique<btCapsuleShape>(r, cylinder);
            else
                shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
            c.volume = 3.14159265f * r * r * cylinder + 4.18879f * r * r * r;
            break;
        }
    }
    shape->setUserPointer(&c);
    c.shape = std::move(shape);
}

void PhysicsWorld::Impl::Attach(ColliderRecord& c, Place place, BodyRecord* owner) {
    c.place = place;
    c.body = place == Place::None ? nullptr : owner;
    if (place == Place::Child) {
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
    int flags = owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (c.proxy.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object->setCollisionFlags(flags);
    object->setFriction(kFriction);
    btTransform pose;
    if (owner) {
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

void PhysicsWorld::Impl::Detach(ColliderRecord& c) {
    if (c.place == Place::Child && c.body) {
        BodyRecord& b = *c.body;
        // Off the body at once, so it never points at a freed shape; the mass properties
        // follow in the rebuild before the next step.
        WakeNeighbours(b.body.get());
        if (b.single == &c) {
            world.removeRigidBody(b.body.get());
            b.body->setCollisionShape(b.compound.get());
            b.single = nullptr;
            world.addRigidBody(b.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        } else {
            b.compound->removeChildShape(c.shape.get());
        }
        b.children.erase(std::remove(b.children.begin(), b.children.end(), &c), b.children.end());
        b.shapeDirty = true;
        b.body->activate(true);
    } else if (c.place == Place::Own && c.object) {
        RemoveObject(c);
        c.object.reset();
        if (c.body)
            c.body->triggers.erase(std::remove(c.body->triggers.begin(), c.body->triggers.end(), &c),
                                   c.body->triggers.end());
    }
    c.place = Place::None;
    c.body = nullptr;
}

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
        for (ColliderRecord* c : b.children)
            masses.push_back(totalVolume > 0.0f ? mass * c->volume / totalVolume : mass / b.children.size());
        btTransform principal;
        btVector3 inertia;
        compound->calculatePrincipalAxisTransform(masses.data(), principal, inertia);
        for (int i = 0; i < compound->getNumChildShapes(); ++i)
            compound->updateChildTransform(i, principal.inverse() * locals[i], false);
        compound->recalculateLocalAabb();
        b.comOffset = principal;
        b.localInertia = inertia;
    } else {
        b.comOffset = btTransform::getIdentity();
        b.localInertia = btVector3(1.0f, 1.0f, 1.0f) * (0.1f * mass);
    }
    const btScalar least = mass * 1e-5f;
    b.localInertia.setMax(btVector3(least, least, least));
    b.body->setCollisionShape(shape);
    b.compound = std::move(compound);
    ConfigureMotion(b);

    const Transform& t = b.component->transform();
    const btTransform pose = ObjectPose(t) * b.comOffset;
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);
    b.lastPosition = t.position();
    b.lastRotation = t.rotation();

    world.addRigidBody(b.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    b.body->activate(true);
    b.shapeDirty = false;
    jointsDirty = true;
}

void PhysicsWorld::Impl::ConfigureMotion(BodyRecord& b) {
    btRigidBody& body = *b.body;
    b.kinematic = b.component->isKinematic();
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (b.kinematic) {
        body.setMassProps(0.0f, btVector3(0.0f, 0.0f, 0.0f));
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    } else {
        body.setMassProps(b.component->mass(), b.localInertia);
    }
    // After setMassProps, which marks a massless body static.
    body.setCollisionFlags(flags);
    body.updateInertiaTensor();
    // Small fast parts (ragdoll bones) sweep a sphere so they do not pass through tiles.
    if (!b.children.empty() && !b.kinematic) {
        btVector3 lo, hi;
        body.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 half = (hi - lo) * 0.5f;
        const float radius = std::min({half.x(), half.y(), half.z()});
        body.setCcdMotionThreshold(radius);
        body.setCcdSweptSphereRadius(radius * 0.8f);
    } else {
        body.setCcdMotionThreshold(0.0f);
    }
    ApplySettings(b);
}

void PhysicsWorld::Impl::ApplySettings(BodyRecord& b) {
    btRigidBody& body = *b.body;
    const RigidBody& rb = *b.component;
    body.setDamping(1.0f - std::exp(-rb.drag()), 1.0f - std::exp(-rb.angularDrag()));
    body.setFriction(rb.friction());
    if (rb.useGravity() && !b.kinematic) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(world.getGravity());
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0.0f, 0.0f, 0.0f));
    }
    if (rb.freezeRotation()) {
        body.setAngularFactor(0.0f);
        body.setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
    } else {
        body.setAngularFactor(1.0f);
    }
}

void PhysicsWorld::Impl::ReAddBody(BodyRecord& b) {
    WakeNeighbours(b.body.get());
    world.removeRigidBody(b.body.get());
    world.addRigidBody(b.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    b.body->activate(true);
}

void PhysicsWorld::Impl::ReAddObject(ColliderRecord& c) {
    if (!c.object) return;
    RemoveObject(c);
    AddObject(c);
}

void PhysicsWorld::Impl::WakeNeighbours(const btCollisionObject* o) {
    // Broadphase pairs, not contact manifolds: a compound's manifold goes as soon as the
    // child boxes part, while the pair (with its margin) stays.
    const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
    if (!proxy) return;
    if (const std::unordered_set<btBroadphaseProxy*>* partners = pairs.PartnersOf(proxy))
        for (btBroadphaseProxy* other : *partners)
            static_cast<btCollisionObject*>(other->m_clientObject)->activate();
}

void PhysicsWorld::Impl::DropJointsOf(const BodyRecord* b) {
    for (auto& j : joints)
        if (j->constraint && (j->a == b || j->b == b)) DestroyConstraint(*j);
    jointsDirty = true;
}

void PhysicsWorld::Impl::DestroyConstraint(JointRecord& j) {
    if (!j.constraint) return;
    world.removeConstraint(j.constraint.get());
    j.constraint.reset();
    if (j.a) j.a->body->activate(true);
    if (j.b) j.b->body->activate(true);
    j.a = nullptr;
    j.b = nullptr;
}

void PhysicsWorld::Impl::SyncJoints() {
    for (auto& record : joints) {
        JointRecord& j = *record;
        Joint& joint = *j.component;
        RigidBody* own = joint.GetComponent<RigidBody>();
        if (!own && !j.warned) {
            Log::Warning("The joint on '" + joint.gameObject().name() + "' needs a RigidBody on its object");
            j.warned = true;
        }
        BodyRecord* a = own ? own->record_ : nullptr;
        BodyRecord* b = nullptr;
        bool ready = a != nullptr;
        if (joint.hasConnectedBody_) {
            RigidBody* other = joint.connectedBody_.get();
            b = other ? other->record_ : nullptr;
            ready = ready && b && b != a;
        }
        if (j.constraint && (!ready || j.a != a || j.b != b)) DestroyConstraint(j);
        if (!j.constraint && ready) CreateConstraint(j, a, b);
    }
}

void PhysicsWorld::Impl::FixFrames(Joint& joint) {
    const Transform& ta = joint.transform();
    const glm::vec3 pivot = ta.TransformPoint(joint.anchor());
    btVector3 axis = ToBt(ta.rotation() * joint.axis());
    if (axis.length2() < 1e-12f) axis = btVector3(1.0f, 0.0f, 0.0f);
    axis.normalize();
    btVector3 x, y, z;
    if (const auto* cone = dynamic_cast<const ConeTwistJoint*>(&joint)) {
        // Bullet twists about x; swing span 1 is about z, span 2 about y.
        x = axis;
        z = ToBt(ta.rotation() * cone->swingAxis());
        z -= x * x.dot(z);
        if (z.length2() < 1e-12f) btPlaneSpace1(x, y, z);
        z.normalize();
        y = z.cross(x);
    } else {
        // Bullet hinges about z.
        z = axis;
        btPlaneSpace1(z, x, y);
    }
    const btMatrix3x3 basis(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
    const btTransform frame(basis, ToBt(pivot));
    const btTransform inA = ObjectPose(ta).inverse() * frame;
    const RigidBody* other = joint.connectedBody_.get();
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
    world.addConstraint(j.constraint.get(), true);
    j.a = a;
    j.b = b;
    bodyA.activate(true);
    if (b) bodyB.activate(true);
}

// ---- the step ----

void PhysicsWorld::Impl::Prepare() {
    for (auto& record : bodies) {
        BodyRecord& b = *record;
        Transform& t = b.component->transform();
        btRigidBody& body = *b.body;
        if (b.kinematic) {
            if (b.hasMovePosition) t.SetPosition(b.movePosition);
            if (b.hasMoveRotation) t.SetRotation(b.moveRotation);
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
        if (!b.kinematic) {
            b.stepLinearVelocity = body.getLinearVelocity();
            b.stepAngularVelocity = body.getAngularVelocity();
        } else if (b.wasActive) {
            btTransformUtil::calculateVelocity(body.getInterpolationWorldTransform(),
                                               body.getWorldTransform(), dt, b.stepLinearVelocity,
                                               b.stepAngularVelocity);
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

void PhysicsWorld::Impl::CollectReports(std::vector<Report>& out) {
    std::vector<PairKey> nowTouching;
    std::vector<PairKey> nowOverlapping;
    std::vector<FreshPair> fresh;
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const Proxy* p0 = ProxyOf(m->getBody0());
        const Proxy* p1 = ProxyOf(m->getBody1());
        if (!p0 || !p1) continue;
        const bool trigger = p0->trigger || p1->trigger;
        for (int k = 0; k < points; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            ColliderRecord* c0 = ColliderAt(*p0, pt.m_index0);
            ColliderRecord* c1 = ColliderAt(*p1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            const PairKey key = c0->id < c1->id ? PairKey{c0->id, c1->id} : PairKey{c1->id, c0->id};
            const std::vector<PairKey>& before = trigger ? overlapping : touching;
            const bool known = Contains(before, key);
            // A trigger overlap begins with real penetration; it lasts while any point remains.
            if (trigger && !known && pt.getDistance() > 0.0f) continue;
            (trigger ? nowOverlapping : nowTouching).push_back(key);
            if (known) continue;
            // The velocities the bodies had as the step began, before the solver answered the contact.
            auto pointVelocity = [](const Proxy& p, const btVector3& at) {
                if (!p.body) return glm::vec3(0.0f);
                const BodyRecord& b = *p.body;
                const btVector3 r = at - b.body->getCenterOfMassPosition();
                return ToGlm(b.stepLinearVelocity + b.stepAngularVelocity.cross(r));
            };
            const glm::vec3 v0 = pointVelocity(*p0, pt.getPositionWorldOnA());
            const glm::vec3 v1 = pointVelocity(*p1, pt.getPositionWorldOnB());
            const glm::vec3 normalOnB = ToGlm(pt.m_normalWorldOnB);  // from body 1 towards body 0
            const bool firstIs0 = c0->id < c1->id;
            FreshPair f;
            f.key = key;
            f.a = firstIs0 ? c0 : c1;
            f.b = firstIs0 ? c1 : c0;
            f.trigger = trigger;
            f.point = ToGlm((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            f.normalTowardsA = firstIs0 ? normalOnB : -normalOnB;
            f.velocityA = firstIs0 ? v0 : v1;
            f.velocityB = firstIs0 ? v1 : v0;
            fresh.push_back(f);
        }
    }
    SortUnique(nowTouching);
    SortUnique(nowOverlapping);
    touching = std::move(nowTouching);
    overlapping = std::move(nowOverlapping);
    // A pair new this step reports the first of its points; sorted with the rest kept in the
    // order they were found, that one stays.
    std::stable_sort(fresh.begin(), fresh.end(),
                     [](const FreshPair& x, const FreshPair& y) { return x.key < y.key; });
    fresh.erase(std::unique(fresh.begin(), fresh.end(),
                            [](const FreshPair& x, const FreshPair& y) { return x.key == y.key; }),
                fresh.end());

    auto addReports = [&](const ColliderRecord& self, const ColliderRecord& other, bool trigger,
                          const Collision& collision) {
        GameObject* colliderObject = &self.component->gameObject();
        GameObject* bodyObject = self.body ? &self.body->component->gameObject() : nullptr;
        Handle<RigidBody> otherBody(other.body ? other.body->component : nullptr);
        out.push_back({trigger, Handle<GameObject>(colliderObject), Handle<Collider>(other.component),
                       otherBody, collision});
        if (bodyObject && bodyObject != colliderObject)
            out.push_back({trigger, Handle<GameObject>(bodyObject), Handle<Collider>(other.component),
                           otherBody, collision});
    };
    for (const FreshPair& f : fresh) {
        if (f.trigger) {
            addReports(*f.a, *f.b, true, Collision{});
            addReports(*f.b, *f.a, true, Collision{});
            continue;
        }
        if (MotionOf(*f.a) != Motion::Dynamic && MotionOf(*f.b) != Motion::Dynamic) continue;
        Collision onA;
        onA.relativeVelocity = f.velocityB - f.velocityA;
        onA.point = f.point;
        onA.normal = f.normalTowardsA;
        Collision onB = onA;
        onB.relativeVelocity = -onA.relativeVelocity;
        onB.normal = -onA.normal;
        addReports(*f.a, *f.b, false, onA);
        addReports(*f.b, *f.a, false, onB);
    }
}

void PhysicsWorld::Impl::Deliver(std::vector<Report>& reports) {
    for (Report& r : reports) {
        GameObject* target = r.target.get();
        Collider* other = r.other.get();
        if (!target || !other || !target->activeInHierarchy()) continue;
        r.collision.collider = other;
        r.collision.rigidbody = r.otherBody.get();
        r.collision.gameObject = &other->gameObject();
        // Indices, not iterators: a callback may add components.
        const size_t count = target->components().size();
        for (size_t i = 0; i < count && i < target->components().size(); ++i) {
            Component* c = target->components()[i].get();
            if (!c->IsLive()) continue;
            const char* hook = r.trigger ? "OnTriggerEnter" : "OnCollisionEnter";
            try {
                if (r.trigger)
                    c->OnTriggerEnter(*other);
                else
                    c->OnCollisionEnter(r.collision);
            } catch (const std::exception& e) {
                Log::Error(std::string(hook) + " of '" + target->name() + "' threw: " + e.what());
            } catch (...) {
                Log::Error(std::string(hook) + " of '" + target->name() + "' threw");
            }
            if (!r.target || !r.other || !target->activeInHierarchy()) break;
        }
    }
}

// ---- PhysicsWorld ----

PhysicsWorld::PhysicsWorld(Scene& /*scene*/) : impl_(std::make_unique<Impl>(layers_)) {}

PhysicsWorld::~PhysicsWorld() = default;

glm::vec3 PhysicsWorld::gravity() const {
    return ToGlm(impl_->world.getGravity());
}

void PhysicsWorld::SetGravity(const glm::vec3& unitsPerSecondSquared) {
    impl_->world.setGravity(ToBt(unitsPerSecondSquared));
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

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           uint32_t layerMask, RaycastHit& hit) {
    const float length = glm::length(direction);
    if (!(length > 1e-9f) || !(maxDistance > 0.0f)) return false;
    impl_->Sync();

    struct Callback : btCollisionWorld::ClosestRayResultCallback {
        Callback(const btVector3& from, const btVector3& to, uint32_t mask)
            : ClosestRayResultCallback(from, to), mask(mask) {}
        static bool OnMask(uint32_t mask, const ColliderRecord& c) {
            const int layer = c.component->gameObject().layer();
            return (mask & (1u << (layer >= 0 && layer < PhysicsLayers::kCount ? layer : 0))) != 0;
        }
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const Proxy* p = ProxyOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
            if (!p || p->trigger) return false;
            return !p->collider || OnMask(mask, *p->collider);
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
            const Proxy* p = ProxyOf(result.m_collisionObject);
            const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
            ColliderRecord* c = p ? ColliderAt(*p, child) : nullptr;
            // A compound's children are filtered one by one.
            if (!c || !OnMask(mask, *c)) return m_closestHitFraction;
            collider = c;
            return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
        }
        uint32_t mask;
        ColliderRecord* collider = nullptr;
    };

    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + direction / length * maxDistance);
    Callback callback(from, to, layerMask);
    impl_->world.rayTest(from, to, callback);
    if (!callback.hasHit() || !callback.collider) return false;
    hit.collider = callback.collider->component;
    hit.rigidbody = callback.collider->body ? callback.collider->body->component : nullptr;
    hit.point = ToGlm(callback.m_hitPointWorld);
    hit.normal = glm::normalize(ToGlm(callback.m_hitNormalWorld));
    hit.distance = callback.m_closestHitFraction * maxDistance;
    return true;
}

// ---- bodies ----

void PhysicsWorld::AddBody(RigidBody& rb) {
    if (rb.record_) return;
    Impl& m = *impl_;
    auto record = std::make_unique<BodyRecord>();
    BodyRecord& b = *record;
    b.component = &rb;
    b.id = m.nextId++;
    b.compound = std::make_unique<btCompoundShape>();
    b.localInertia = btVector3(1.0f, 1.0f, 1.0f) * (0.1f * rb.mass());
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

    if (!b.kinematic) {
        b.body->setLinearVelocity(ToBt(rb.pendingVelocity_));
        if (!rb.freezeRotation()) b.body->setAngularVelocity(ToBt(rb.pendingAngularVelocity_));
    }
    rb.pendingVelocity_ = glm::vec3(0.0f);
    rb.pendingAngularVelocity_ = glm::vec3(0.0f);
    std::vector<RigidBody::Push> pushes;
    pushes.swap(rb.pendingPushes_);
    for (const RigidBody::Push& p : pushes)
        BodyAddForce(rb, p.amount, p.mode, p.torque);
    m.structureDirty = true;
    m.jointsDirty = true;
}

void PhysicsWorld::RemoveBody(RigidBody& rb) {
    BodyRecord* b = rb.record_;
    if (!b) return;
    Impl& m = *impl_;
    m.DropJointsOf(b);
    for (ColliderRecord* c : std::vector<ColliderRecord*>(b->triggers))
        m.Detach(*c);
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

void PhysicsWorld::BodyMassChanged(RigidBody& rb) {
    if (!rb.record_) return;
    rb.record_->shapeDirty = true;
    impl_->structureDirty = true;
}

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

void PhysicsWorld::BodySettingsChanged(RigidBody& rb) {
    if (!rb.record_) return;
    impl_->ApplySettings(*rb.record_);
    rb.record_->body->activate(true);
}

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
    if (velocity != glm::vec3(0.0f)) b.body->activate(true);
}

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
    body.updateInertiaTensor();
    switch (mode) {
        case ForceMode::Force:
            body.applyTorque(v);
            break;
        case ForceMode::Acceleration:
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

bool PhysicsWorld::BodySleeping(const RigidBody& rb) const {
    return rb.record_->body->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::BodyWake(RigidBody& rb) {
    rb.record_->body->activate(true);
}

// ---- colliders ----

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

void PhysicsWorld::RemoveCollider(Collider& collider) {
    ColliderRecord* c = collider.record_;
    if (!c) return;
    Impl& m = *impl_;
    m.Detach(*c);
    collider.record_ = nullptr;
    EraseRecord(m.colliders, c);
    m.structureDirty = true;
}

void PhysicsWorld::ColliderChanged(Collider& collider) {
    if (!collider.record_) return;
    collider.record_->dirty = true;
    impl_->structureDirty = true;
}

// ---- joints ----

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

void PhysicsWorld::JointChanged(Joint& joint) {
    JointRecord* j = joint.record_;
    if (!j) return;
    if (!joint.framesKnown_) impl_->FixFrames(joint);
    impl_->DestroyConstraint(*j);
    impl_->jointsDirty = true;
}

bool PhysicsWorld::JointConnected(const Joint& joint) const {
    return joint.record_ && joint.record_->constraint;
}

}  // namespace tf
