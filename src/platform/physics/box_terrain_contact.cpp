// Boxes (the creatures' body cores) against the height grid. Bullet's boxes are an inner box
// grown by the margin, so their corners are balls of the margin's radius: each corner meets the
// ground as a ball does (and one under the surface is pushed out along the face above it).
// Where the ground rises into the box between its corners (a ridge or a bump under its middle)
// the grid's samples and the triangles' edges inside it are pushed out through the box's
// underside: the ground is solid, and never pulls a box down into it.
#include <algorithm>
#include <cmath>

#include "platform/physics/box_geometry.h"
#include "platform/physics/terrain_zone_contacts.h"

namespace dinosim::physics_detail {
namespace {

// A point of the ground at `onGround` (q in the box's frame) inside the rounded box: the contact
// that pushes the box off it. Inside the inner box, out through the nearest face that looks
// down; in the rounded rim, along the rim's normal if that lifts the box.
void PushOut(const RoundedBox& box, const btVector3& onGround, const btVector3& q,
             ContactSink& sink) {
    const btVector3 out = q - box.NearestInner(q);
    const btScalar d2 = out.length2();
    if (d2 > btScalar(1e-12)) {
        const btScalar reach = box.margin + sink.threshold;
        if (d2 >= reach * reach) return;
        const btScalar d = std::sqrt(d2);
        const btVector3 lift = -(box.axes * out) / d;
        if (lift.y() > 0) sink.Add(onGround, lift, d - box.margin);
        return;
    }
    int best = -1;
    btScalar inset = BT_LARGE_FLOAT;
    for (int face = 0; face < 6; ++face) {
        const int axis = face / 2;
        const btScalar side = face % 2 == 0 ? 1 : -1;
        if (side * box.axes[1][axis] >= 0) continue;  // the face does not look down
        const btScalar in = box.inner[axis] - side * q[axis];
        if (in < inset) {
            inset = in;
            best = face;
        }
    }
    if (best < 0) return;
    const btScalar side = best % 2 == 0 ? 1 : -1;
    sink.Add(onGround, -side * box.axes.getColumn(best / 2), -inset - box.margin);
}

}  // namespace

void BoxContacts(const TerrainGrid& grid, const btTransform& pose, const btVector3& half,
                 btScalar margin, ContactSink& sink) {
    const RoundedBox box{pose.getOrigin(), pose.getBasis(), half,
                         half + btVector3(margin, margin, margin), margin};
    for (int corner = 0; corner < 8; ++corner) {
        const btVector3 local((corner & 1) ? half.x() : -half.x(),
                              (corner & 2) ? half.y() : -half.y(),
                              (corner & 4) ? half.z() : -half.z());
        BallContacts(grid, pose(local), margin, sink, /*liftOnly=*/true);
    }

    // The box's bounds in the height field's frame.
    const btMatrix3x3 absAxes = box.axes.absolute();
    const btVector3 extent(absAxes[0].dot(box.outer), absAxes[1].dot(box.outer),
                           absAxes[2].dot(box.outer));
    const btVector3 lo = box.centre - extent, hi = box.centre + extent;
    grid.ForVertices(lo, hi, [&](const btVector3& v) { PushOut(box, v, box.ToBox(v), sink); });
    grid.ForEdges(lo, hi, [&](const btVector3& p, const btVector3& q) {
        const btVector3 a = box.ToBox(p), b = box.ToBox(q);
        btScalar t0, t1;
        bool clipped0, clipped1;
        if (!ClipToInner(box, a, b, t0, t1, clipped0, clipped1)) {
            // Past the inner box the edge can only graze the rounded rim, nearest it at one
            // point.
            const btScalar t = NearestToInner(box, a, b);
            if (t > 0 && t < 1) PushOut(box, p + (q - p) * t, a + (b - a) * t, sink);
            return;
        }
        // Through the inner box: deepest where it comes in or goes out (ends inside the box
        // are grid samples, done above).
        if (clipped0) PushOut(box, p + (q - p) * t0, a + (b - a) * t0, sink);
        if (clipped1) PushOut(box, p + (q - p) * t1, a + (b - a) * t1, sink);
    });
}

}  // namespace dinosim::physics_detail
