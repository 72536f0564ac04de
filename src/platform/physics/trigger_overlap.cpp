// Overlap of a zone with a trigger box, in the box's own frame: the distance from a point or a
// segment to the box, or the separating axes of two boxes. An overlap leaves one manifold
// point inside the zone, which is all the contact events read of a trigger pair.
#include "platform/physics/trigger_overlap.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/zone_algorithm.h"

namespace dinosim::physics_detail {
namespace {

bool IsTriggerBox(const btCollisionObjectWrapper* w) {
    return w->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE &&
           (w->getCollisionObject()->getCollisionFlags() &
            btCollisionObject::CF_NO_CONTACT_RESPONSE);
}

// Squared distance from p to the box of half extents `half` centred on the origin.
btScalar DistanceToBox2(const btVector3& p, const btVector3& half) {
    btScalar d2 = 0;
    for (int i = 0; i < 3; ++i) {
        const btScalar out = std::abs(p[i]) - half[i];
        if (out > 0) d2 += out * out;
    }
    return d2;
}

// How far the ball around the segment a-b of radius r reaches into the box (negative: it
// overlaps), for r = 0 and a = b a point. The distance along the segment is convex, so a
// section search finds its least.
btScalar SegmentDepth(const btVector3& a, const btVector3& b, btScalar r, const btVector3& half) {
    btScalar lo = 0, hi = 1;
    btScalar best = std::min(DistanceToBox2(a, half), DistanceToBox2(b, half));
    if (best > 0 && (b - a).length2() > 0) {
        for (int i = 0; i < 24 && best > 0; ++i) {
            const btScalar m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
            const btScalar d1 = DistanceToBox2(a + (b - a) * m1, half);
            const btScalar d2 = DistanceToBox2(a + (b - a) * m2, half);
            best = std::min({best, d1, d2});
            if (d1 < d2) {
                hi = m2;
            } else {
                lo = m1;
            }
        }
    }
    return std::sqrt(best) - r;
}

// Two boxes by their fifteen separating axes: negative when they overlap (the least overlap
// along a face axis), positive when an axis separates them. `centre` and `axes` place box B in
// the frame of box A (half extents `ha`).
btScalar BoxDepth(const btVector3& ha, const btVector3& centre, const btMatrix3x3& axes,
                  const btVector3& hb) {
    constexpr btScalar kParallel = btScalar(1e-6);
    btScalar r[3][3], ar[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r[i][j] = axes[i][j];
            ar[i][j] = std::abs(r[i][j]) + kParallel;
        }
    }
    const btVector3& t = centre;
    btScalar least = BT_LARGE_FLOAT;
    auto axis = [&](btScalar distance, btScalar reach) {
        least = std::min(least, reach - distance);
        return distance > reach;
    };
    for (int i = 0; i < 3; ++i) {
        if (axis(std::abs(t[i]), ha[i] + hb[0] * ar[i][0] + hb[1] * ar[i][1] + hb[2] * ar[i][2]))
            return 1;
    }
    for (int j = 0; j < 3; ++j) {
        const btScalar along = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (axis(std::abs(along), ha[0] * ar[0][j] + ha[1] * ar[1][j] + ha[2] * ar[2][j] + hb[j]))
            return 1;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const btScalar ra = ha[i1] * ar[i2][j] + ha[i2] * ar[i1][j];
            const btScalar rb = hb[j1] * ar[i][j2] + hb[j2] * ar[i][j1];
            if (std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > ra + rb) return 1;
        }
    }
    return -least;
}

class TriggerOverlapAlgorithm final : public ZoneAlgorithm {
  public:
    TriggerOverlapAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                            const btCollisionObjectWrapper* body0,
                            const btCollisionObjectWrapper* body1, bool)
        : ZoneAlgorithm(ci, body0, body1) {}

    // A zone against a box trigger; solid boxes keep Bullet's algorithms.
    static bool Handles(const btCollisionObjectWrapper* body0,
                        const btCollisionObjectWrapper* body1, bool) {
        return IsTriggerBox(body0) || IsTriggerBox(body1);
    }

    void processCollision(const btCollisionObjectWrapper* body0,
                          const btCollisionObjectWrapper* body1, const btDispatcherInfo&,
                          btManifoldResult* out) override {
        if (!manifold_) return;
        out->setPersistentManifold(manifold_);
        // The trigger's side is read each time: a pair of two box triggers has either way.
        const bool triggerFirst = IsTriggerBox(body0);
        const btCollisionObjectWrapper* trigger = triggerFirst ? body0 : body1;
        const btCollisionObjectWrapper* zone = triggerFirst ? body1 : body0;
        // Bullet's box has edges rounded by its margin: a smaller core box grown by a ball.
        const auto& box = static_cast<const btBoxShape&>(*trigger->getCollisionShape());
        const btVector3 half = box.getHalfExtentsWithMargin();
        const btScalar margin = box.getMargin();
        const btVector3 core = half - btVector3(margin, margin, margin);
        const btTransform local =
            trigger->getWorldTransform().inverseTimes(zone->getWorldTransform());
        const btCollisionShape& shape = *zone->getCollisionShape();
        btScalar depth = 1;
        switch (shape.getShapeType()) {
            case SPHERE_SHAPE_PROXYTYPE: {
                const btVector3& c = local.getOrigin();
                depth = SegmentDepth(
                    c, c, static_cast<const btSphereShape&>(shape).getRadius() + margin, core);
                break;
            }
            case CAPSULE_SHAPE_PROXYTYPE: {
                const auto& capsule = static_cast<const btCapsuleShape&>(shape);
                const btVector3 axis =
                    local.getBasis().getColumn(capsule.getUpAxis()) * capsule.getHalfHeight();
                depth = SegmentDepth(local.getOrigin() - axis, local.getOrigin() + axis,
                                     capsule.getRadius() + margin, core);
                break;
            }
            case BOX_SHAPE_PROXYTYPE:
                depth = BoxDepth(half, local.getOrigin(), local.getBasis(),
                                 static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin());
                break;
            default:
                break;
        }
        // The state of this step alone: the point of the last step does not linger.
        if (ownManifold_) manifold_->clearManifold();
        if (depth < 0) {
            // One point at the zone's centre; a trigger pair reads only that it is there.
            const btVector3 centre = zone->getWorldTransform().getOrigin();
            const btVector3 up(0, 1, 0);
            out->addContactPoint(up, centre, std::min(depth, btScalar(-1e-4)));
        }
    }
};

}  // namespace

void RegisterTriggerOverlaps(btCollisionDispatcher& dispatcher) {
    // Stateless, so every dispatcher may share them.
    static ZoneCreateFunc<TriggerOverlapAlgorithm> overlap(false);
    for (const int zone : {SPHERE_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE}) {
        dispatcher.registerCollisionCreateFunc(zone, BOX_SHAPE_PROXYTYPE, &overlap);
        dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, zone, &overlap);
    }
}

}  // namespace dinosim::physics_detail
