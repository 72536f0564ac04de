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
#include "platform/physics/zone_dispatcher.h"

namespace dinosim::physics_detail {

inline bool BoxesMeet(const btVector3& min0, const btVector3& max0, const btVector3& min1,
                      const btVector3& max1) {
    return min0.x() <= max1.x() && min1.x() <= max0.x() && min0.y() <= max1.y() &&
           min1.y() <= max0.y() && min0.z() <= max1.z() && min1.z() <= max0.z();
}

// Key names what an algorithm is for (a child index, or a pair of them) and compares with ==.
// The dispatcher is passed in rather than kept, so the owner stays within the dispatcher's pool.
// The first few children are kept inside the owner itself (most pairs keep one or two), so the
// step reads them with the owner, which the dispatcher has asked for ahead; `scratch` is a
// manifold list to fill for a child whose manifolds are not the one it was made with.
template <class Key>
class KeptChildAlgorithms {
  public:
    // Marks every kept algorithm unseen; Process() marks the ones asked for this step again.
    void StartStep() {
        for (std::size_t i = 0; i < count_; ++i) At(i).seen = false;
    }

    // Asks for the manifolds of the children that held points: the refresh reads them next.
    void PrefetchTouching() const {
        for (std::size_t i = 0; i < count_ && i < kInside; ++i) {
            const Child& child = inside_[i];
            if (!child.touching || !child.manifold) continue;
            const char* at = reinterpret_cast<const char*>(child.manifold);
            __builtin_prefetch(at);                                      // the first point
            __builtin_prefetch(at + sizeof(btPersistentManifold) - 32);  // count, threshold
        }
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
                 const btDispatcherInfo& info, btManifoldResult* out, btManifoldArray& scratch) {
        Child* child = Find(key);
        if (child) {
            child->seen = true;
            if (!child->touching && leastGap() > child->reach) return;
            child->algorithm->processCollision(zone0, zone1, info, out);
        } else {
            child = &Add(Child{key, make(), nullptr, BT_LARGE_FLOAT, true, false});
            child->algorithm->processCollision(zone0, zone1, info, out);
            // Our zone algorithms and Bullet's for boxes and balls make their one manifold
            // with themselves and keep it.
            scratch.resize(0);
            child->algorithm->getAllContactManifolds(scratch);
            if (scratch.size() == 1) child->manifold = scratch[0];
        }
        Note(*child, scratch);
    }

    void GetAllContactManifolds(btManifoldArray& manifolds) const {
        for (std::size_t i = 0; i < count_; ++i) At(i).algorithm->getAllContactManifolds(manifolds);
    }

    // Points the bodies have moved away from leave every manifold before new ones come in, also
    // those of children about to be dropped. Only the children whose manifolds held points as
    // they were last run are read.
    void RefreshManifolds(btManifoldResult& out, btManifoldArray& scratch) {
        for (std::size_t i = 0; i < count_; ++i) {
            const Child& child = At(i);
            if (!child.touching) continue;
            if (child.manifold) {
                Refresh(out, child.manifold);
                continue;
            }
            scratch.resize(0);
            child.algorithm->getAllContactManifolds(scratch);
            for (int m = 0; m < scratch.size(); ++m) Refresh(out, scratch[m]);
        }
    }

    // Children whose boxes no longer meet (or that the filter now keeps apart) lose their
    // algorithm, and with it their manifold.
    void DropUnseen(btDispatcher& dispatcher) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < count_; ++i) {
            Child& child = At(i);
            if (child.seen) {
                At(kept++) = child;
            } else {
                Free(dispatcher, child.algorithm);
            }
        }
        Resize(kept);
    }

    void DropAll(btDispatcher& dispatcher) {
        for (std::size_t i = 0; i < count_; ++i) Free(dispatcher, At(i).algorithm);
        Resize(0);
    }

    static void Free(btDispatcher& dispatcher, btCollisionAlgorithm* algorithm) {
        algorithm->~btCollisionAlgorithm();
        dispatcher.freeCollisionAlgorithm(algorithm);
    }

  private:
    struct Child {
        Key key;
        btCollisionAlgorithm* algorithm;
        btPersistentManifold* manifold;  // its one manifold, if that is what it has
        // The largest contact breaking threshold of its manifolds (with a millimetre to spare
        // for rounding): the farthest apart its zones may be and still make a point.
        btScalar reach;
        bool seen;
        bool touching;  // its manifolds held points when it last ran
    };
    static constexpr std::size_t kInside = 2;

    Child& At(std::size_t i) { return i < kInside ? inside_[i] : outside_[i - kInside]; }
    const Child& At(std::size_t i) const {
        return i < kInside ? inside_[i] : outside_[i - kInside];
    }
    Child* Find(const Key& key) {
        for (std::size_t i = 0; i < count_; ++i) {
            if (At(i).key == key) return &At(i);
        }
        return nullptr;
    }
    Child& Add(const Child& child) {
        if (count_ >= kInside) outside_.push_back(child);  // grows only past the most ever kept
        At(count_) = child;
        return At(count_++);
    }
    void Resize(std::size_t count) {
        count_ = count;
        outside_.resize(count > kInside ? count - kInside : 0);
    }

    static void Refresh(btManifoldResult& out, btPersistentManifold* manifold) {
        if (manifold->getNumContacts() == 0) return;
        out.setPersistentManifold(manifold);
        out.refreshContactPoints();
        out.setPersistentManifold(nullptr);
    }

    void Note(Child& child, btManifoldArray& scratch) {
        if (child.manifold) {
            child.touching = child.manifold->getNumContacts() > 0;
            child.reach = child.manifold->getContactBreakingThreshold() + btScalar(1e-3);
            return;
        }
        scratch.resize(0);
        child.algorithm->getAllContactManifolds(scratch);
        child.touching = false;
        child.reach = scratch.size() ? btScalar(0) : BT_LARGE_FLOAT;
        for (int m = 0; m < scratch.size(); ++m) {
            child.touching |= scratch[m]->getNumContacts() > 0;
            child.reach =
                std::max(child.reach, scratch[m]->getContactBreakingThreshold() + btScalar(1e-3));
        }
    }

    Child inside_[kInside];
    std::vector<Child> outside_;  // the children past the first few
    std::size_t count_ = 0;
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

    // The dispatcher it was registered with: its step's placements and manifold scratch.
    ZoneDispatcher& Zones() const { return *static_cast<ZoneDispatcher*>(m_dispatcher); }

    Children kept_;
};

}  // namespace dinosim::physics_detail
