#pragma once
// Grass and flowers from the terrain's detail layers: small tufts of two-sided blades, batched
// into one mesh per square patch of detail cells, with vertex colours (darker at the root,
// sunlit at the tip) and the ground's normal so the tufts light like the ground they grow on.
// A cell of density d holds about d × tuftsPerDensity tufts, scattered by a random source
// seeded per patch, so a patch looks the same whichever order patches are built in.
// Vertices are in the patch's own space: its node sits at terrainPosition + the patch's
// corner, (firstCellX · detailCell.x, 0, firstCellY · detailCell.y).

#include <cstdint>
#include <memory>

#include "platform/render/mesh.h"

namespace dinosim {

class TerrainData;

struct GrassOptions {
    int grassLayer = 0;
    int flowerLayer = 1;  // −1: none
    float tuftsPerDensity = 0.22f;
    float flowerChance = 0.08f;  // per flower-density unit, per cell
    float bladeHeight = 0.55f;   // metres at full density
    // Terrain-local height below which no tuft grows: keeps the beach's sand bare where the
    // detail layer still has sparse grass.
    float minHeight = 0;
    std::uint64_t seed = 1;
};

// Cells [firstX, firstX + count) × [firstY, firstY + count) of the detail grid.
std::shared_ptr<Mesh> BuildGrassPatchMesh(const TerrainData& data, int firstX, int firstY,
                                          int count, const GrassOptions& options);

// The same patch with one tuft in `keepEvery` (the same tufts in the same places), for views
// from farther away.
std::shared_ptr<Mesh> ThinGrassMesh(const Mesh& patch, int keepEvery);

}  // namespace dinosim
