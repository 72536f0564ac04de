#pragma once
// Drives the world's light through a day: advances a normalised time of day (0..1) with game
// time and blends between a ring of phases (TimeOfDay): the sun's colour, intensity and
// elevation, the fog, the ambient light, the sky material's exposure, tint and horizon fog,
// the sun's flare and a dark overlay at night. A frozen game stops the clock. Every link is
// optional; what is missing is left alone.

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "gameplay/daynight/time_of_day.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace dinosim {

class LensFlare;
class Light;
class Material;
class Texture2D;
class UIGroup;

class DayNightCycle : public Component {
  public:
    Ref<Light> sunLight;
    float sunYAngle = 0;  // the sun's fixed heading, degrees
    std::shared_ptr<Material> skyboxMaterial;
    std::vector<TimeOfDay> presets;
    float timeOfDay01 = 0.25f;
    bool autoAdvance = true;
    float dayLengthSeconds = 300;
    bool loop = true;
    bool startAtRandomTime = false;
    Ref<UIGroup> nightOverlay;
    float nightOverlayMaxAlpha = 0.4f;
    bool useSunFlare = false;
    Ref<LensFlare> sunFlare;
    std::shared_ptr<Texture2D> sunFlareAsset;

    // The moment every cycle of this run starts at (0 midnight, 0.25 dawn, 0.5 noon, 0.75
    // dusk), overriding scene values and the random start: a run-wide start option.
    static void SetStartTimeOverride(std::optional<float> time01);
    static std::optional<float> startTimeOverride();

    void OnEnable() override;
    void Update() override;

    void ApplyFromTime01();
    // Which two phases the time `t01` lies between, and how far along (0..1).
    void EvaluatePresets(float t01, const TimeOfDay*& from, const TimeOfDay*& to,
                         float& segmentT) const;
    void BlendPresets(const TimeOfDay& from, const TimeOfDay& to, float t);
    void ApplyPresetInstant(int index);

    // Sets a float property only when the material exists and has it.
    static void TrySetFloat(Material* material, std::string_view name, float value);
    // Sets the colour on the first of `names` the material has; nothing when none.
    static void TrySetColorAny(Material* material, const Color& c,
                               std::initializer_list<std::string_view> names);
};

}  // namespace dinosim
