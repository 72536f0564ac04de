#pragma once
// One phase of the day (dawn, day, dusk, night...): the look the world has at the moment the
// phase begins. The day-night cycle walks a ring of these, each lasting a share of the day
// proportional to its `lifeTime`, and blends from one phase to the next while it lasts.

#include <memory>
#include <string>

#include "platform/math/types.h"
#include "platform/render/render_settings.h"

namespace dinosim {

class Material;
class Texture2D;

struct TimeOfDay {
    std::string name;
    float lifeTime = 1;  // share of the day, relative to the other phases (at least 0.01)
    Color lightColor{1, 1, 1, 1};
    float lightIntensity = 1;
    float sunAngle = 45;  // sun elevation, degrees
    float ambientIntensity = 1;
    FogMode fogMode = FogMode::Exponential;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    float fogDensity = 0.01f;
    float fogStartDistance = 15, fogEndDistance = 80;
    float skyBoxExposure = 1;
    Color skyBoxTint{1, 1, 1, 1};
    std::shared_ptr<Material> skyboxMaterial;  // none: keep the sky the cycle has
    float fogFill = 0.5f, fogHeight = 0.2f, fogSmoothness = 0.01f;
    Color sunFlareColor{1, 1, 1, 1};
    float sunFlareBrightness = 1;
    // Carried with the phase for the sound's mood; the cycle does not use them.
    float audioFadeTime = 1;
    std::string audioMixerSnapshot;
    bool isNight = false;

    bool HasAudioSnapshot() const { return !audioMixerSnapshot.empty(); }
};

}  // namespace dinosim
