#pragma once
// Boxes against segments (a grid's edges, a capsule's axis), as the box contacts need them:
// the segment's point nearest the box and the part of it inside. Inline: the contacts call
// these for every edge under a box.
#include <LinearMath/btMatrix3x3.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace dinosim::physics_detail {

// A box as Bullet makes it: an inner box grown by the margin in every direction (its edges and
// corners rounded), in the frame of whatever it meets.
struct RoundedBox {
    btVector3 centre;
    btMatrix3x3 axes;  // columns: the box's own axes
    btVector3 inner, outer;
    btScalar margin;

    btVector3 ToBox(const btVector3& p) const { return (p - centre) * axes; }
    // The point of the inner box nearest q (box frame).
    btVector3 NearestInner(const btVector3& q) const {
        btVector3 nearest = q;
        nearest.setMax(-inner);
        nearest.setMin(inner);
        return nearest;
    }
};

// The parameter of the point of the segment a-b (box frame) nearest the inner box. Between
// the points where the segment crosses the box's slabs the squared distance is one quadratic.
inline btScalar NearestToInner(const RoundedBox& box, const btVector3& a, const btVector3& b) {
    const btVector3 d = b - a;
    btScalar cuts[8] = {0, 1};
    int count = 2;
    for (int axis = 0; axis < 3; ++axis) {
        if (std::abs(d[axis]) < btScalar(1e-9)) continue;
        for (const btScalar bound : {-box.inner[axis], box.inner[axis]}) {
            const btScalar t = (bound - a[axis]) / d[axis];
            if (t > 0 && t < 1) cuts[count++] = t;
        }
    }
    for (int i = 1; i < count; ++i) {
        for (int j = i; j > 0 && cuts[j] < cuts[j - 1]; --j) std::swap(cuts[j], cuts[j - 1]);
    }
    btScalar best = 0, bestDistance2 = BT_LARGE_FLOAT;
    for (int i = 0; i + 1 < count; ++i) {
        const btScalar t0 = cuts[i], t1 = cuts[i + 1];
        const btVector3 mid = a + d * (btScalar(0.5) * (t0 + t1));
        // The axes outside the box over this piece pull toward their bound.
        btScalar num = 0, den = 0;
        for (int axis = 0; axis < 3; ++axis) {
            const btScalar e = box.inner[axis];
            if (mid[axis] > e || mid[axis] < -e) {
                const btScalar bound = mid[axis] > e ? e : -e;
                num += (bound - a[axis]) * d[axis];
                den += d[axis] * d[axis];
            }
        }
        const btScalar t = den > 0 ? std::clamp(num / den, t0, t1) : t0;
        const btVector3 at = a + d * t;
        const btScalar distance2 = (at - box.NearestInner(at)).length2();
        if (distance2 < bestDistance2) {
            bestDistance2 = distance2;
            best = t;
        }
    }
    return best;
}

// The part [t0, t1] of the segment a-b (box frame) inside the inner box: false when it misses
// it; whether either end was cut off (an end not cut lies inside the box).
inline bool ClipToInner(const RoundedBox& box, const btVector3& a, const btVector3& b, btScalar& t0,
                        btScalar& t1, bool& clipped0, bool& clipped1) {
    t0 = 0, t1 = 1;
    clipped0 = clipped1 = false;
    const btVector3 d = b - a;
    for (int axis = 0; axis < 3; ++axis) {
        const btScalar e = box.inner[axis];
        if (std::abs(d[axis]) < btScalar(1e-9)) {
            if (std::abs(a[axis]) > e) return false;
            continue;
        }
        btScalar tIn = (-e - a[axis]) / d[axis], tOut = (e - a[axis]) / d[axis];
        if (tIn > tOut) std::swap(tIn, tOut);
        if (tIn > t0) t0 = tIn, clipped0 = true;
        if (tOut < t1) t1 = tOut, clipped1 = true;
        if (t0 > t1) return false;
    }
    return true;
}

}  // namespace dinosim::physics_detail
