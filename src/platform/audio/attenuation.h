#pragma once
// How loud a 3D source is at a distance from the listener.
//
// Up to minDistance a source plays at full volume; at maxDistance and beyond it is silent.
// Between the two:
//   Linear (the default): gain falls in a straight line, 1 − (d − min) / (max − min).
//   Logarithmic: the natural 1/distance law, min / d, shifted and rescaled so it still reaches 0
//     at maxDistance: (min/d − min/max) / (1 − min/max). Loud close up, a long quiet tail.
// A minDistance of 0 with the logarithmic curve has no full-volume zone, so it falls back to
// linear. The spatial blend mixes this with the flat 2D gain: 1 + blend × (attenuation − 1).

namespace dinosim {

enum class AudioRolloff { Linear, Logarithmic };

float DistanceAttenuation(float distance, float minDistance, float maxDistance,
                          AudioRolloff rolloff = AudioRolloff::Linear);

// Blend 0: plain 2D (always 1); blend 1: fully distance attenuated.
float SpatialGain(float spatialBlend, float attenuation);

}  // namespace dinosim
