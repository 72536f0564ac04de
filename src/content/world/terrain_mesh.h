#pragma once
// The visible terrain: the height field cut into square chunks, each a mesh of its own so the
// renderer's frustum test skips what the camera cannot see. A chunk's vertices sit exactly on
// height-field samples (every `step`-th sample, so a 513² grid can be drawn at 257²), in the
// chunk's own space: vertex (i, j) of chunk (cx, cz) lies at
//   (i·step·cellSize.x, height(x, z), j·step·cellSize.z),  x = cx·samplesPerChunk + i·step,
// below a node placed at terrainPosition + the chunk's origin. Neighbouring chunks share their
// edge samples. The grid's nx·nz vertices come first; after them a skirt hangs `skirtDepth`
// below every edge, which hides the slits where a chunk meets a neighbour drawn at a coarser
// step (see MeshLodSwitcher). Normals come from the height field; colours from GroundColor
// (terrain_colors.h).

#include <memory>

#include "platform/math/types.h"
#include "platform/render/mesh.h"

namespace dinosim {

class TerrainData;

struct TerrainMeshOptions {
    int chunksPerSide = 8;
    int step = 2;                 // use every step-th height sample
    float waterAltitude = 55;     // world height of the water surface
    float terrainBaseHeight = 0;  // world y of the terrain's position
    std::uint64_t seed = 1;       // colour variation
    float skirtDepth = 3;         // metres; 0 builds no skirt
};

// How the grid divides into chunks: a chunk spans `samplesPerChunk` sample intervals (its last
// chunk may be shorter), rounded to a whole number of steps.
struct TerrainChunkLayout {
    int chunksPerSide = 1;
    int step = 1;
    int samplesPerChunk = 1;  // sample intervals a chunk spans (a multiple of step)
    int resolution = 2;       // samples per side of the whole grid

    static TerrainChunkLayout For(const TerrainData& data, const TerrainMeshOptions& options);
    // First sample of chunk c along an axis, and the number of intervals it spans.
    int FirstSample(int c) const { return c * samplesPerChunk; }
    int Intervals(int c) const;
    // Vertices per side of chunk c (its intervals / step + 1, plus one more when the grid's
    // last sample does not fall on a step).
    int VerticesAlong(int c) const;
    // The grid sample of vertex i of chunk c.
    int SampleOf(int c, int i) const;
};

// `step` overrides the layout's step for a coarser version of the same chunk (a whole
// multiple of the layout's step, or 0 for the layout's own).
std::shared_ptr<Mesh> BuildTerrainChunkMesh(const TerrainData& data,
                                            const TerrainChunkLayout& layout, int chunkX,
                                            int chunkZ, const TerrainMeshOptions& options,
                                            int step = 0);

// The same chunk's name and box (skirt included) without its geometry, for a run that draws
// nothing: visibility and levels of detail still see the chunk where it stands.
std::shared_ptr<Mesh> TerrainChunkOutline(const TerrainData& data, const TerrainChunkLayout& layout,
                                          int chunkX, int chunkZ,
                                          const TerrainMeshOptions& options);

}  // namespace dinosim
