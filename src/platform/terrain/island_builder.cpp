/*
 * Turns generated island data into scene nodes, the ground first and then a trigger box for each
 * water body. The physics world is ensured before the first collider is added. The returned struct
 * holds plain pointers and owns no nodes.
 */
#include "platform/terrain/island_builder.h"

#include "platform/core/layers.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/terrain/terrain.h"
#include "platform/terrain/water_surface.h"

namespace dinosim {

IslandNodes BuildIsland(Scene& scene, const IslandWorld& world) {
    PhysicsWorld::Ensure(scene.engine());
    IslandNodes nodes;

    Node& terrainNode = scene.CreateNode("Terrain");
    terrainNode.SetPosition(world.terrainPosition);
    Terrain& terrain = terrainNode.AddComponent<Terrain>();
    // The data goes in first: the collider and tree steps below work from it.
    terrain.SetTerrainData(world.terrain);
    terrain.SyncCollider();
    terrain.RebuildTreeColliders();
    nodes.terrainNode = &terrainNode;
    nodes.terrain = &terrain;

    for (const WaterBody& body : world.waterBodies) {
        Node& node = scene.CreateNode(body.name);
        node.SetTag("Water");
        node.SetLayer(Layers::kWater);
        node.SetActive(false);  // joins the world once, fully set up
        // The box is centred on its node: heights from -20 to 10 give a centre of -5 and a size of
        // 30.
        node.SetPosition((body.min + body.max) * 0.5f);
        auto& box = node.AddComponent<BoxCollider>();
        box.SetSize(body.max - body.min);
        box.SetTrigger(true);
        node.AddComponent<WaterSurface>().SetSurfaceHeight(body.surfaceHeight);
        node.SetActive(true);
        nodes.water.push_back(&node);
    }
    return nodes;
}

}  // namespace dinosim
