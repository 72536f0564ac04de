/*
 * Keeps one decibel level per mixer group and converts levels to linear gain. Levels are stored as
 * given; the floor and ceiling apply only on conversion.
 */
#include "platform/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

namespace dinosim {

const char* MixerGroupName(MixerGroup group) {
    return group == MixerGroup::Music ? "MUSIC" : "SFX";
}

std::optional<MixerGroup> MixerGroupFromName(std::string_view name) {
    if (name == "SFX") return MixerGroup::Sfx;
    if (name == "MUSIC") return MixerGroup::Music;
    return std::nullopt;
}

float DecibelsToGain(float decibels) {
    if (!(decibels > kSilenceDecibels)) return 0.0f;  // also NaN
    // Capped before the power: 20 dB gives 10, -20 dB gives 0.1, and +60 dB also gives 10.
    return std::pow(10.0f, std::min(decibels, kMaxDecibels) / 20.0f);
}

std::optional<MixerGroup> AudioMixer::GroupOfParameter(std::string_view name) {
    if (name == "SFXVol") return MixerGroup::Sfx;
    if (name == "MUSICVol") return MixerGroup::Music;
    return std::nullopt;
}

bool AudioMixer::SetFloat(std::string_view name, float decibels) {
    const auto group = GroupOfParameter(name);
    // Infinities pass: minus infinity converts to silence, plus infinity to the ceiling.
    if (!group || std::isnan(decibels)) return false;
    decibels_[Index(*group)] = decibels;
    return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& out) const {
    const auto group = GroupOfParameter(name);
    if (!group) return false;
    out = decibels_[Index(*group)];
    return true;
}

}  // namespace dinosim
