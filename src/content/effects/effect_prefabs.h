#pragma once
// The particle effects the creatures spawn, as prefabs: "Blood" (a short red burst where a
// creature is hit) and "Splash" (white water thrown up where one enters the water).

namespace dinosim {

inline constexpr const char* kBloodPrefab = "Blood";
inline constexpr const char* kSplashPrefab = "Splash";

// Registers both, once per process.
void RegisterEffectPrefabs();

}  // namespace dinosim
