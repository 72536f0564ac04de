/*
 * Keeps one process-wide set of look settings and turns a distance into a fog share by the chosen
 * curve.
 */
#include "platform/render/render_settings.h"

#include <algorithm>
#include <cmath>

namespace dinosim {

RenderSettings& RenderSettings::Current() {
    static RenderSettings settings;
    return settings;
}

void RenderSettings::ResetToDefaults() {
    Current() = RenderSettings{};
}

float RenderSettings::FogAmount(float distance) const {
    if (!fog) return 0.0f;
    distance = std::max(distance, 0.0f);
    switch (fogMode) {
        case FogMode::Linear: {
            const float span = fogEndDistance - fogStartDistance;
            // Equal or reversed distances would divide by zero or flip the ramp, so fog becomes a
            // hard step at fogEndDistance.
            if (span <= 0) return distance >= fogEndDistance ? 1.0f : 0.0f;
            return std::clamp((distance - fogStartDistance) / span, 0.0f, 1.0f);
        }
        case FogMode::Exponential:
            return 1.0f - std::exp(-fogDensity * distance);
        case FogMode::ExponentialSquared: {
            // Density 0.01 at distance 100 gives d = 1, so about 0.63 fog.
            const float d = fogDensity * distance;
            return 1.0f - std::exp(-d * d);
        }
    }
    return 0.0f;
}

}  // namespace dinosim
