#pragma once
// A sphere collider. Under a non-uniform node scale the radius grows with the largest axis.

#include "platform/physics/collider.h"

namespace dinosim {

class SphereCollider final : public Collider {
  public:
    float radius() const { return radius_; }
    void SetRadius(float radius);

  private:
    ShapeBuild CreateShape(const Vec3& absScale) const override;
    ShapeMass MassProperties(const Vec3& absScale) const override;

    float radius_ = 0.5f;
};

}  // namespace dinosim
