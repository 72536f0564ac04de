#pragma once
// The child algorithms a compound's contact algorithm keeps from step to step: one per zone (or
// pair of zones) whose boxes meet, each with its own manifold, found again while the boxes meet,
// refreshed before new points come in and freed once they part.
#include <BulletCollision/BroadphaseCollision/btCollisionAlgorithm.h>
#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <LinearMath/btVector3.h>

#include <algorithm>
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

    // Runs the algorithm kept for `key` (made by `make()` when its boxes first meet) on the two
    // zones, and notes whether its manifolds hold points afterwards. A kept algorithm whose
    // manifolds are empty is not run while `leastGap()` (how far apart the zones are at least)
    // exceeds its contact breaking threshold: it could add no point, and refreshing an empty
    // manifold does nothing, so the step is the same without reading it at all (in a crowd most
    // zones whose boxes meet touch nothing, and their algorithms and manifolds lie scattered in
    // memory).
    template <class Make, class LeastGap>
    void Process(const Key& key, Make&& make, LeastGap&& leastGap,
                 const btCollisionObjectWrapper* zone0, const btCollisionObjectWrapper* zone1,
                 const btDispatcherInfo& info, btManifoldResult* out) {
        Child* child = nullptr;
        for (Child& c : children_) {
            if (c.key == key) {
                child = &c;
                break;
            }
        }
        if (child) {
            child->seen = true;
            if (!child->touching && leastGap() > child->reach) return;
        } else {
            child = &children_.emplace_back(Child{key, make(), true, false, BT_LARGE_FLOAT});
        }
        child->algorithm->processCollision(zone0, zone1, info, out);
        child->touching = HasPoints(*child->algorithm, child->reach);
    }

    void GetAllContactManifolds(btManifoldArray& manifolds) const {
        for (const Child& child : children_) child.algorithm->getAllContactManifolds(manifolds);
    }

    // Points the bodies have moved away from leave every manifold before new ones come in, also
    // those of children about to be dropped. Only the children whose manifolds held points as
    // they were last run are read: in a crowd most kept children touch nothing, and their
    // algorithms and manifolds lie scattered in memory.
    void RefreshManifolds(btManifoldResult& out) {
        for (const Child& child : children_) {
            if (!child.touching) continue;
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
        bool touching;  // its manifolds held points when it last ran
        // The largest contact breaking threshold of its manifolds (with a millimetre to spare
        // for rounding): the farthest apart its zones may be and still make a point.
        btScalar reach;
    };

    bool HasPoints(btCollisionAlgorithm& algorithm, btScalar& reach) {
        manifolds_.resize(0);
        algorithm.getAllContactManifolds(manifolds_);
        bool points = false;
        reach = manifolds_.size() ? btScalar(0) : BT_LARGE_FLOAT;
        for (int m = 0; m < manifolds_.size(); ++m) {
            points |= manifolds_[m]->getNumContacts() > 0;
            reach = std::max(reach, manifolds_[m]->getContactBreakingThreshold() + btScalar(1e-3));
        }
        return points;
    }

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
