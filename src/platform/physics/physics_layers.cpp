/*
 * Stores the tree layer's name in the layer registry under index 8.
 */
#include "platform/physics/physics_layers.h"

#include "platform/core/layers.h"

namespace dinosim::PhysicsLayers {

void Register() {
    Layers::SetName(kTree, "Tree");
}

}  // namespace dinosim::PhysicsLayers
