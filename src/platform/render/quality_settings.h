#pragma once
// The graphics quality the player picks (the settings menu): 0 low, 1 medium, 2 high. It
// decides the water reflection: 0 none (a flat colour with a fresnel tint), 1 a half-resolution
// reflection, 2 a full-resolution one. Also the swap interval (vsync). One set for the process,
// main thread only.

namespace dinosim::QualitySettings {

inline constexpr int kLevelCount = 3;

// Levels outside 0..2 are clamped.
void SetQualityLevel(int level);
int GetQualityLevel();
const char* LevelName(int level);

// 0: present as soon as drawn; 1: wait for the display's refresh.
void SetVSyncCount(int count);
int vSyncCount();

}  // namespace dinosim::QualitySettings
