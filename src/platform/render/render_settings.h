#pragma once
// Scene-wide look: ambient light, fog, the sky material and which light is the sun. One set for
// the process (the engine's render-settings registry, main thread only); scene builders set
// what their scene needs, and the day-night cycle changes it while the game runs. The sky is a
// material of kind Sky whose named colours and floats (see material.h) game code reads and
// writes.

#include <cstdint>
#include <memory>

#include "platform/core/ref.h"
#include "platform/math/types.h"
#include "platform/render/material.h"

namespace dinosim {

class Light;

enum class FogMode : std::uint8_t { Linear, Exponential, ExponentialSquared };

// Whether the view is drawn with the underwater look (murky fog, no sky, a tint). `Auto`
// decides by the camera's position against the water surfaces; a water component that knows
// better (how much of the view is under the surface) sets `Above` or `Below`.
enum class UnderwaterView : std::uint8_t { Auto, Above, Below };

struct RenderSettings {
    Color ambientLight{0.38f, 0.40f, 0.45f, 1.0f};
    float ambientIntensity = 1.0f;  // scales ambientLight

    bool fog = false;
    FogMode fogMode = FogMode::ExponentialSquared;
    Color fogColor{0.62f, 0.70f, 0.78f, 1.0f};
    float fogDensity = 0.01f;       // exponential modes
    float fogStartDistance = 0.0f;  // linear mode
    float fogEndDistance = 300.0f;

    std::shared_ptr<Material> skybox = MakeDefaultSkyMaterial();
    Ref<Light> sun;  // empty: the first enabled directional light
    UnderwaterView underwater = UnderwaterView::Auto;

    static RenderSettings& Current();
    static void ResetToDefaults();

    // How much fog covers a point `distance` away: 0 none, 1 all fog colour.
    float FogAmount(float distance) const;
};

}  // namespace dinosim
