#include "content/world/terrain_colors.h"

#include <cmath>

#include "platform/math/scalar.h"

namespace dinosim {

namespace {

float SmoothStep(float edge0, float edge1, float x) {
    const float t = Clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

}  // namespace

Color Mix(const Color& a, const Color& b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

Color GroundColor(const GroundSample& s) {
    using namespace TerrainColors;
    const float h = s.aboveWater;
    const float v = Clamp(s.variation, -1.0f, 1.0f);

    // Vegetation: lush in hollows and low plains, drier on the heights.
    Color ground = Mix(kGrass, kLushGrass, Clamp01(0.5f + v * 0.8f));
    ground = Mix(ground, kDryGrass, SmoothStep(35, 80, h + v * 10));
    // The beach: sand up to about 1.5 m, wet sand at the water line, silt below it.
    const float beach = 1.0f - SmoothStep(0.9f + v * 0.5f, 2.0f + v * 0.5f, h);
    ground = Mix(ground, kSand, beach);
    ground = Mix(ground, kWetSand, 1.0f - SmoothStep(-0.6f, 0.4f, h));
    ground = Mix(ground, kSilt, SmoothStep(-0.5f, -4.0f, h));
    // Steep ground is bare rock, wherever it lies; peaks are pale stone.
    // Rock in faint strata, broken up by the variation.
    const float strata = 0.5f + 0.5f * std::sin(h * 0.45f + v * 3.0f);
    const Color rock = Mix(kRock, kDarkRock, Clamp01(0.25f - v * 0.6f + strata * 0.45f));
    const float cliff = SmoothStep(27, 40, s.steepness);
    ground = Mix(ground, rock, h > -0.5f ? cliff : cliff * 0.5f);
    ground = Mix(ground, kStone, SmoothStep(95, 130, h + v * 12) * (1 - cliff * 0.5f));
    ground.a = 1;
    return ground;
}

}  // namespace dinosim
