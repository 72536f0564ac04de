#pragma once
// The particle effects the creatures spawn, as prefabs: "Blood" (a short red burst where a
// creature is hit), "Splash" (white water thrown up where one enters the water) and "Ripples"
// (a slow, flat spread of pale foam where one moves through the surface).

namespace dinosim {

inline constexpr const char* kBloodPrefab = "Blood";
inline constexpr const char* kSplashPrefab = "Splash";
inline constexpr const char* kRipplesPrefab = "Ripples";

// Registers them, once per process.
void RegisterEffectPrefabs();

}  // namespace dinosim
