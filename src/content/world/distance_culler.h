#pragma once
// Switches small far-away renderers off: grass patches are too fine to see past a hundred
// metres or so, and drawing them anyway is most of a frame on a software rasteriser. Each
// frame after animation (before the visibility pass) every listed renderer is enabled only
// while the main camera is within `maxDistance` of its bounds. Renderers that are destroyed
// drop out of the list; without a main camera nothing changes.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/render/renderer.h"

namespace dinosim {

class DistanceCuller final : public Component {
  public:
    float maxDistance = 140;
    std::vector<Ref<Renderer>> renderers;

    // Applies the rule for a viewer at `eye` now.
    void Apply(const Vec3& eye);

    void LateUpdate() override;
};

}  // namespace dinosim
