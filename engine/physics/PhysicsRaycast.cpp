// Ray casts against the solid colliders of chosen layers.

#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/RigidBody.h"

namespace tf {

// Syncs the world, then lets Bullet walk the ray with a callback that filters twice, by object and
// then by compound child, and keeps the nearest accepted hit. `hit` is written only when the
// result is true.
bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           uint32_t layerMask, RaycastHit& hit) {
    const float length = glm::length(direction);
    // Written as negated comparisons so that NaN is refused too.
    if (!(length > 1e-9f) || !(maxDistance > 0.0f)) return false;
    // Brings in pending collider and layer changes; Prepare, which carries over moved transforms,
    // does not run here.
    impl_->Sync();

    struct Callback : btCollisionWorld::ClosestRayResultCallback {
        Callback(const btVector3& from, const btVector3& to, uint32_t mask)
            : ClosestRayResultCallback(from, to), mask(mask) {}
        static bool OnMask(uint32_t mask, const ColliderRecord& c) {
            const int layer = c.component->gameObject().layer();
            // Layer 5 tests bit value 32; layer 40 or -1 tests bit 0, which also keeps the shift
            // below 32.
            return (mask & (1u << (layer >= 0 && layer < PhysicsLayers::kCount ? layer : 0))) != 0;
        }
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const Proxy* p = ProxyOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
            if (!p || p->trigger) return false;
            // Without a single collider the layers are unknown here, so addSingleResult decides
            // per child.
            return !p->collider || OnMask(mask, *p->collider);
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
            const Proxy* p = ProxyOf(result.m_collisionObject);
            const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
            ColliderRecord* c = p ? ColliderAt(*p, child) : nullptr;
            // A compound's children are filtered one by one.
            if (!c || !OnMask(mask, *c)) return m_closestHitFraction;
            // Bullet passes on only hits nearer than the current fraction, so the last one stored
            // is the nearest.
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
    // The ray is exactly maxDistance long: fraction 0.25 of 10 gives 2.5 metres.
    hit.distance = callback.m_closestHitFraction * maxDistance;
    return true;
}

}  // namespace tf
