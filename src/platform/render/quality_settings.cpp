#include "platform/render/quality_settings.h"

#include <algorithm>

namespace dinosim::QualitySettings {

namespace {
// The engine's quality registry: what the player chose, read by the renderer every frame.
int g_level = 1;
int g_vSyncCount = 1;
}  // namespace

void SetQualityLevel(int level) {
    g_level = std::clamp(level, 0, kLevelCount - 1);
}

int GetQualityLevel() {
    return g_level;
}

const char* LevelName(int level) {
    switch (std::clamp(level, 0, kLevelCount - 1)) {
        case 0:
            return "Low";
        case 1:
            return "Medium";
        default:
            return "High";
    }
}

void SetVSyncCount(int count) {
    g_vSyncCount = std::clamp(count, 0, 1);
}

int vSyncCount() {
    return g_vSyncCount;
}

}  // namespace dinosim::QualitySettings
