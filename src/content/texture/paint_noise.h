#pragma once
// Seeded value noise for painting skins: smooth, cheap (a hashed lattice with a smoothstep
// blend, no tables) and the same on every platform for a given seed. Values lie in [0, 1].

#include <cstdint>

namespace dinosim {

class PaintNoise {
  public:
    explicit PaintNoise(std::uint64_t seed) : seed_(seed) {}

    // Smooth noise with one lattice cell per unit.
    float At(float x, float y) const;
    // `octaves` layers, each at twice the frequency and half the amplitude, renormalised.
    float Fractal(float x, float y, int octaves) const;
    // A hash of a lattice cell in [0, 1] (jittered grids: spot centres, sizes).
    float Cell(int x, int y, int channel = 0) const;

  private:
    std::uint64_t seed_;
};

// A stable 64-bit hash of a name (seeds per species and per clip).
std::uint64_t NameSeed(const char* text, std::uint64_t salt = 0);

}  // namespace dinosim
