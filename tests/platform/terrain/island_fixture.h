#pragma once
// One generated island (a light 257-sample version of the game's world), made once for a
// test suite because generation is the slow part.

#include <gtest/gtest.h>

#include "platform/terrain/island_generator.h"

namespace dinosim::terrain_test {

inline constexpr std::uint64_t kSeed = 20240611;

inline IslandOptions LightIsland() {
    IslandOptions options;
    options.heightmapResolution = 257;
    options.detailResolution = 256;
    return options;
}

inline const IslandWorld& SharedIsland() {
    static const IslandWorld world = IslandGenerator::Generate(kSeed, LightIsland());
    return world;
}

}  // namespace dinosim::terrain_test
