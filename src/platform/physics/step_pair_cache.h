#pragma once
// The broadphase's pair cache. Each step the broadphase finds every overlap among the moving
// bodies' boxes again and hands it to the cache, which asks the pair filter before looking the
// pair up; with a thousand creatures walking that is some eight thousand filter calls a step,
// each reading both bodies' records, for pairs that nearly all exist already. Here an overlap
// looks its pair up first and only a new one is put to the filter. The filter's answer does
// nothing for a pair that exists (Bullet leaves it in place either way), so the pairs are the
// same.
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

namespace dinosim::physics_detail {

class StepPairCache final : public btHashedOverlappingPairCache {
  public:
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* proxy0,
                                         btBroadphaseProxy* proxy1) override {
        if (btBroadphasePair* pair = findPair(proxy0, proxy1)) return pair;
        return btHashedOverlappingPairCache::addOverlappingPair(proxy0, proxy1);
    }
};

}  // namespace dinosim::physics_detail
