#pragma once
// The closest points of two segments, by their parameters: what the contacts of capsules (with
// the terrain's edges, with each other) are measured from.
#include <LinearMath/btVector3.h>

namespace dinosim::physics_detail {

// The point of the segment a-b closest to the segment p-q: the parameters along both.
inline void ClosestOfSegments(const btVector3& a, const btVector3& b, const btVector3& p,
                              const btVector3& q, btScalar& s, btScalar& t) {
    const btVector3 d1 = b - a, d2 = q - p, r = a - p;
    const btScalar aa = d1.length2(), ee = d2.length2(), f = d2.dot(r);
    constexpr btScalar kEps = btScalar(1e-12);
    if (aa <= kEps && ee <= kEps) {
        s = t = 0;
        return;
    }
    if (aa <= kEps) {
        s = 0;
        t = btClamped(f / ee, btScalar(0), btScalar(1));
        return;
    }
    const btScalar c = d1.dot(r);
    if (ee <= kEps) {
        t = 0;
        s = btClamped(-c / aa, btScalar(0), btScalar(1));
        return;
    }
    const btScalar bb = d1.dot(d2), denom = aa * ee - bb * bb;
    s = denom > kEps * aa * ee ? btClamped((bb * f - c * ee) / denom, btScalar(0), btScalar(1))
                               : btScalar(0);
    t = (bb * s + f) / ee;
    if (t < 0) {
        t = 0;
        s = btClamped(-c / aa, btScalar(0), btScalar(1));
    } else if (t > 1) {
        t = 1;
        s = btClamped((bb - c) / aa, btScalar(0), btScalar(1));
    }
}

}  // namespace dinosim::physics_detail
