// The island's noise: a seed gives the same field to the bit, build after build (the island,
// its trees and every creature's start follow from it), whatever form its arithmetic takes.
#include <gtest/gtest.h>

#include <bit>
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

}  // namespace
}  // namespace dinosim
