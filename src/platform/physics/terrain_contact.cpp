// Terrain contacts: which triangles lie under a zone, the closest points of the zone's core
// (a point, a segment) to each, and the manifold points they give.
// Everything is worked out in the height field's own frame and turned to world space once per
// contact.
#include "platform/physics/terrain_contact.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/segment_closest.h"
#include "platform/physics/terrain_geometry.h"
#include "platform/physics/terrain_zone_contacts.h"
#include "platform/physics/zone_algorithm.h"

namespace dinosim::physics_detail {

// A ball of radius r around c (r = 0: a point) against the triangles it reaches. A centre
// under the surface is pushed out along the face above it; otherwise every triangle within
// reach gives its closest point, as Bullet's sphere-triangle test does.
void BallContacts(const TerrainGrid& grid, const btVector3& c, btScalar r, ContactSink& sink,
                  bool liftOnly) {
    TerrainTriangle under;
    if (grid.TriangleUnder(c, under) && under.Below(c)) {
        const btScalar dPlane = under.PlaneDistance(c);
        sink.Add(c - under.normal * dPlane, under.normal, dPlane - r);
        return;
    }
    const btScalar reach = r + sink.threshold;
    grid.ForTriangles(c - btVector3(reach, reach, reach), c + btVector3(reach, reach, reach),
                      [&](const TerrainTriangle& t) {
                          const btVector3 q = t.Closest(c);
                          const btScalar d2 = (c - q).length2();
                          if (d2 >= reach * reach) return;
                          const btScalar d = std::sqrt(d2);
                          const btVector3 n = d > btScalar(1e-6) ? (c - q) / d : t.normal;
                          if (!liftOnly || n.y() > 0) sink.Add(q, n, d - r);
                      });
}

// A capsule: its two end balls, and where a triangle's edge comes closer to the axis between
// the ends than to either end (a ridge under its middle), the axis' closest point there.
void CapsuleContacts(const TerrainGrid& grid, const btVector3& a, const btVector3& b, btScalar r,
                     ContactSink& sink) {
    TerrainTriangle under;
    const bool buriedA = grid.TriangleUnder(a, under) && under.Below(a);
    if (buriedA)
        sink.Add(a - under.normal * under.PlaneDistance(a), under.normal,
                 under.PlaneDistance(a) - r);
    const bool buriedB = grid.TriangleUnder(b, under) && under.Below(b);
    if (buriedB)
        sink.Add(b - under.normal * under.PlaneDistance(b), under.normal,
                 under.PlaneDistance(b) - r);
    if (buriedA && buriedB) return;

    const btScalar reach = r + sink.threshold, reach2 = reach * reach;
    btVector3 lo = a, hi = a;
    lo.setMin(b);
    hi.setMax(b);
    const btVector3 pad(reach, reach, reach);
    grid.ForTriangles(lo - pad, hi + pad, [&](const TerrainTriangle& t) {
        btScalar nearestEnd2 = BT_LARGE_FLOAT;
        for (int end = 0; end < 2; ++end) {
            if (end == 0 ? buriedA : buriedB) continue;
            const btVector3& e = end == 0 ? a : b;
            const btVector3 q = t.Closest(e);
            const btScalar d2 = (e - q).length2();
            nearestEnd2 = std::min(nearestEnd2, d2);
            if (d2 >= reach2) continue;
            const btScalar d = std::sqrt(d2);
            sink.Add(q, d > btScalar(1e-6) ? (e - q) / d : t.normal, d - r);
        }
        // The axis through the face: deeper than the radius; pushed out along the face from
        // its lower end.
        btVector3 crossing;
        if (t.SegmentCrosses(a, b, crossing)) {
            const btScalar da = t.PlaneDistance(a), db = t.PlaneDistance(b);
            const btVector3& low = da < db ? a : b;
            const btScalar dLow = std::min(da, db);
            sink.Add(low - t.normal * dLow, t.normal, dLow - r);
            return;
        }
        btScalar best2 = std::min(nearestEnd2, reach2);
        btVector3 bestS(0, 0, 0), bestQ(0, 0, 0);
        bool found = false;
        for (int edge = 0; edge < 3; ++edge) {
            const btVector3& p = t.v[edge];
            const btVector3& q = t.v[(edge + 1) % 3];
            btScalar s, u;
            ClosestOfSegments(a, b, p, q, s, u);
            if (s <= 0 || s >= 1) continue;  // an end: done above
            const btVector3 onAxis = a + (b - a) * s, onEdge = p + (q - p) * u;
            const btScalar d2 = (onAxis - onEdge).length2();
            if (d2 < best2 * btScalar(0.9999)) {
                best2 = d2;
                bestS = onAxis;
                bestQ = onEdge;
                found = true;
            }
        }
        if (!found || best2 <= btScalar(1e-12)) return;
        if (grid.TriangleUnder(bestS, under) && under.Below(bestS)) return;
        const btScalar d = std::sqrt(best2);
        sink.Add(bestQ, (bestS - bestQ) / d, d - r);
    });
}

namespace {

class TerrainContactAlgorithm final : public ZoneAlgorithm {
  public:
    TerrainContactAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                            const btCollisionObjectWrapper* body0,
                            const btCollisionObjectWrapper* body1, bool swapped)
        : ZoneAlgorithm(ci, body0, body1), swapped_(swapped) {}

