/*
 * Maps a listener distance to a gain between 0 and 1 and mixes it with the flat 2D level.
 */
#include "platform/audio/attenuation.h"

#include <algorithm>
#include <cmath>

namespace dinosim {

float DistanceAttenuation(float distance, float minDistance, float maxDistance,
                          AudioRolloff rolloff) {
    if (!std::isfinite(distance)) return 0.0f;
    // Tested before the maximum, so a maximum at or below the minimum never reaches the divisions.
    if (distance <= minDistance) return 1.0f;
    if (distance >= maxDistance) return 0.0f;
    if (rolloff == AudioRolloff::Logarithmic && minDistance > 0.0f) {
        const float atMax = minDistance / maxDistance;
        // With min 1, max 5 and distance 2: (0.5 - 0.2) / 0.8 = 0.375.
        return std::clamp((minDistance / distance - atMax) / (1.0f - atMax), 0.0f, 1.0f);
    }
    return std::clamp(1.0f - (distance - minDistance) / (maxDistance - minDistance), 0.0f, 1.0f);
}

float SpatialGain(float spatialBlend, float attenuation) {
    const float blend = std::clamp(spatialBlend, 0.0f, 1.0f);
    return 1.0f + blend * (attenuation - 1.0f);
}

}  // namespace dinosim
