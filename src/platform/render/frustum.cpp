/*
 * Turns a view-projection matrix into six inward-facing planes and tests boxes and points against
 * them; a test fails at the first plane that has the whole box, or the point, behind it.
 */
#include "platform/render/frustum.h"

#include <cmath>

namespace dinosim {

Frustum Frustum::FromViewProjection(const Mat4& m) {
    // Gribb–Hartmann: each plane is the fourth row of the matrix plus or minus another row.
    const Vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const Vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const Vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const Vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
    Frustum f;
    f.planes_ = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
    for (Vec4& p : f.planes_) {
        const float length = glm::length(Vec3(p));
        if (length > 0) p /= length;
    }
    return f;
}

bool Frustum::Intersects(const Bounds& box) const {
    if (box.IsEmpty()) return false;
    for (const Vec4& p : planes_) {
        const Vec3 n(p);
        // Half the box's reach along the normal: extents (1, 2, 3) and normal (0, 1, 0) give 2, so
        // a centre 2.5 behind the plane is outside and one 1.5 behind still crosses it.
        const float radius = std::abs(n.x) * box.extents.x + std::abs(n.y) * box.extents.y +
                             std::abs(n.z) * box.extents.z;
        if (glm::dot(n, box.center) + p.w < -radius) return false;
    }
    return true;
}

bool Frustum::Contains(const Vec3& point) const {
    for (const Vec4& p : planes_) {
        if (glm::dot(Vec3(p), point) + p.w < 0) return false;
    }
    return true;
}

}  // namespace dinosim
