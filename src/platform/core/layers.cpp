/*
 * Looks layers up in one process-wide table of 32 names, built on first use and shared by the
 * lookups, the renaming and the mask building.
 */
#include "platform/core/layers.h"

#include <array>

namespace dinosim {
namespace {

std::array<std::string, kLayerCount>& Names() {
    static std::array<std::string, kLayerCount> names = [] {
        std::array<std::string, kLayerCount> n;
        n[Layers::kDefault] = "Default";
        n[Layers::kTransparentFX] = "TransparentFX";
        n[Layers::kIgnoreRaycast] = "Ignore Raycast";
        n[Layers::kWater] = "Water";
        n[Layers::kUI] = "UI";
        return n;
    }();
    return names;
}

}  // namespace

namespace Layers {

int NameToLayer(std::string_view name) {
    // Unnamed slots hold empty strings, so an empty name would otherwise match the first of them,
    // layer 3 at start-up.
    if (name.empty()) return -1;
    const auto& names = Names();
    for (int i = 0; i < kLayerCount; ++i) {
        if (names[i] == name) return i;
    }
    return -1;
}

std::string LayerToName(int layer) {
    if (layer < 0 || layer >= kLayerCount) return {};
    return Names()[layer];
}

void SetName(int layer, std::string_view name) {
    if (layer <= 0 || layer >= kLayerCount) return;
    Names()[layer] = std::string(name);
}

LayerMask GetMask(std::initializer_list<std::string_view> names) {
    LayerMask mask;
    for (std::string_view name : names) {
        int layer = NameToLayer(name);
        // With the built-in names, Water and UI set bits 4 and 5, giving 0x30.
        if (layer >= 0) mask = mask | LayerMask::Of(layer);
    }
    return mask;
}

}  // namespace Layers
}  // namespace dinosim
