/*
 * Grows, tests and transforms boxes, going through the corners to merge and back to centre and
 * extents. Empty boxes are handled first, because their negative extents would spoil the
 * arithmetic.
 */
#include "platform/render/bounds.h"

#include <cmath>

namespace dinosim {

Bounds Bounds::FromMinMax(const Vec3& min, const Vec3& max) {
    // On one axis, 2 to 6 gives centre 4 and extent 2.
    return {(min + max) * 0.5f, (max - min) * 0.5f};
}

void Bounds::Encapsulate(const Vec3& point) {
    if (IsEmpty()) {
        center = point;
        // Zero extents are a single point, which no longer counts as empty.
        extents = Vec3(0);
        return;
    }
    *this = FromMinMax(glm::min(min(), point), glm::max(max(), point));
}

void Bounds::Encapsulate(const Bounds& other) {
    if (other.IsEmpty()) return;
    if (IsEmpty()) {
        *this = other;
        return;
    }
    *this = FromMinMax(glm::min(min(), other.min()), glm::max(max(), other.max()));
}

void Bounds::Expand(float amount) {
    // A negative amount can empty the box: extent 1 with -2 becomes -1.
    if (!IsEmpty()) extents += Vec3(amount);
}

bool Bounds::Contains(const Vec3& p) const {
    if (IsEmpty()) return false;
    const Vec3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

Bounds TransformBounds(const Mat4& m, const Bounds& local) {
    if (local.IsEmpty()) return local;
    // Arvo's method: the new extents are the absolute linear part applied to the old ones.
    const Vec3 center = Vec3(m * Vec4(local.center, 1.0f));
    // A quarter turn about z carries extents (1, 2, 3) to (2, 1, 3).
    Vec3 extents(0);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col)
            extents[row] += std::abs(m[col][row]) * local.extents[col];
    }
    return {center, extents};
}

}  // namespace dinosim
