#pragma once
// The seeded island world: about a kilometre of land in a sea, with beaches and shallow shores
// at the water altitude, plains, hills, a few mountains with slopes steeper than 45°, lakes in
// the interior, grass on gentle dry slopes and clusters of trees on dry land. The same seed and
// options always give the same world (own noise and random source; no <random> distributions).
//
// All water lies at one altitude (the creature manager's water altitude). One trigger box on
// the "Water" layer spans the whole area below that altitude, so the sea and every lake are
// inside it, and each lake has a box of its own over its basin with its own surface height;
// `lakes` describes the inland basins for game code that wants them.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/types.h"
#include "platform/terrain/terrain_data.h"

namespace dinosim {

struct IslandOptions {
    float size = 1024;              // metres across, X and Z
    float heightRange = 200;        // the terrain's size.y
    int heightmapResolution = 513;  // samples per side
    int detailResolution = 512;     // grass cells per side
    float waterAltitude = 55;
    int mountainCount = 3;
    int lakeCount = 3;
    int treeClusterCount = 36;
    bool centred = true;  // terrain at (−size/2, 0, −size/2), the island around the origin
};

// A water trigger volume: an axis-aligned box in world space and its surface height.
struct WaterBody {
    std::string name;
    Vec3 min{0};
    Vec3 max{0};
    float surfaceHeight = 0;
};

struct Lake {
    Vec2 centre{0};  // world x, z
    float radius = 0;
    float floorHeight = 0;  // world height of the deepest point
};

struct IslandWorld {
    std::shared_ptr<TerrainData> terrain;
    Vec3 terrainPosition{0};
    float waterAltitude = 0;
    std::vector<WaterBody> waterBodies;
    std::vector<Lake> lakes;
};

namespace IslandGenerator {
// Detail layer indices of the generated terrain.
inline constexpr int kGrassLayer = 0;
inline constexpr int kFlowerLayer = 1;

IslandWorld Generate(std::uint64_t seed, const IslandOptions& options = {});
}  // namespace IslandGenerator

}  // namespace dinosim
