// Compound against one shape that is not a compound, zone by zone (see the header).
#include "platform/physics/compound_single_contact.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>

#include <vector>

#include "platform/physics/zone_algorithm.h"

namespace dinosim::physics_detail {
namespace {

bool BoxesMeet(const btVector3& min0, const btVector3& max0, const btVector3& min1,
               const btVector3& max1) {
    return min0.x() <= max1.x() && min1.x() <= max0.x() && min0.y() <= max1.y() &&
           min1.y() <= max0.y() && min0.z() <= max1.z() && min1.z() <= max0.z();
}

class CompoundSingleAlgorithm final : public btActivatingCollisionAlgorithm {
  public:
    CompoundSingleAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                            const btCollisionObjectWrapper* body0,
                            const btCollisionObjectWrapper* body1, bool swapped)
        : btActivatingCollisionAlgorithm(ci, body0, body1), swapped_(swapped) {}
    ~CompoundSingleAlgorithm() override { DropAll(); }

    static bool Handles(const btCollisionObjectWrapper*, const btCollisionObjectWrapper*, bool) {
        return true;
    }

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;  // fast bodies are caught by the world's swept-sphere test, not here
    }

    void getAllContactManifolds(btManifoldArray& manifolds) override {
        for (const Child& child : children_) child.algorithm->getAllContactManifolds(manifolds);
    }

    void processCollision(const btCollisionObjectWrapper* body0,
                          const btCollisionObjectWrapper* body1, const btDispatcherInfo& info,
                          btManifoldResult* out) override {
        const btCollisionObjectWrapper* compoundWrap = swapped_ ? body1 : body0;
        const btCollisionObjectWrapper* otherWrap = swapped_ ? body0 : body1;
        const auto& compound =
            static_cast<const btCompoundShape&>(*compoundWrap->getCollisionShape());
        const btCollisionShape* other = otherWrap->getCollisionShape();
        // Zones added or removed: the child indices mean other zones now.
        if (compound.getUpdateRevision() != revision_) {
            DropAll();
            revision_ = compound.getUpdateRevision();
        }
        // A closest-points query (not the step) asks with a distance and keeps nothing.
        const btScalar margin = out->m_closestPointDistanceThreshold;
        const bool query = margin > 0;
        RefreshManifolds(*out);

        btVector3 otherMin, otherMax;
        other->getAabb(otherWrap->getWorldTransform(), otherMin, otherMax);
        const btVector3 grow(margin, margin, margin);
        const btTransform& pose = compoundWrap->getWorldTransform();
        const btCollisionObject* compoundObject = compoundWrap->getCollisionObject();
        const bool compoundFirst = out->getBody0Internal() == compoundObject;
        const btCollisionObjectWrapper* formerWrap =
            compoundFirst ? out->getBody0Wrap() : out->getBody1Wrap();
        for (Child& child : children_) child.seen = false;
        const int count = compound.getNumChildShapes();
        for (int i = 0; i < count; ++i) {
            const btCollisionShape* shape = compound.getChildShape(i);
            if (gCompoundChildShapePairCallback && !gCompoundChildShapePairCallback(other, shape))
                continue;
            const btTransform world = pose * compound.getChildTransform(i);
            btVector3 min, max;
            shape->getAabb(world, min, max);
            if (!BoxesMeet(min - grow, max + grow, otherMin, otherMax)) continue;
            const btCollisionObjectWrapper wrap(compoundWrap, shape, compoundObject, world, -1, i);
            btCollisionAlgorithm* algorithm =
                query ? m_dispatcher->findAlgorithm(&wrap, otherWrap, nullptr,
                                                    BT_CLOSEST_POINT_ALGORITHMS)
                      : Kept(wrap, otherWrap);
            if (compoundFirst) {
                out->setBody0Wrap(&wrap);
                out->setShapeIdentifiersA(-1, i);
            } else {
                out->setBody1Wrap(&wrap);
                out->setShapeIdentifiersB(-1, i);
            }
            algorithm->processCollision(&wrap, otherWrap, info, out);
            if (query) Free(algorithm);
        }
        if (compoundFirst) {
            out->setBody0Wrap(formerWrap);
        } else {
            out->setBody1Wrap(formerWrap);
        }
        if (!query) DropUnseen();
    }

  private:
    struct Child {
        int index;
        btCollisionAlgorithm* algorithm;
        bool seen;
    };

    // The algorithm kept for this zone, made when its box first meets the other shape's.
    btCollisionAlgorithm* Kept(const btCollisionObjectWrapper& wrap,
                               const btCollisionObjectWrapper* otherWrap) {
        for (Child& child : children_) {
            if (child.index == wrap.m_index) {
                child.seen = true;
                return child.algorithm;
            }
        }
        btCollisionAlgorithm* algorithm =
            m_dispatcher->findAlgorithm(&wrap, otherWrap, nullptr, BT_CONTACT_POINT_ALGORITHMS);
        children_.push_back({wrap.m_index, algorithm, true});
        return algorithm;
    }

    // Points the bodies have moved away from leave every manifold before new ones come in, also
    // those of zones about to be dropped.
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

    // Zones whose box no longer meets the other shape's (or that the filter now keeps off it)
    // lose their algorithm, and with it their manifold.
    void DropUnseen() {
        std::size_t kept = 0;
        for (Child& child : children_) {
            if (child.seen) {
                children_[kept++] = child;
            } else {
                Free(child.algorithm);
            }
        }
        children_.resize(kept);
    }

    void DropAll() {
        for (Child& child : children_) Free(child.algorithm);
        children_.clear();
    }

    void Free(btCollisionAlgorithm* algorithm) {
        algorithm->~btCollisionAlgorithm();
        m_dispatcher->freeCollisionAlgorithm(algorithm);
    }

    bool swapped_;
    std::vector<Child> children_;  // grows only when more zones touch than ever before
    btManifoldArray manifolds_;    // scratch for the refresh, kept so it allocates once
    int revision_ = -1;
};

}  // namespace

void RegisterCompoundSingleContacts(btCollisionDispatcher& dispatcher) {
    // Stateless, so every dispatcher may share them.
    static ZoneCreateFunc<CompoundSingleAlgorithm> compoundFirst(false), compoundSecond(true);
    for (int other : {TERRAIN_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE,
                      BOX_SHAPE_PROXYTYPE}) {
        dispatcher.registerCollisionCreateFunc(COMPOUND_SHAPE_PROXYTYPE, other, &compoundFirst);
        dispatcher.registerCollisionCreateFunc(other, COMPOUND_SHAPE_PROXYTYPE, &compoundSecond);
    }
}

}  // namespace dinosim::physics_detail
