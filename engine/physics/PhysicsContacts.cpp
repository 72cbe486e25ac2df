// Contact reports: the pairs that began touching in a step, and the messages to their objects.

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/RigidBody.h"

namespace tf {
namespace physics_detail {

// Finds which collider a contact point belongs to. A collider with its own object, or a body with
// a single one, needs no index. In a compound the index picks the child; an index out of range is
// accepted only when there is one child, and otherwise gives null.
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

}  // namespace physics_detail

namespace {

// Works by binary search, so the list must be sorted; FindContacts sorts both lists before it
// stores them.
bool Contains(const std::vector<PairKey>& sorted, const PairKey& key) {
    return std::binary_search(sorted.begin(), sorted.end(), key);
}

void SortUnique(std::vector<PairKey>& keys) {
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
}

}  // namespace

void PhysicsWorld::Impl::CollectReports(std::vector<Report>& out) {
    std::vector<FreshPair> fresh;
    FindContacts(fresh);
    ReportPairs(fresh, out);
}

// Gathers the pairs in contact now and compares them with those of the last call, held in touching
// and overlapping. Pairs that were not there before go to fresh. A pair that parts and meets again
// later is fresh again.
void PhysicsWorld::Impl::FindContacts(std::vector<FreshPair>& fresh) {
    std::vector<PairKey> nowTouching;
    std::vector<PairKey> nowOverlapping;
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        // Bullet keeps a manifold while the bounds overlap, so one without points is no contact.
        if (points == 0) continue;
        const Proxy* p0 = ProxyOf(m->getBody0());
        const Proxy* p1 = ProxyOf(m->getBody1());
        if (!p0 || !p1) continue;
        const bool trigger = p0->trigger || p1->trigger;
        // One manifold covers two whole bodies, and its points may belong to different colliders.
        // A body resting on two of its colliders gives two keys.
        for (int k = 0; k < points; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            ColliderRecord* c0 = ColliderAt(*p0, pt.m_index0);
            ColliderRecord* c1 = ColliderAt(*p1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            // The lower id comes first, so ids 7 and 3 give {3, 7} whichever body Bullet lists
            // first.
            const PairKey key = c0->id < c1->id ? PairKey{c0->id, c1->id} : PairKey{c1->id, c0->id};
            // Solid and trigger pairs are remembered apart, so a pair that changes from one to the
            // other counts as new.
            const std::vector<PairKey>& before = trigger ? overlapping : touching;
            const bool known = Contains(before, key);
            // A trigger overlap begins with real penetration; it lasts while any point remains.
            if (trigger && !known && pt.getDistance() > 0.0f) continue;
            (trigger ? nowOverlapping : nowTouching).push_back(key);
            // Known pairs were still pushed above; skipping them sooner would make them look new
            // in the next call.
            if (known) continue;
            // The velocities the bodies had as the step began, before the solver answered the contact.
            auto pointVelocity = [](const Proxy& p, const btVector3& at) {
                if (!p.body) return glm::vec3(0.0f);
                BodyRecord& b = *p.body;
                // The velocity of a moved body is worked out at its first new contact and kept for
                // the rest: 0.1 units in 0.02 seconds is 5 units per second.
                if (b.stepVelocityFromMove) {
                    btTransformUtil::calculateVelocity(b.stepMoveFrom, b.stepMoveTo, b.stepSeconds,
                                                       b.stepLinearVelocity, b.stepAngularVelocity);
                    b.stepVelocityFromMove = false;
                }
                // Spin adds speed away from the centre: a spin of 2 about z at r = (1, 0, 0) adds
                // (0, 2, 0).
                const btVector3 r = at - b.body->getCenterOfMassPosition();
                return ToGlm(b.stepLinearVelocity + b.stepAngularVelocity.cross(r));
            };
            const glm::vec3 v0 = pointVelocity(*p0, pt.getPositionWorldOnA());
            const glm::vec3 v1 = pointVelocity(*p1, pt.getPositionWorldOnB());
            const glm::vec3 normalOnB = ToGlm(pt.m_normalWorldOnB);  // from body 1 towards body 0
            // Side a is the collider with the lower id, to match the key. Velocities and normal
            // are swapped or flipped along with it.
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
    // Several points of a pair push the same key, and Contains needs the lists in order at the
    // next call.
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
}

// Turns each pair into a report for either side, plus one for the body's object where that differs
// from the collider's. A pair thus gives two to four reports.
void PhysicsWorld::Impl::ReportPairs(const std::vector<FreshPair>& fresh, std::vector<Report>& out) {
    auto addReports = [&](const ColliderRecord& self, const ColliderRecord& other, bool trigger,
                          const Collision& collision) {
        GameObject* colliderObject = &self.component->gameObject();
        GameObject* bodyObject = self.body ? &self.body->component->gameObject() : nullptr;
        // Handles are used because an earlier callback may destroy any of these objects before the
        // report is delivered.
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
        // A solid pair is reported only if at least one side is dynamic. Trigger pairs, dealt with
        // above, have no such condition.
        if (MotionOf(*f.a) != Motion::Dynamic && MotionOf(*f.b) != Motion::Dynamic) continue;
        Collision onA;
        // The other side's velocity as seen from this one: with A at rest and B moving at -3, A is
        // told -3 and B is told 3.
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

// Runs the callbacks, which may destroy or deactivate objects, so each report looks up its handles
// again and is dropped if either end is gone.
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
        // The count is taken beforehand, so components added by a callback do not get this
        // message; the second test covers a list that shrinks.
        for (size_t i = 0; i < count && i < target->components().size(); ++i) {
            Component* c = target->components()[i].get();
            if (!c->IsLive()) continue;
            const char* hook = r.trigger ? "OnTriggerEnter" : "OnCollisionEnter";
            // A throwing hook is logged and the remaining components still get their message.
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
            // The handles are tested before target is used again, since the hook just run may have
            // destroyed it.
            if (!r.target || !r.other || !target->activeInHierarchy()) break;
        }
    }
}

}  // namespace tf
