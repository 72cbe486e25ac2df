// Which collision objects pair, and the pair cache that knows each object's partners.

#include <algorithm>
#include <vector>

#include "engine/physics/PhysicsWorldImpl.h"

namespace tf {
namespace physics_detail {

bool ShouldPair(const PairSide& a, const PairSide& b, const PhysicsLayers& layers) {
    if (a.body && a.body == b.body) return false;
    if (a.shapeless || b.shapeless) return false;
    if (a.trigger || b.trigger) {
        if (a.motion == Motion::Static && b.motion == Motion::Static) return false;
    } else if (a.motion != Motion::Dynamic && b.motion != Motion::Dynamic) {
        return false;
    }
    return layers.Collides(a.layer, b.layer);
}

namespace {

PairSide SideOf(const Proxy& p) {
    // A body's own object (not a trigger it carries) with no collider in its shape.
    const bool shapeless = p.body && !p.collider && p.body->children.empty();
    return PairSide{p.body, MotionOf(p), p.layer, p.trigger, shapeless};
}

}  // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    const Proxy* a = ProxyOf(static_cast<btCollisionObject*>(p0->m_clientObject));
    const Proxy* b = ProxyOf(static_cast<btCollisionObject*>(p1->m_clientObject));
    return a && b && ShouldPair(SideOf(*a), SideOf(*b), layers);
}

void NeighbourPairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    for (const int at : PairPositionsOf(proxy))
        cleanOverlappingPair(getOverlappingPairArray()[at], dispatcher);
}

void NeighbourPairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy,
                                                               btDispatcher* dispatcher) {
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

btBroadphasePair* NeighbourPairCache::addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) {
    const int before = getNumOverlappingPairs();
    btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(a, b);
    if (getNumOverlappingPairs() > before) {
        partners_[a].insert(b);
        partners_[b].insert(a);
    }
    return pair;
}

void* NeighbourPairCache::removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b,
                                                btDispatcher* dispatcher) {
    const int before = getNumOverlappingPairs();
    void* userData = btHashedOverlappingPairCache::removeOverlappingPair(a, b, dispatcher);
    if (getNumOverlappingPairs() < before) {
        Unlink(a, b);
        Unlink(b, a);
    }
    return userData;
}

std::vector<int> NeighbourPairCache::PairPositionsOf(btBroadphaseProxy* proxy) {
    std::vector<int> positions;
    const btBroadphasePairArray& array = getOverlappingPairArray();
    if (const std::unordered_set<btBroadphaseProxy*>* partners = PartnersOf(proxy))
        for (btBroadphaseProxy* other : *partners)
            if (const btBroadphasePair* pair = findPair(proxy, other))
                positions.push_back(static_cast<int>(pair - &array[0]));
    std::sort(positions.begin(), positions.end());
    return positions;
}

void NeighbourPairCache::Unlink(const btBroadphaseProxy* from, btBroadphaseProxy* to) {
    const auto it = partners_.find(from);
    if (it == partners_.end()) return;
    it->second.erase(to);
    if (it->second.empty()) partners_.erase(it);
}

}  // namespace physics_detail

void PhysicsWorld::Impl::WakeNeighbours(const btCollisionObject* o) {
    // Broadphase pairs, not contact manifolds: a compound's manifold goes as soon as the
    // child boxes part, while the pair (with its margin) stays.
    const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
    if (!proxy) return;
    if (const std::unordered_set<btBroadphaseProxy*>* partners = pairs.PartnersOf(proxy))
        for (btBroadphaseProxy* other : *partners)
            static_cast<btCollisionObject*>(other->m_clientObject)->activate();
}

}  // namespace tf
