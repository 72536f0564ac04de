#pragma once
// The child algorithms a compound's contact algorithm keeps from step to step: one per zone (or
// pair of zones) whose boxes meet, each with its own manifold, found again while the boxes meet,
// refreshed before new points come in and freed once they part.
#include <BulletCollision/BroadphaseCollision/btCollisionAlgorithm.h>
#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <LinearMath/btVector3.h>

#include <cstddef>
#include <vector>

#include "platform/physics/zone_algorithm.h"

namespace dinosim::physics_detail {

inline bool BoxesMeet(const btVector3& min0, const btVector3& max0, const btVector3& min1,
                      const btVector3& max1) {
    return min0.x() <= max1.x() && min1.x() <= max0.x() && min0.y() <= max1.y() &&
           min1.y() <= max0.y() && min0.z() <= max1.z() && min1.z() <= max0.z();
}

// Key names what an algorithm is for (a child index, or a pair of them) and compares with ==.
// The dispatcher is passed in rather than kept, so the owner stays within the dispatcher's pool.
template <class Key>
class KeptChildAlgorithms {
  public:
    // Marks every kept algorithm unseen; Kept() marks the ones asked for this step again.
    void StartStep() {
        for (Child& child : children_) child.seen = false;
    }

    // The algorithm kept for `key`, made by `make()` when its boxes first meet.
    template <class Make>
    btCollisionAlgorithm* Kept(const Key& key, Make&& make) {
        for (Child& child : children_) {
            if (child.key == key) {
                child.seen = true;
                return child.algorithm;
            }
        }
        btCollisionAlgorithm* algorithm = make();
        children_.push_back({key, algorithm, true});
        return algorithm;
    }

    void GetAllContactManifolds(btManifoldArray& manifolds) const {
        for (const Child& child : children_) child.algorithm->getAllContactManifolds(manifolds);
    }

    // Points the bodies have moved away from leave every manifold before new ones come in, also
    // those of children about to be dropped.
    void RefreshManifolds(btManifoldResult& out) {
        for (const Child& child : children_) {
            manifolds_.resize(0);
            child.algorithm->getAllContactManifolds(manifolds_);
            for (int m = 0; m < manifolds_.size(); ++m) {
                if (manifolds_[m]->getNumContacts() == 0) continue;
                out.setPersistentManifold(manifolds_[m]);
                out.refreshContactPoints();
                out.setPersistentManifold(nullptr);
            }
        }
    }

    // Children whose boxes no longer meet (or that the filter now keeps apart) lose their
    // algorithm, and with it their manifold.
    void DropUnseen(btDispatcher& dispatcher) {
        std::size_t kept = 0;
        for (Child& child : children_) {
            if (child.seen) {
                children_[kept++] = child;
            } else {
                Free(dispatcher, child.algorithm);
            }
        }
        children_.resize(kept);
    }

    void DropAll(btDispatcher& dispatcher) {
        for (Child& child : children_) Free(dispatcher, child.algorithm);
        children_.clear();
    }

    static void Free(btDispatcher& dispatcher, btCollisionAlgorithm* algorithm) {
        algorithm->~btCollisionAlgorithm();
        dispatcher.freeCollisionAlgorithm(algorithm);
    }

  private:
    struct Child {
        Key key;
        btCollisionAlgorithm* algorithm;
        bool seen;
    };

    std::vector<Child> children_;  // grows only when more children touch than ever before
    btManifoldArray manifolds_;    // scratch for the refresh, kept so it allocates once
};

// A compound's algorithm that keeps one child algorithm per Key; its manifolds are theirs.
template <class Key>
class CompoundZoneAlgorithm : public OwnAlgorithm {
  public:
    ~CompoundZoneAlgorithm() override { kept_.DropAll(*m_dispatcher); }

    void getAllContactManifolds(btManifoldArray& manifolds) override {
        kept_.GetAllContactManifolds(manifolds);
    }

  protected:
    using OwnAlgorithm::OwnAlgorithm;
    using Children = KeptChildAlgorithms<Key>;

    Children kept_;
};

}  // namespace dinosim::physics_detail
