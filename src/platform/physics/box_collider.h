#pragma once
// A box collider: `size` is the full extent along the node's local axes (scaled with the node).

#include "platform/physics/collider.h"

namespace dinosim {

class BoxCollider final : public Collider {
  public:
    const Vec3& size() const { return size_; }
    void SetSize(const Vec3& size);

  private:
    ShapeBuild CreateShape(const Vec3& absScale) const override;
    ShapeMass MassProperties(const Vec3& absScale) const override;

    Vec3 size_{1, 1, 1};
};

}  // namespace dinosim
