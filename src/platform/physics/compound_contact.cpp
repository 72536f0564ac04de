// Compound against compound, zone by zone. Each body's zones are placed in the world once a step
// (the dispatcher's placements, shared by all its pairs); only the zones that reach into the
// other compound's box are paired, and each pair whose boxes meet (and whose layers collide)
// runs the child algorithm the dispatcher picks for the two shapes (our closest-point contacts
// for round zones, Bullet's for boxes), kept while the boxes meet.
// Every child algorithm keeps its own manifold and the points name both zones' child indices, so
// contact delivery knows which zone touched which, as with Bullet's compound algorithm.
#include "platform/physics/compound_contact.h"

#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>

#include <utility>
#include <vector>

#include "platform/physics/kept_child_algorithms.h"
#include "platform/physics/zone_algorithm.h"
#include "platform/physics/zone_dispatcher.h"

namespace dinosim::physics_detail {
namespace {

// The zones of one side are paired a handful at a time: a creature has 5-15.
constexpr int kZonesAtATime = 32;

// Keeps a child algorithm per pair of zones, by both zones' child indices.
class CompoundContactAlgorithm final : public CompoundZoneAlgorithm<std::pair<int, int>> {
  public:
    CompoundContactAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                             const btCollisionObjectWrapper* body0,
                             const btCollisionObjectWrapper* body1, bool)
        : CompoundZoneAlgorithm(ci, body0, body1) {}

