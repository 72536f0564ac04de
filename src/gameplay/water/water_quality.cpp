/*
 * Turns a preset into a side length: 128 at scale 0.75 gives 96, while a disabled preset skips the
 * minimum of 8.
 */
#include "gameplay/water/water_quality.h"

#include <algorithm>

#include "platform/math/rounding.h"

namespace dinosim {

int ReflectionSize(const WaterQualityPreset& preset) {
    if (!preset.enableReflection) return 0;
    const float size = static_cast<float>(preset.resolution) * preset.reflectionScale;
    return std::max(8, RoundToInt(size));
}

}  // namespace dinosim
