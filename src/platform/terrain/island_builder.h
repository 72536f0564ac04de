#pragma once
// Builds a generated island into a scene: a "Terrain" node with the Terrain and its
// HeightFieldCollider, the trees' capsule colliders under it ("Terrain/Trees/Tree", layer
// "Tree"), and one node per water body named after it ("Water"), tagged "Water", on the
// "Water" layer, with a trigger BoxCollider and a WaterSurface. Adds the physics world to the
// scene's engine if it has none.

#include <vector>

#include "platform/terrain/island_generator.h"

namespace dinosim {

class Node;
class Scene;
class Terrain;

struct IslandNodes {
    Node* terrainNode = nullptr;
    Terrain* terrain = nullptr;
    std::vector<Node*> water;
};

IslandNodes BuildIsland(Scene& scene, const IslandWorld& world);

}  // namespace dinosim
