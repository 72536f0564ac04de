#pragma once
// The collision dispatcher our contact algorithms run in. Per step it walks the broadphase's
// pairs in their order, as Bullet's does, but with what each pair reads asked for a few pairs
// ahead: a thousand creatures make some eight thousand pairs, each reading two bodies, their
// shapes and its algorithm from all over memory, and waiting on those reads one after the other
// was most of the pass. A pair whose algorithm keeps nothing (no child algorithm, no manifold)
// and whose bodies' boxes have parted is skipped: Bullet keeps a pair a few steps after its
// boxes part (it looks for parted pairs a tenth at a time), and such a pair's test could find
// nothing. The compound algorithms also share the step's placements of each body's zones.
#include <BulletCollision/BroadphaseCollision/btCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>

#include <cstdint>

#include "platform/physics/placed_zones.h"

namespace dinosim::physics_detail {

class ZoneDispatcher : public btCollisionDispatcher {
  public:
    explicit ZoneDispatcher(btCollisionConfiguration* config);

    void dispatchAllCollisionPairs(btOverlappingPairCache* pairs, const btDispatcherInfo& info,
                                   btDispatcher* dispatcher) override;

    // The world's objects, whose awake bodies are placed as each step's pass begins (see
    // StepPlacements::PlaceAwake); without them bodies are placed as pairs ask.
    void PlaceAwakeBodiesOf(const btCollisionObjectArray* objects) { objects_ = objects; }

    StepPlacements& placements() { return placements_; }
    // A manifold list the compound algorithms fill and read at once (never two at a time).
    btManifoldArray& manifoldScratch() { return scratch_; }

    // Pairs skipped since the dispatcher was made (their boxes apart, nothing kept).
    std::uint64_t skippedPairs() const { return skippedPairs_; }

  private:
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                             const btDispatcherInfo& info);

    StepPlacements placements_;
    const btCollisionObjectArray* objects_ = nullptr;
    btManifoldArray manifolds_;  // scratch for telling what an algorithm keeps
    btManifoldArray scratch_;
    std::uint64_t skippedPairs_ = 0;
};

}  // namespace dinosim::physics_detail
