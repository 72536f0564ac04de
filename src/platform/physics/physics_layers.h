#pragma once
// The layers the physics world and the terrain rely on, named in the engine's layer registry
// when the first physics world starts ("Default" = 0 and "Water" = 4 are named by the core).

namespace dinosim::PhysicsLayers {

inline constexpr int kTree = 8;

// Names the layers above; idempotent.
void Register();

}  // namespace dinosim::PhysicsLayers
