/*
 * Drives sun, fog, ambient light, skybox, flare and night overlay from one time of day between 0
 * and 1. Update advances the time, ApplyFromTime01 brings it into range, EvaluatePresets finds the
 * two neighbouring presets and how far the day is between them, and BlendPresets writes the mix to
 * the scene. The fog and ambient values go to the current RenderSettings, not to the cycle's own
 * node. Without presets nothing is applied.
 */
#include "gameplay/daynight/day_night_cycle.h"

#include <algorithm>
#include <cmath>

#include "platform/core/node.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/math/rotation.h"
#include "platform/math/scalar.h"
#include "platform/render/lens_flare.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/render_settings.h"
#include "platform/ui/ui_group.h"

namespace dinosim {

namespace {

// Floor for a preset's lifeTime, so a zero or negative one still has a positive weight to divide
// by.
constexpr float kMinLifeTime = 0.01f;

// One value shared by all cycles, created on first use. Setting it does not move a running cycle,
// because it is read in OnEnable.
std::optional<float>& StartOverride() {
    static std::optional<float> value;
    return value;
}

float Mix(float a, float b, float t) {
    return a + (b - a) * t;
}

Color Mix(const Color& a, const Color& b, float t) {
    return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t), Mix(a.a, b.a, t)};
}

}  // namespace

void DayNightCycle::SetStartTimeOverride(std::optional<float> time01) {
    StartOverride() = time01;
}

std::optional<float> DayNightCycle::startTimeOverride() {
    return StartOverride();
}

void DayNightCycle::OnEnable() {
    if (startAtRandomTime && !presets.empty()) timeOfDay01 = Random::Range(0.0f, 1.0f);
    // Comes after the random choice so that the override wins. It is not limited here;
    // ApplyFromTime01 turns -0.25 into 0.75 and treats 1.5 as 1.
    if (const std::optional<float> start = StartOverride()) timeOfDay01 = *start;
    if (useSunFlare) {
        LensFlare* flare = sunFlare.Get();
        if (flare && sunFlareAsset) flare->flare = sunFlareAsset;
    }
    ApplyFromTime01();
}

void DayNightCycle::Update() {
    if (!autoAdvance || dayLengthSeconds <= 0.01f || presets.empty()) return;
    // With a day of 100 seconds, a frame of 0.02 seconds adds 0.0002.
    timeOfDay01 += Time::deltaTime() / dayLengthSeconds;
    if (loop) {
        if (timeOfDay01 > 1) timeOfDay01 -= 1;
        if (timeOfDay01 < 0) timeOfDay01 += 1;
    } else {
        timeOfDay01 = std::clamp(timeOfDay01, 0.0f, 1.0f);
    }
    ApplyFromTime01();
}

void DayNightCycle::ApplyFromTime01() {
    if (presets.empty()) return;
    // Exactly 1 is the end of the last segment, not the start of the first: a cycle that does
    // not loop holds the look it stopped at.
    const float t =
        timeOfDay01 >= 1 ? 1.0f : std::clamp(timeOfDay01 - std::floor(timeOfDay01), 0.0f, 1.0f);
    const TimeOfDay* from = nullptr;
    const TimeOfDay* to = nullptr;
    float segmentT = 0;
    EvaluatePresets(t, from, to, segmentT);
    if (from && to) BlendPresets(*from, *to, segmentT);
}

// Each preset owns a share of the day in proportion to its lifeTime, and that whole share is a
// blend towards the next preset. With lifetimes 1, 2 and 1 and t01 at 0.5, s starts at 2, the
// first preset takes 1, and the remaining 1 lies halfway through the second: from is the second,
// to the third, segmentT 0.5. The pointers refer into presets and hold only while that list is
// unchanged.
void DayNightCycle::EvaluatePresets(float t01, const TimeOfDay*& from, const TimeOfDay*& to,
                                    float& segmentT) const {
    from = to = nullptr;
    segmentT = 0;
    if (presets.empty()) return;
    if (presets.size() == 1) {
        from = to = &presets.front();
        return;
    }
    float total = 0;
    for (const TimeOfDay& p : presets) total += std::max(p.lifeTime, kMinLifeTime);
    float s = total * t01;
    for (std::size_t i = 0; i < presets.size(); ++i) {
        const float weight = std::max(presets[i].lifeTime, kMinLifeTime);
        // At t01 = 1 the last preset matches with segmentT 1, which is the full look of the first
        // preset.
        if (s <= weight) {
            from = &presets[i];
            to = &presets[(i + 1) % presets.size()];
            segmentT = std::clamp(s / weight, 0.0f, 1.0f);
            return;
        }
        s -= weight;
    }
    // Floating-point excess at the very end of the day.
    from = &presets.back();
    to = &presets.front();
    segmentT = 1;
}

