#pragma once
// Where the parade puts its creatures on the island: land creatures on gentle dry ground, one
// per spot, spread apart; swimmers in open water deep enough for their size.

#include <vector>

#include "platform/math/types.h"

namespace dinosim {

class Terrain;

struct ParadeSpots {
    std::vector<Vec3> land;
    std::vector<Vec3> water;  // on the water surface
};

// Up to `landCount` and `waterCount` spots, nearest the island's middle first, at least
// `spacing` apart. Deterministic for a terrain.
ParadeSpots FindParadeSpots(const Terrain& terrain, float waterAltitude, int landCount,
                            int waterCount, float spacing);

}  // namespace dinosim