    void processCollision(const btCollisionObjectWrapper* body0,
                          const btCollisionObjectWrapper* body1, const btDispatcherInfo& info,
                          btManifoldResult* out) override {
        const auto& compound0 = static_cast<const btCompoundShape&>(*body0->getCollisionShape());
        const auto& compound1 = static_cast<const btCompoundShape&>(*body1->getCollisionShape());
        // Zones added or removed: the child indices mean other zones now.
        if (compound0.getUpdateRevision() != revision0_ ||
            compound1.getUpdateRevision() != revision1_) {
            kept_.DropAll(*m_dispatcher);
            revision0_ = compound0.getUpdateRevision();
            revision1_ = compound1.getUpdateRevision();
        }
        kept_.PrefetchTouching();

        // A closest-points query (not the step) asks with a distance and keeps nothing.
        const btScalar margin = out->m_closestPointDistanceThreshold;
        const bool query = margin > 0;
        const btVector3 grow(margin, margin, margin);
        // The boxes around each body's zones in the world, placed once this step: where they
        // do not meet, no two zones' boxes do.
        PlacedBody placed0, placed1;
        Zones().placements().Zones(*body0, *body1, placed0, placed1);
        const btVector3 around0Min = placed0.min - grow, around0Max = placed0.max + grow;
        if (!BoxesMeet(around0Min, around0Max, placed1.min, placed1.max)) {
            if (!query) kept_.DropAll(*m_dispatcher);
            return;
        }
        // Each compound's box in the other's frame: the zones outside it cannot touch. Bodies
        // stay paired while their broad-phase boxes (grown for motion) meet, so these tests,
        // on the compounds alone, settle most pairs.
        const btTransform& pose0 = body0->getWorldTransform();
        const btTransform& pose1 = body1->getWorldTransform();
        btVector3 min1In0, max1In0, min0In1, max0In1, own0Min, own0Max;
        compound1.getAabb(pose0.inverseTimes(pose1), min1In0, max1In0);
        min1In0 -= grow;
        max1In0 += grow;
        compound0.getAabb(btTransform::getIdentity(), own0Min, own0Max);
        if (!BoxesMeet(own0Min, own0Max, min1In0, max1In0)) {
            if (!query) kept_.DropAll(*m_dispatcher);
            return;
        }
        compound0.getAabb(pose1.inverseTimes(pose0), min0In1, max0In1);
        min0In1 -= grow;
        max0In1 += grow;
        kept_.RefreshManifolds(*out, Zones().manifoldScratch());
        kept_.StartStep();
        const btCollisionObjectWrapper* formerWrap0 = out->getBody0Wrap();
        const btCollisionObjectWrapper* formerWrap1 = out->getBody1Wrap();
        const int count0 = compound0.getNumChildShapes(), count1 = compound1.getNumChildShapes();
        for (int first1 = 0; first1 < count1; first1 += kZonesAtATime) {
            // The second side's zones that reach into the first compound's box (as the
            // compound's tree keeps them, in its own frame) and the first's zones' box in the
            // world, and their world box.
            int reaching1[kZonesAtATime];
            int kept = 0;
            btVector3 min1(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
            btVector3 max1 = -min1;
            for (int i = first1; i < count1 && i < first1 + kZonesAtATime; ++i) {
                const ZoneBoxes& box = placed1.boxes[i];
                if (!BoxesMeet(box.localMin, box.localMax, min0In1, max0In1) ||
                    !BoxesMeet(box.min, box.max, around0Min, around0Max))
                    continue;
                min1.setMin(box.min);
                max1.setMax(box.max);
                reaching1[kept++] = i;
            }
            if (kept == 0) continue;
            for (int i = 0; i < count0; ++i) {
                const ZoneBoxes& box0 = placed0.boxes[i];
                if (!BoxesMeet(box0.localMin, box0.localMax, min1In0, max1In0)) continue;
                const btVector3 min0 = box0.min - grow, max0 = box0.max + grow;
                if (!BoxesMeet(min0, max0, min1, max1)) continue;
                const PlacedZone& z0 = placed0.zones[i];
                for (int k = 0; k < kept; ++k) {
                    const int i1 = reaching1[k];
                    if (!BoxesMeet(min0, max0, placed1.boxes[i1].min, placed1.boxes[i1].max))
                        continue;
                    const PlacedZone& z1 = placed1.zones[i1];
                    if (!ChildFilterPasses(gCompoundCompoundChildShapePairCallback, z0.shape,
                                           z0.stamp, z1.shape, z1.stamp))
                        continue;
                    const btCollisionObjectWrapper wrap0(
                        body0, z0.shape, body0->getCollisionObject(), z0.world, -1, i);
                    const btCollisionObjectWrapper wrap1(
                        body1, z1.shape, body1->getCollisionObject(), z1.world, -1, i1);
                    out->setBody0Wrap(&wrap0);
                    out->setBody1Wrap(&wrap1);
                    out->setShapeIdentifiersA(-1, i);
                    out->setShapeIdentifiersB(-1, i1);
                    if (query) {
                        btCollisionAlgorithm* algorithm = m_dispatcher->findAlgorithm(
                            &wrap0, &wrap1, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
                        algorithm->processCollision(&wrap0, &wrap1, info, out);
                        Children::Free(*m_dispatcher, algorithm);
                    } else {
                        kept_.Process(
                            {i, i1},
                            [&] {
                                return m_dispatcher->findAlgorithm(&wrap0, &wrap1, nullptr,
                                                                   BT_CONTACT_POINT_ALGORITHMS);
                            },
                            [&] { return LeastGap(z0, z1); }, &wrap0, &wrap1, info, out,
                            Zones().manifoldScratch());
                    }
                }
            }
        }
        out->setBody0Wrap(formerWrap0);
        out->setBody1Wrap(formerWrap1);
        if (!query) kept_.DropUnseen(*m_dispatcher);
    }

  private:
    int revision0_ = -1, revision1_ = -1;
};

}  // namespace

void RegisterCompoundContacts(ZoneDispatcher& dispatcher) {
    // Stateless, so every dispatcher may share it.
    static ZoneCreateFunc<CompoundContactAlgorithm> contacts(false);
    dispatcher.registerCollisionCreateFunc(COMPOUND_SHAPE_PROXYTYPE, COMPOUND_SHAPE_PROXYTYPE,
                                           &contacts);
}

}  // namespace dinosim::physics_detail