void DayNightCycle::BlendPresets(const TimeOfDay& from, const TimeOfDay& to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    if (Light* sun = sunLight.Get()) {
        sun->type = LightType::Directional;
        sun->color = Mix(from.lightColor, to.lightColor, t);
        sun->intensity = Mix(from.lightIntensity, to.lightIntensity, t);
        // Angles are mixed as plain numbers: from 350 to 10 the sun swings back through 180, while
        // 350 to 370 carries on forward.
        sun->GetNode().SetRotation(Euler(Mix(from.sunAngle, to.sunAngle, t), sunYAngle, 0));
    }

    RenderSettings& settings = RenderSettings::Current();
    settings.fog = true;
    // The mode cannot be blended, so it stays that of the earlier preset and changes when the next
    // segment begins.
    settings.fogMode = from.fogMode;
    settings.fogColor = Mix(from.fogColor, to.fogColor, t);
    if (settings.fogMode == FogMode::Linear) {
        settings.fogStartDistance =
            std::max(0.0f, Mix(from.fogStartDistance, to.fogStartDistance, t));
        // Keeps the end at least 1 beyond the start: a start of 50 and an end of 40 give 51.
        settings.fogEndDistance =
            std::max(Mix(from.fogEndDistance, to.fogEndDistance, t), settings.fogStartDistance + 1);
    } else {
        settings.fogDensity = std::max(0.0f, Mix(from.fogDensity, to.fogDensity, t));
    }
    settings.ambientIntensity = std::max(0.0f, Mix(from.ambientIntensity, to.ambientIntensity, t));

    if (skyboxMaterial) {
        // The later preset's material is used from the start of the segment, with the earlier
        // one's as fallback; only the numeric properties and the tint change gradually.
        skyboxMaterial = to.skyboxMaterial ? to.skyboxMaterial : from.skyboxMaterial;
        if (skyboxMaterial && settings.skybox != skyboxMaterial) settings.skybox = skyboxMaterial;
        Material* sky = skyboxMaterial.get();
        TrySetFloat(sky, "_Exposure", Mix(from.skyBoxExposure, to.skyBoxExposure, t));
        TrySetColorAny(sky, Mix(from.skyBoxTint, to.skyBoxTint, t),
                       {"_TintColor", "_Tint", "_Color", "_SkyTint"});
        TrySetFloat(sky, "_FogHeight", Mix(from.fogHeight, to.fogHeight, t));
        TrySetFloat(sky, "_FogFill", Mix(from.fogFill, to.fogFill, t));
        TrySetFloat(sky, "_FogSmoothness", Mix(from.fogSmoothness, to.fogSmoothness, t));
    }

    if (useSunFlare) {
        if (LensFlare* flare = sunFlare.Get()) {
            if (sunFlareAsset) flare->flare = sunFlareAsset;
            flare->color = Mix(from.sunFlareColor, to.sunFlareColor, t);
            flare->brightness = Mix(from.sunFlareBrightness, to.sunFlareBrightness, t);
        }
    }

    if (UIGroup* overlay = nightOverlay.Get()) {
        // With a maximum of 0.8, a quarter of the way from night to day gives 0.8 * 0.75 = 0.6.
        overlay->alpha =
            nightOverlayMaxAlpha * Mix(from.isNight ? 1.0f : 0.0f, to.isNight ? 1.0f : 0.0f, t);
    }
}

// Leaves timeOfDay01 alone, so a cycle that advances by itself replaces this look on its next
// Update.
void DayNightCycle::ApplyPresetInstant(int index) {
    if (presets.empty()) return;
    // Negative indices are raised to 0 before the cast; -1 would otherwise become a huge unsigned
    // number and select the last preset.
    const TimeOfDay& p = presets[std::clamp<std::size_t>(
        static_cast<std::size_t>(std::max(index, 0)), 0, presets.size() - 1)];
    BlendPresets(p, p, 0);
}

void DayNightCycle::TrySetFloat(Material* material, std::string_view name, float value) {
    if (material && material->HasProperty(name)) material->SetFloat(name, value);
}

// Sets only the first listed property that the material has, so the order of the names is their
// priority.
void DayNightCycle::TrySetColorAny(Material* material, const Color& c,
                                   std::initializer_list<std::string_view> names) {
    if (!material) return;
    for (std::string_view name : names) {
        if (material->HasProperty(name)) {
            material->SetColor(name, c);
            return;
        }
    }
}

}  // namespace dinosim
