#include "scenes/island_mood.h"

#include "content/effects/effect_prefabs.h"
#include "content/sound/ambience_sounds.h"
#include "content/sound/effect_sounds.h"
#include "content/texture/caustic_textures.h"
#include "gameplay/daynight/day_night_cycle.h"
#include "gameplay/daynight/time_of_day_data.h"
#include "gameplay/water/water_volume.h"
#include "platform/audio/audio_source.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/render/lens_flare.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_group.h"
#include "platform/ui/ui_image.h"

namespace dinosim {

namespace {

constexpr int kNightOverlaySortOrder = -100;  // under every screen of the game

void AddWater(const IslandNodes& island, const WorldPresentation& world, Node& camera,
              IslandMood& mood) {
    RegisterEffectPrefabs();
    AudioSource& ambience = camera.AddComponent<AudioSource>(MakeUnderwaterAmbience());
    ambience.SetLoop(true);
    ambience.SetSpatialBlend(0);  // all around the listener
    FlareLayer& flareLayer = camera.AddComponent<FlareLayer>();
    const auto cookies = MakeCausticTextures();
    const AudioClipPtr splash = MakeEffectClip("Medsplash");
    const std::shared_ptr<Material> surface =
        world.water && !world.water->materials.empty() ? world.water->materials.front() : nullptr;

    // Ripples and splashes are only ever seen: where no frame is drawn none is made (what else
    // a creature's entry does, its splash sound too, stays as it is).
    const bool drawn = camera.scene() && DrawsFrames(camera.scene()->engine());
    for (std::size_t i = 0; i < island.water.size(); ++i) {
        WaterVolume& water = island.water[i]->AddComponent<WaterVolume>();
        if (drawn) {
            water.ripples = kRipplesPrefab;
            water.splash = kSplashPrefab;
        }
        water.splashSnd = splash;
        water.directionalLight = world.sun;
        water.sunflare = &flareLayer;
        const bool sea = i == 0;
        water.useUnderwaterFx = sea;
        if (sea) {
            water.waterMat = surface;
            water.underwaterSnd = &ambience;
            water.lightCookie = cookies;
            if (surface) {
                water.underwaterBackground =
                    surface->GetColor("_UnderwaterColor", water.underwaterBackground);
            }
        }
        mood.water.push_back(&water);
    }
}

void AddNightOverlay(Scene& scene, DayNightCycle& cycle) {
    Node& canvasNode = scene.CreateNode("Night Overlay");
    UICanvas& canvas = canvasNode.AddComponent<UICanvas>();
    canvas.sortOrder = kNightOverlaySortOrder;
    UIGroup& group = canvasNode.AddComponent<UIGroup>();
    group.alpha = 0;
    group.interactable = false;
    group.blocksRaycasts = false;
    Node& shade = scene.CreateNode("Shade");
    shade.SetParent(&canvasNode);
    shade.AddComponent<RectTransform>().SetStretch();
    UIImage& image = shade.AddComponent<UIImage>();
    image.color = {0.01f, 0.02f, 0.06f, 1};
    image.raycastTarget = false;
    cycle.nightOverlay = &group;
}

}  // namespace

bool AddIslandMood(Scene& scene, const IslandNodes& island, const WorldPresentation& world,
                   Node& camera, const IslandMoodOptions& options, IslandMood& mood,
                   std::string& error) {
    AddWater(island, world, camera, mood);
    if (!options.dayNight) return true;

    std::vector<TimeOfDay> phases;
    if (!LoadTimeOfDayPhases(DefaultDayPhasesPath(), phases, error)) return false;

    Node& node = scene.CreateNode("Day Night");
    node.SetActive(false);  // starts once fully set up
    DayNightCycle& cycle = node.AddComponent<DayNightCycle>();
    cycle.presets = std::move(phases);
    cycle.timeOfDay01 = options.timeOfDay01;
    cycle.autoAdvance = options.autoAdvance;
    if (Light* sun = world.sun) {
        cycle.sunLight = sun;
        // The sun keeps the heading the island was lit from.
        cycle.sunYAngle = sun->GetNode().eulerAngles().y;
        LensFlare& flare = sun->GetNode().AddComponent<LensFlare>();
        cycle.useSunFlare = true;
        cycle.sunFlare = &flare;
    }
    if (Material* sky = RenderSettings::Current().skybox.get()) {
        // The properties the cycle drives on the sky it is given.
        sky->SetColor("_SkyTint", {1, 1, 1, 1});
        sky->SetFloat("_FogFill", 0);
        sky->SetFloat("_FogHeight", 0.2f);
        sky->SetFloat("_FogSmoothness", 0.01f);
        if (!sky->HasProperty("_Exposure")) sky->SetFloat("_Exposure", 1);
        cycle.skyboxMaterial = RenderSettings::Current().skybox;
        // Phases without a sky of their own tint the island's: one gradient through the day,
        // so the sky never jumps where one phase hands over to the next.
        for (TimeOfDay& phase : cycle.presets) {
            if (!phase.skyboxMaterial) phase.skyboxMaterial = cycle.skyboxMaterial;
        }
    }
    AddNightOverlay(scene, cycle);
    node.SetActive(true);
    mood.cycle = &cycle;
    return true;
}

}  // namespace dinosim
