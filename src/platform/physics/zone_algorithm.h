#pragma once
// What our own narrow-phase algorithms share: a Bullet collision algorithm that keeps its points
// in a manifold of its own (or the one a compound hands it), and the create function that picks
// it for the pairs it is for and leaves every other pair to the algorithm Bullet's
// configuration gives it.
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionConfiguration.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btConvexConcaveCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include <new>

namespace dinosim::physics_detail {

// What every one of our algorithms answers alike.
class OwnAlgorithm : public btActivatingCollisionAlgorithm {
  public:
    // Every pair it is registered for; an algorithm for some of them hides this with its own.
    static bool Handles(const btCollisionObjectWrapper*, const btCollisionObjectWrapper*, bool) {
        return true;
    }
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;  // fast bodies are caught by the world's swept-sphere test, not here
    }

  protected:
    using btActivatingCollisionAlgorithm::btActivatingCollisionAlgorithm;
};

class ZoneAlgorithm : public OwnAlgorithm {
  public:
    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (manifold_ && ownManifold_) manifolds.push_back(manifold_);
    }

  protected:
    ZoneAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                  const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1)
        : OwnAlgorithm(ci, body0, body1), manifold_(ci.m_manifold) {
        if (!manifold_) {
            manifold_ = m_dispatcher->getNewManifold(body0->getCollisionObject(),
                                                     body1->getCollisionObject());
            ownManifold_ = true;
        }
    }
    ~ZoneAlgorithm() override {
        if (ownManifold_ && manifold_) m_dispatcher->releaseManifold(manifold_);
    }

    btPersistentManifold* manifold_;
    bool ownManifold_ = false;
};

// Creates an Algorithm for the pairs Algorithm::Handles(body0, body1, swapped) accepts.
template <class Algorithm>
struct ZoneCreateFunc final : btCollisionAlgorithmCreateFunc {
    explicit ZoneCreateFunc(bool swapped) { m_swapped = swapped; }

    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override {
        if (!Algorithm::Handles(body0, body1, m_swapped)) {
            auto& dispatcher = static_cast<btCollisionDispatcher&>(*ci.m_dispatcher1);
            return dispatcher.getCollisionConfiguration()
                ->getCollisionAlgorithmCreateFunc(body0->getCollisionShape()->getShapeType(),
                                                  body1->getCollisionShape()->getShapeType())
                ->CreateCollisionAlgorithm(ci, body0, body1);
        }
        static_assert(sizeof(Algorithm) <= sizeof(btConvexConcaveCollisionAlgorithm),
                      "the dispatcher's pool is sized for Bullet's own algorithms");
        void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(Algorithm));
        return new (mem) Algorithm(ci, body0, body1, m_swapped);
    }
};

}  // namespace dinosim::physics_detail
