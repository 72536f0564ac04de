#include "platform/physics/zone_dispatcher.h"

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

namespace dinosim::physics_detail {
namespace {

bool ProxiesMeet(const btBroadphasePair& pair) {
    const btBroadphaseProxy& a = *pair.m_pProxy0;
    const btBroadphaseProxy& b = *pair.m_pProxy1;
    return a.m_aabbMin.x() <= b.m_aabbMax.x() && b.m_aabbMin.x() <= a.m_aabbMax.x() &&
           a.m_aabbMin.y() <= b.m_aabbMax.y() && b.m_aabbMin.y() <= a.m_aabbMax.y() &&
           a.m_aabbMin.z() <= b.m_aabbMax.z() && b.m_aabbMin.z() <= a.m_aabbMax.z();
}

// A collision object's fields the dispatch reads: its pose at the front, its shape, flags and
// activation a few lines in, its user fields after them.
void PrefetchObject(const btCollisionObject* object) {
    const char* at = reinterpret_cast<const char*>(object);
    __builtin_prefetch(at);
    __builtin_prefetch(&object->getWorldTransform().getOrigin());
    __builtin_prefetch(at + 3 * 64);
    __builtin_prefetch(at + 4 * 64);
}

const btCollisionObject* ObjectOf(const btBroadphaseProxy* proxy) {
    return static_cast<const btCollisionObject*>(proxy->m_clientObject);
}

}  // namespace

ZoneDispatcher::ZoneDispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) {
    setNearCallback(&ZoneDispatcher::NearCallback);
}

void ZoneDispatcher::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                  const btDispatcherInfo& info) {
    auto& self = static_cast<ZoneDispatcher&>(dispatcher);
    // Only an algorithm that exists and holds no manifold may be passed over: a missing one
    // would be made later than Bullet makes it, and a manifold must see its points refreshed.
    if (pair.m_algorithm && !ProxiesMeet(pair)) {
        self.manifolds_.resize(0);
        pair.m_algorithm->getAllContactManifolds(self.manifolds_);
        if (self.manifolds_.size() == 0) {
            ++self.skippedPairs_;
            return;
        }
    }
    defaultNearCallback(pair, dispatcher, info);
}

void ZoneDispatcher::dispatchAllCollisionPairs(btOverlappingPairCache* cache,
                                               const btDispatcherInfo& info,
                                               btDispatcher* dispatcher) {
    placements_.Begin();
    if (objects_) placements_.PlaceAwake(*objects_);
    if (info.m_deterministicOverlappingPairs) {
        // Bullet sorts the pairs first; keep its walk.
        btCollisionDispatcher::dispatchAllCollisionPairs(cache, info, dispatcher);
    } else {
        // The same walk as Bullet's (its near callback never removes a pair), each pair's
        // memory asked for in stages: eight ahead its proxies, four ahead their objects and the
        // algorithm, two ahead the objects' shapes.
        btBroadphasePairArray& pairs = cache->getOverlappingPairArray();
        const btNearCallback nearCallback = getNearCallback();
        const int count = pairs.size();
        for (int i = 0; i < count; ++i) {
            if (i + 8 < count) {
                __builtin_prefetch(pairs[i + 8].m_pProxy0);
                __builtin_prefetch(pairs[i + 8].m_pProxy1);
            }
            if (i + 4 < count) {
                const btBroadphasePair& ahead = pairs[i + 4];
                PrefetchObject(ObjectOf(ahead.m_pProxy0));
                PrefetchObject(ObjectOf(ahead.m_pProxy1));
                if (ahead.m_algorithm) {
                    __builtin_prefetch(ahead.m_algorithm);
                    __builtin_prefetch(reinterpret_cast<const char*>(ahead.m_algorithm) + 64);
                }
            }
            if (i + 2 < count) {
                const btBroadphasePair& ahead = pairs[i + 2];
                for (const btBroadphaseProxy* proxy : {ahead.m_pProxy0, ahead.m_pProxy1}) {
                    const char* shape =
                        reinterpret_cast<const char*>(ObjectOf(proxy)->getCollisionShape());
                    __builtin_prefetch(shape);
                    __builtin_prefetch(shape + 64);
                }
            }
            nearCallback(pairs[i], *this, info);
        }
    }
    placements_.End();
}

}  // namespace dinosim::physics_detail