    // Our height fields; any other keeps Bullet's algorithm.
    static bool Handles(const btCollisionObjectWrapper* body0,
                        const btCollisionObjectWrapper* body1, bool swapped) {
        const btCollisionObjectWrapper* ground = swapped ? body0 : body1;
        return dynamic_cast<const TerrainGridShape*>(ground->getCollisionShape()) != nullptr;
    }

    void processCollision(const btCollisionObjectWrapper* body0,
                          const btCollisionObjectWrapper* body1, const btDispatcherInfo&,
                          btManifoldResult* out) override {
        if (!manifold_) return;
        out->setPersistentManifold(manifold_);
        const btCollisionObjectWrapper* zone = swapped_ ? body1 : body0;
        const btCollisionObjectWrapper* ground = swapped_ ? body0 : body1;
        const auto& shape = static_cast<const TerrainGridShape&>(*ground->getCollisionShape());
        const btTransform& terrain = ground->getWorldTransform();
        ContactSink sink(manifold_->getContactBreakingThreshold());
        const TerrainGrid grid(shape);
        // The zone in the height field's frame.
        const btTransform local = terrain.inverseTimes(zone->getWorldTransform());
        const btCollisionShape& convex = *zone->getCollisionShape();
        switch (convex.getShapeType()) {
            case SPHERE_SHAPE_PROXYTYPE:
                BallContacts(grid, local.getOrigin(),
                             static_cast<const btSphereShape&>(convex).getRadius(), sink);
                break;
            case CAPSULE_SHAPE_PROXYTYPE: {
                const auto& capsule = static_cast<const btCapsuleShape&>(convex);
                const btVector3 axis =
                    local.getBasis().getColumn(capsule.getUpAxis()) * capsule.getHalfHeight();
                CapsuleContacts(grid, local.getOrigin() - axis, local.getOrigin() + axis,
                                capsule.getRadius(), sink);
                break;
            }
            case BOX_SHAPE_PROXYTYPE: {
                const auto& box = static_cast<const btBoxShape&>(convex);
                BoxContacts(grid, local, box.getHalfExtentsWithoutMargin(), box.getMargin(), sink);
                break;
            }
            default:
                break;
        }
        sink.Flush(*out, terrain, manifold_->getBody0() == zone->getCollisionObject());
        if (ownManifold_) out->refreshContactPoints();
    }

  private:
    bool swapped_;
};

}  // namespace

void RegisterTerrainContacts(btCollisionDispatcher& dispatcher) {
    // Stateless, so every dispatcher may share them.
    static ZoneCreateFunc<TerrainContactAlgorithm> zoneFirst(false), terrainFirst(true);
    for (const int zone : {SPHERE_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE}) {
        dispatcher.registerCollisionCreateFunc(zone, TERRAIN_SHAPE_PROXYTYPE, &zoneFirst);
        dispatcher.registerCollisionCreateFunc(TERRAIN_SHAPE_PROXYTYPE, zone, &terrainFirst);
    }
}

}  // namespace dinosim::physics_detail
