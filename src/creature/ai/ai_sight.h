#pragma once
// The ray tests the AI's searches share. A sight test looks along the default ray-cast layers
// (every layer but "Ignore Raycast"), ignores trigger volumes (water is seen through) and the
// creature's own body (its zone colliders would otherwise block every line it looks along).

#include "platform/core/layers.h"
#include "platform/math/types.h"
#include "platform/physics/physics_types.h"

namespace dinosim {

class Creature;

inline constexpr LayerMask kDefaultRaycastLayers = ~LayerMask::Of(Layers::kIgnoreRaycast);

// True when nothing but the creature's own body lies between `from` and `to`.
bool SightClear(Creature& creature, const Vec3& from, const Vec3& to,
                LayerMask mask = kDefaultRaycastLayers);

// A line test with a hit report on the default layers, triggers included (so a water volume
// is hit at its surface), the creature's own body skipped.
bool GroundBelow(Creature& creature, const Vec3& from, const Vec3& to, RaycastHit& hit);

}  // namespace dinosim
