#include "content/world/world_lighting.h"

#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/math/rotation.h"
#include "platform/render/light.h"
#include "platform/render/render_settings.h"

namespace dinosim {

namespace {

constexpr Color kSkyTop{0.22f, 0.46f, 0.86f, 1};
constexpr Color kSkyHorizon{0.72f, 0.83f, 0.94f, 1};
constexpr Color kHaze{0.70f, 0.80f, 0.90f, 1};
// Below the horizon the sky shows only past the far sea, which the haze has swallowed there:
// the same colour leaves no seam.
constexpr Color kSkyBelow = kHaze;

}  // namespace

Light& ApplyDaylight(Scene& scene, const DaylightOptions& options) {
    Node& sunNode = scene.CreateNode("Sun");
    // Positive pitch tips the light's forward down toward the ground.
    sunNode.SetRotation(Euler(options.sunElevation, options.sunHeading, 0));
    Light& sun = sunNode.AddComponent<Light>();
    sun.color = {1.0f, 0.95f, 0.86f, 1};
    sun.intensity = 0.95f;

    RenderSettings& settings = RenderSettings::Current();
    settings.ambientLight = {0.44f, 0.48f, 0.55f, 1};
    settings.fog = true;
    settings.fogMode = FogMode::ExponentialSquared;
    settings.fogColor = kHaze;
    settings.fogDensity = options.hazeDensity;
    settings.skybox = MakeDefaultSkyMaterial();
    settings.skybox->name = "Island Sky";
    settings.skybox->SetColor("_TopColor", kSkyTop);
    settings.skybox->SetColor("_HorizonColor", kSkyHorizon);
    settings.skybox->SetColor("_GroundColor", kSkyBelow);
    settings.skybox->SetColor("_SunColor", {1.0f, 0.93f, 0.75f, 1});
    settings.skybox->SetFloat("_SunSize", 0.035f);
    settings.skybox->SetFloat("_Exposure", 1.0f);
    settings.sun = &sun;
    return sun;
}

}  // namespace dinosim
