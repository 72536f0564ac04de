#pragma once
// The six planes of a camera's view volume, taken from its view-projection matrix (OpenGL clip
// space, depth −1..1). Used for culling renderers' world bounds: a box is outside only when it
// lies wholly behind one plane, so a box near a corner may count as inside (conservative).

#include <array>

#include "platform/math/types.h"
#include "platform/render/bounds.h"

namespace dinosim {

class Frustum {
  public:
    static Frustum FromViewProjection(const Mat4& viewProjection);

    bool Intersects(const Bounds& box) const;
    bool Contains(const Vec3& point) const;

  private:
    std::array<Vec4, 6> planes_{};  // (normal, d): inside where dot(normal, p) + d >= 0
};

}  // namespace dinosim
