#pragma once
// The ground's colours, painted into the terrain mesh's vertices: wet sand at the water line,
// dry sand on the beach, grass on gentle slopes (drier higher up), rock on steep slopes and
// bare stone on the peaks, and dark silt on sea and lake floors. Pure functions of where a
// point lies, so the palette can be tuned (and tested) without building a mesh.

#include "platform/math/types.h"

namespace dinosim {

struct GroundSample {
    float aboveWater = 0;  // metres above (negative: below) the water altitude
    float steepness = 0;   // degrees from horizontal
    float variation = 0;   // −1..1, low-frequency noise that breaks up uniform areas
};

namespace TerrainColors {
inline constexpr Color kSand{0.86f, 0.79f, 0.58f, 1};
inline constexpr Color kWetSand{0.64f, 0.57f, 0.40f, 1};
inline constexpr Color kSilt{0.30f, 0.31f, 0.22f, 1};  // sea and lake floors
inline constexpr Color kGrass{0.31f, 0.53f, 0.18f, 1};
inline constexpr Color kLushGrass{0.24f, 0.47f, 0.14f, 1};
inline constexpr Color kDryGrass{0.50f, 0.55f, 0.26f, 1};
inline constexpr Color kRock{0.46f, 0.43f, 0.39f, 1};
inline constexpr Color kDarkRock{0.36f, 0.34f, 0.31f, 1};
inline constexpr Color kStone{0.62f, 0.61f, 0.58f, 1};  // high peaks
}  // namespace TerrainColors

Color GroundColor(const GroundSample& sample);

Color Mix(const Color& a, const Color& b, float t);

}  // namespace dinosim
