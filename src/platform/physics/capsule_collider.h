#pragma once
// A capsule collider along one local axis (direction 0 = X, 1 = Y, 2 = Z). `height` is the whole
// length including both caps; a height below 2·radius makes a sphere. The radius scales with
// the larger of the two other axes' scales, the height with the direction axis' scale.

#include "platform/physics/collider.h"

namespace dinosim {

class CapsuleCollider final : public Collider {
  public:
    float radius() const { return radius_; }
    void SetRadius(float radius);
    float height() const { return height_; }
    void SetHeight(float height);
    int direction() const { return direction_; }
    void SetDirection(int axis);  // clamped to 0..2

  private:
    ShapeBuild CreateShape(const Vec3& absScale) const override;
    ShapeMass MassProperties(const Vec3& absScale) const override;
    // Radius and length of the straight middle part at this scale.
    void Scaled(const Vec3& absScale, float& radius, float& cylinder) const;

    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace dinosim
