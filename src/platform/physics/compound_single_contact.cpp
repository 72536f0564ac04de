// Compound against one shape that is not a compound, zone by zone (see the header).
#include "platform/physics/compound_single_contact.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>

#include <vector>

#include "platform/physics/kept_child_algorithms.h"
#include "platform/physics/zone_algorithm.h"
#include "platform/physics/zone_dispatcher.h"

namespace dinosim::physics_detail {
namespace {

// Keeps a child algorithm per zone, by the zone's child index.
class CompoundSingleAlgorithm final : public CompoundZoneAlgorithm<int> {
  public:
    // `swapped` is fixed when the algorithm is made: false when the compound comes as body0, true
    // when it comes as body1. The two create functions registered below supply the two values.
    CompoundSingleAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                            const btCollisionObjectWrapper* body0,
                            const btCollisionObjectWrapper* body1, bool swapped)
        : CompoundZoneAlgorithm(ci, body0, body1), swapped_(swapped) {}

    // Works in two passes of rejection: first the box around all the zones against the other
    // shape's box, then each zone by filter and by its own box. What is left runs a child
    // algorithm, kept between steps for contacts and thrown away at once for a query.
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
            // Must come before anything uses the kept algorithms, since they are looked up by
            // child index. After a removal, index 3 could find the algorithm made for a different
            // shape.
            kept_.DropAll(*m_dispatcher);
            revision_ = compound.getUpdateRevision();
        }
        kept_.PrefetchTouching();
        // A closest-points query (not the step) asks with a distance and keeps nothing.
        const btScalar margin = out->m_closestPointDistanceThreshold;
        const bool query = margin > 0;

        btVector3 otherMin, otherMax;
        other->getAabb(otherWrap->getWorldTransform(), otherMin, otherMax);
        const btVector3 grow(margin, margin, margin);
        const btCollisionObject* compoundObject = compoundWrap->getCollisionObject();
        // Asked of the result itself rather than taken from `swapped_`: what matters here is which
        // side of `out` holds the compound, and that decides which wrapper and which identifiers
        // are replaced per zone.
        const bool compoundFirst = out->getBody0Internal() == compoundObject;
        const btCollisionObjectWrapper* formerWrap =
            compoundFirst ? out->getBody0Wrap() : out->getBody1Wrap();
        const PlacedBody placed = Zones().placements().Zones(*compoundWrap);
        // Where the box around all the zones misses the other shape's, every zone's does.
        if (!BoxesMeet(placed.min - grow, placed.max + grow, otherMin, otherMax)) {
            // This return skips the DropUnseen at the end, so the algorithms of zones that touched
            // last step have to go here.
            if (!query) kept_.DropAll(*m_dispatcher);
            return;
        }
        kept_.RefreshManifolds(*out, Zones().manifoldScratch());
        // Opens the round that DropUnseen closes: a zone that does not reach Process in between
        // loses its kept algorithm.
        kept_.StartStep();
        const ShapeStamp otherStamp = StampOf(*other);
        PlacedZone otherZone;  // the other shape's capsule, when first asked for
        bool otherHeld = false;
        const int count = compound.getNumChildShapes();
        for (int i = 0; i < count; ++i) {
            const ZoneBoxes& box = placed.boxes[i];
            const PlacedZone& zone = placed.zones[i];
            const btCollisionShape* shape = zone.shape;
            if (!ChildFilterPasses(gCompoundChildShapePairCallback, other, otherStamp, shape,
                                   zone.stamp))
                continue;
            // Only the zone's box is grown, so the margin counts once: with a margin of 0.5, boxes
            // 0.4 apart along an axis still meet and boxes 0.6 apart do not.
            if (!BoxesMeet(box.min - grow, box.max + grow, otherMin, otherMax)) continue;
            // Lives for this iteration only, while `out` holds its address, which is why the
            // former wrapper is put back after the loop.
            const btCollisionObjectWrapper wrap(compoundWrap, shape, compoundObject, zone.world, -1,
                                                i);
            if (compoundFirst) {
                out->setBody0Wrap(&wrap);
                out->setShapeIdentifiersA(-1, i);
            } else {
                out->setBody1Wrap(&wrap);
                out->setShapeIdentifiersB(-1, i);
            }
            if (query) {
                btCollisionAlgorithm* algorithm = m_dispatcher->findAlgorithm(
                    &wrap, otherWrap, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
                algorithm->processCollision(&wrap, otherWrap, info, out);
                Children::Free(*m_dispatcher, algorithm);
            } else {
                kept_.Process(
                    i,
                    [&] {
                        return m_dispatcher->findAlgorithm(&wrap, otherWrap, nullptr,
                                                           BT_CONTACT_POINT_ALGORITHMS);
                    },
                    [&] {
                        // The other shape is the same for every zone, so its capsule is worked out
                        // at most once per call, and not at all if no gap is asked for.
                        if (!otherHeld) {
                            otherZone.world = otherWrap->getWorldTransform();
                            otherZone.shape = other;
                            HoldInCapsule(otherZone);
                            otherHeld = true;
                        }
                        return LeastGap(zone, otherZone);
                    },
                    &wrap, otherWrap, info, out, Zones().manifoldScratch());
            }
        }
        if (compoundFirst) {
            out->setBody0Wrap(formerWrap);
        } else {
            out->setBody1Wrap(formerWrap);
        }
        // A query must not do this: it passes no zone through Process, so the algorithms the step
        // keeps would all count as unseen.
        if (!query) kept_.DropUnseen(*m_dispatcher);
    }

  private:
    bool swapped_;
    // Differs from the revision of a new compound, so the first call takes the reset branch and
    // records the real one.
    int revision_ = -1;
};

}  // namespace

void RegisterCompoundSingleContacts(ZoneDispatcher& dispatcher) {
    // Stateless, so every dispatcher may share them.
    static ZoneCreateFunc<CompoundSingleAlgorithm> compoundFirst(false), compoundSecond(true);
    // Each type is registered in both orders, as the dispatcher's table is indexed by first and
    // second type: four types give eight entries.
    for (int other : {TERRAIN_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE,
                      BOX_SHAPE_PROXYTYPE}) {
        dispatcher.registerCollisionCreateFunc(COMPOUND_SHAPE_PROXYTYPE, other, &compoundFirst);
        dispatcher.registerCollisionCreateFunc(other, COMPOUND_SHAPE_PROXYTYPE, &compoundSecond);
    }
}

}  // namespace dinosim::physics_detail
