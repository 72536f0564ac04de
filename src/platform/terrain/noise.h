#pragma once
// Seeded 2D gradient noise (Perlin's improved noise on a shuffled permutation) and fractal sums
// of it, for world generation. Implemented here so a seed gives the same world on every
// platform; only integer shuffles and float arithmetic, no <random> distributions.

#include <array>
#include <cstdint>

#include "platform/math/types.h"

namespace dinosim {

class GradientNoise {
  public:
    explicit GradientNoise(std::uint64_t seed);

    // Smooth noise in about [-1, 1], zero at integer lattice points.
    float Sample(float x, float y) const;
    // Sum of `octaves` layers, each at twice the frequency and `gain` times the amplitude of the
    // last, normalised back to about [-1, 1].
    float Fractal(float x, float y, int octaves, float gain = 0.5f) const;
    // Sharp ridges: 1 − |noise| per octave, weighted, in [0, 1].
    float Ridged(float x, float y, int octaves) const;

  private:
    float Gradient(int hash, float x, float y) const;
    // Octaves `first` … `first` + 3 of a fractal sum at once, each at twice the frequency of the
    // last (`frequency` for the first), offset by `offset` × its index: each the value Sample
    // gives one at a time, to the bit.
    void SampleOctaves(float x, float y, float frequency, int first, Vec2 offset,
                       float (&out)[4]) const;
    std::array<std::uint8_t, 512> perm_;
};

}  // namespace dinosim
