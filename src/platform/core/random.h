#pragma once
// The game's random numbers. A RandomSource is a small seedable generator (splitmix64 seeding,
// xoshiro256** output) implemented here rather than taken from <random>, whose distributions
// differ between standard libraries: a given seed yields the same sequence on every platform
// and build, so a run with the same seed and the same input is the same run.
//
// Integers are drawn with the upper bound excluded, reals with both bounds included.

#include <cstdint>

#include "platform/math/types.h"

namespace dinosim {

// Maps the top 24 bits of a raw 64-bit draw onto [0, 1], both ends included: all-zero bits
// give 0, all-one bits give 1. Every real-valued draw goes through this.
float UnitFloatFromBits(uint64_t bits);

class RandomSource {
  public:
    explicit RandomSource(uint64_t seed = 0) { Seed(seed); }

    // Restarts the sequence belonging to `seed`.
    void Seed(uint64_t seed);

    // The next raw 64 bits.
    uint64_t NextBits();

    // Uniform in [minInclusive, maxExclusive); minInclusive when maxExclusive <= minInclusive.
    int Range(int minInclusive, int maxExclusive);

    // Uniform in [min, max], both included; for max < min the result lies in [max, min].
    float Range(float min, float max);

    // Uniform in [0, 1], both included.
    float Value();

    // Uniform over the disc / ball of radius 1, and over the sphere's surface. Drawn by
    // rejection so that no platform-dependent sin/cos enters the result.
    Vec2 InsideUnitCircle();
    Vec3 InsideUnitSphere();
    Vec3 OnUnitSphere();

  private:
    uint64_t state_[4];
};

// The engine's one random registry: a process-wide RandomSource that game code draws from
// unless it owns a source of its own. Seed it once at startup (the app's --seed) with
// InitState; until then it behaves as if seeded with 0. Main thread only, like the rest of the
// game loop.
namespace Random {
RandomSource& Global();
void InitState(uint64_t seed);
int Range(int minInclusive, int maxExclusive);
float Range(float min, float max);
float Value();
Vec2 InsideUnitCircle();
Vec3 InsideUnitSphere();
Vec3 OnUnitSphere();
}  // namespace Random

}  // namespace dinosim
