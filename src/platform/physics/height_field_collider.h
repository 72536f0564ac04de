#pragma once
// A static height-field collider (terrain). The grid spans [0, size.x] × [0, size.y] in the
// node's local X and Z from the node's origin; heights are metres above the node, row-major
// with X fastest: heights[z * samplesX + x]. The data is shared, not copied: call Refresh()
// after changing it in place. A height field never becomes part of a rigidbody.

#include <memory>
#include <vector>

#include "platform/physics/collider.h"

namespace dinosim {

class HeightFieldCollider final : public Collider {
  public:
    // samplesX, samplesZ >= 2; `heights` holds samplesX · samplesZ values. Bad input is refused
    // with an error in the log and leaves the collider empty.
    void SetHeights(std::shared_ptr<const std::vector<float>> heights, int samplesX, int samplesZ,
                    Vec2 size);
    void Refresh();

    int samplesX() const { return samplesX_; }
    int samplesZ() const { return samplesZ_; }
    Vec2 size() const { return size_; }
    bool hasData() const { return heights_ != nullptr; }

  private:
    ShapeBuild CreateShape(const Vec3& absScale) const override;
    ShapeMass MassProperties(const Vec3& absScale) const override;
    bool CanBeDynamic() const override { return false; }

    std::shared_ptr<const std::vector<float>> heights_;
    int samplesX_ = 0;
    int samplesZ_ = 0;
    Vec2 size_{0};
};

}  // namespace dinosim
