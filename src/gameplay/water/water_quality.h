#pragma once
// How well the water reflects the world: three presets of a square reflection picture. Low
// draws no reflection at all (the water shows a flat tint of the sky), so weak devices pay
// nothing for it.

#include <cstdint>

namespace dinosim {

enum class WaterQuality : std::int32_t { Low = 0, Medium = 1, High = 2 };

struct WaterQualityPreset {
    int resolution = 128;  // pixels
    float reflectionScale = 1;
    bool enableReflection = true;
};

// Side of the square reflection picture of a preset: resolution × scale rounded to the
// nearest integer (midpoints to even), at least 8; 0 when the preset reflects nothing.
int ReflectionSize(const WaterQualityPreset& preset);

}  // namespace dinosim
