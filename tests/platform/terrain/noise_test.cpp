// The island's noise: a seed gives the same field to the bit, build after build (the island,
// its trees and every creature's start follow from it), whatever form its arithmetic takes.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "platform/terrain/noise.h"

namespace dinosim {
namespace {

TEST(GradientNoise, ASeedGivesTheSameFieldToTheBit) {
    const GradientNoise noise(1234);
    // FNV-1a over the bits of samples, fractal sums and ridges on a 300 x 300 grid.
    std::uint64_t hash = 1469598103934665603ull;
    auto add = [&](float v) { hash = (hash ^ std::bit_cast<std::uint32_t>(v)) * 1099511628211ull; };
    for (int j = 0; j < 300; ++j) {
        for (int i = 0; i < 300; ++i) {
            const float x = -150.0f + 0.37f * float(i), y = -111.0f + 0.41f * float(j);
            add(noise.Sample(x, y));
            add(noise.Fractal(x * 0.1f, y * 0.1f, 4));
            add(noise.Ridged(x * 0.05f, y * 0.05f, 3));
        }
    }
    EXPECT_EQ(hash, 0x470e7ff637f8e971ull);
}

// Fractal sums sample several octaves at once; each must be what sampling them one by one
// gives, past the first four octaves too and where the coordinates grow too large for the
// batched floor (those fall back to Sample), as long as the lattice index fits an int.
TEST(GradientNoise, FractalSumsAreTheOneByOneSumsToTheBit) {
    const GradientNoise noise(99);
    const auto fractal = [&](float x, float y, int octaves, float gain) {
        float sum = 0, amplitude = 1, norm = 0, frequency = 1;
        for (int i = 0; i < octaves; ++i) {
            sum += amplitude * noise.Sample(x * frequency + 17.3f * i, y * frequency - 9.1f * i);
            norm += amplitude;
            amplitude *= gain;
            frequency *= 2;
        }
        return norm > 0 ? sum / norm : 0;
    };
    const auto ridged = [&](float x, float y, int octaves) {
        float sum = 0, amplitude = 1, norm = 0, frequency = 1;
        for (int i = 0; i < octaves; ++i) {
            const float n =
                1 - std::fabs(noise.Sample(x * frequency + 31.7f * i, y * frequency + 5.3f * i));
            sum += amplitude * n * n;
            norm += amplitude;
            amplitude *= 0.5f;
            frequency *= 2;
        }
        return norm > 0 ? sum / norm : 0;
    };
    const auto bits = [](float v) { return std::bit_cast<std::uint32_t>(v); };
    const Vec2 points[] = {{0, 0},        {-0.0f, -0.0f},     {3, -7},     {-2.5f, 0.999999f},
                           {-0.3f, 0.3f}, {1234.5f, -77.25f}, {4.0e6f, 3}, {-5.0e6f, 6.0e6f}};
    for (const Vec2 p : points) {
        for (int octaves : {0, 1, 3, 4, 5, 9}) {
            SCOPED_TRACE(testing::Message() << p.x << ", " << p.y << ": " << octaves);
            EXPECT_EQ(bits(noise.Fractal(p.x, p.y, octaves, 0.6f)),
                      bits(fractal(p.x, p.y, octaves, 0.6f)));
            EXPECT_EQ(bits(noise.Ridged(p.x, p.y, octaves)), bits(ridged(p.x, p.y, octaves)));
        }
    }
}

}  // namespace
}  // namespace dinosim
