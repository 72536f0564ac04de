#pragma once
// The 32 named layers every node belongs to, and masks built from them. Names are set once at
// start-up (the engine's layer registry); "Default" is layer 0.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace dinosim {

inline constexpr int kLayerCount = 32;

struct LayerMask {
    std::uint32_t bits = 0;

    static constexpr LayerMask All() { return {0xffffffffu}; }
    static constexpr LayerMask None() { return {0}; }
    static constexpr LayerMask Of(int layer) { return {1u << (layer & 31)}; }
    constexpr bool Contains(int layer) const {
        return layer >= 0 && layer < kLayerCount && (bits >> layer) & 1u;
    }
    constexpr LayerMask operator|(LayerMask o) const { return {bits | o.bits}; }
    constexpr LayerMask operator&(LayerMask o) const { return {bits & o.bits}; }
    constexpr LayerMask operator~() const { return {~bits}; }
    friend constexpr bool operator==(LayerMask, LayerMask) = default;
};

namespace Layers {
inline constexpr int kDefault = 0;
inline constexpr int kTransparentFX = 1;
inline constexpr int kIgnoreRaycast = 2;
inline constexpr int kWater = 4;
inline constexpr int kUI = 5;

// −1 for an unknown name.
int NameToLayer(std::string_view name);
// Empty for an unnamed layer or one out of range.
std::string LayerToName(int layer);
// Names a layer; out-of-range layers are ignored. Layer 0 stays "Default".
void SetName(int layer, std::string_view name);
// Mask of the named layers; unknown names are skipped.
LayerMask GetMask(std::initializer_list<std::string_view> names);
}  // namespace Layers

}  // namespace dinosim
