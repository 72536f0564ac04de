#pragma once
// A body of water: a trigger volume (a BoxCollider with isTrigger on the same node, on the
// "Water" layer) whose surface lies at a world height. Game code finds it through trigger
// callbacks or by the node's name and tag and reads the surface from here.

#include "platform/core/component.h"
#include "platform/math/types.h"

namespace dinosim {

class WaterSurface final : public Component {
  public:
    float surfaceHeight() const { return surfaceHeight_; }
    void SetSurfaceHeight(float height) { surfaceHeight_ = height; }
    // Depth of a point below the surface (negative above it).
    float DepthAt(const Vec3& worldPos) const { return surfaceHeight_ - worldPos.y; }

  private:
    float surfaceHeight_ = 0;
};

}  // namespace dinosim
