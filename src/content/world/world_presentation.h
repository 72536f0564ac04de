#pragma once
// What the island looks like: builds the visible world on top of the nodes BuildIsland made
// (the terrain, its tree colliders and the water trigger), so physics and pictures come from
// the same data:
//   Terrain/Ground/Chunk x,z   the height field as chunked meshes (Terrain material), coarser
//                              with distance (MeshLodSwitcher on Terrain/Ground)
//   Terrain/Grass/Patch x,y    grass and flower tufts from the detail layers, drawn near the
//                              camera only and thinned with distance (DistanceCuller and
//                              MeshLodSwitcher on Terrain/Grass)
//   Terrain/Forest/Trees x,z   the tree instances as low-poly trees, batched per chunk,
//                              simpler far away (MeshLodSwitcher on Terrain/Forest)
//   Terrain/Sea Floor          a plane under the terrain's edge, the sea bed to the horizon
//   Water/Surface              a quad at the water altitude with the Water material, reaching
//                              past the trigger to the horizon
//   Sun                        the sun and the day's sky, fog and ambient (world_lighting.h)
// Every piece is a child of its physics node, so moving the terrain moves what is drawn.

#include <cstdint>
#include <vector>

#include "content/world/terrain_mesh.h"
#include "platform/terrain/island_builder.h"

namespace dinosim {

class DistanceCuller;
class Light;
class MeshLodSwitcher;
class MeshRenderer;
class Node;
class Scene;

struct WorldPresentationOptions {
    int terrainChunksPerSide = 8;
    int terrainStep = 2;  // every 2nd height sample: 257² vertices for the 513² island
    // Chunks farther than these (metres) drop to twice, then four times the step.
    std::vector<float> terrainLodDistances{200, 450};
    bool grass = true;
    int grassPatchCells = 32;  // detail cells per side of a grass patch
    float grassDrawDistance = 120;
    float grassThinDistance = 45;  // a third of the tufts beyond
    float grassAboveWater = 1.7f;  // metres: the beach below stays bare sand
    bool trees = true;
    float treeLodDistance = 150;  // simple trees beyond
    float seaSize = 4000;         // metres across the drawn water surface
    std::uint64_t seed = 1;       // shades and scatter
    // False when nothing will be drawn (a headless run): the ground's chunks and the tree batches
    // keep their nodes, renderers and boxes (visibility and levels of detail still run) without
    // geometry, and the grass, which only ever shows near the camera, is not made at all.
    bool drawn = true;
};

struct WorldPresentation {
    TerrainChunkLayout layout;
    std::vector<MeshRenderer*> terrainChunks;  // row by row: index z · chunksPerSide + x
    std::vector<MeshRenderer*> grassPatches;   // only patches that have grass
    std::vector<MeshRenderer*> treeBatches;    // only chunks that have trees
    DistanceCuller* grassCuller = nullptr;
    MeshLodSwitcher* terrainLod = nullptr;
    MeshLodSwitcher* treeLod = nullptr;
    MeshLodSwitcher* grassLod = nullptr;
    MeshRenderer* water = nullptr;
    Light* sun = nullptr;
};

WorldPresentation BuildWorldPresentation(Scene& scene, const IslandWorld& world,
                                         const IslandNodes& nodes,
                                         const WorldPresentationOptions& options = {});

// The default options, drawn only when the scene's engine draws frames.
WorldPresentationOptions PresentationFor(const Scene& scene);

}  // namespace dinosim
