#pragma once
// An axis-aligned box in world or local space, stored as centre and half-size (extents), as
// renderers report it for culling. An empty Bounds (`IsEmpty`) grows from the first point it
// encapsulates.

#include "platform/math/types.h"

namespace dinosim {

struct Bounds {
    Vec3 center{0, 0, 0};
    Vec3 extents{-1, -1, -1};  // negative: empty

    static Bounds FromMinMax(const Vec3& min, const Vec3& max);
    static Bounds FromCenterSize(const Vec3& center, const Vec3& size) {
        return {center, size * 0.5f};
    }

    bool IsEmpty() const { return extents.x < 0 || extents.y < 0 || extents.z < 0; }
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    Vec3 size() const { return extents * 2.0f; }

    void Encapsulate(const Vec3& point);
    void Encapsulate(const Bounds& other);
    void Expand(float amount);  // grows every side by `amount`
    bool Contains(const Vec3& point) const;
};

// The world box around `local` carried through `matrix` (the box around its eight corners).
Bounds TransformBounds(const Mat4& matrix, const Bounds& local);

}  // namespace dinosim
