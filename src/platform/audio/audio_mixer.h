#pragma once
// The game's mixer: every source outputs to one of two groups, "SFX" (effects, voices, ambience)
// and "MUSIC", each with an exposed volume parameter in decibels: "SFXVol" and "MUSICVol"
// (0 dB by default). The settings screen writes them; the audio system applies them to every
// playing voice of the group at the next presentation, and to new voices at once.
//
// Gain = 10^(dB / 20). −80 dB and below is silence (gain 0); values above +20 dB play as +20 dB
// so a bad setting cannot blast the speakers. A parameter keeps the value it was set to, so
// GetFloat reads back exactly what SetFloat wrote.

#include <array>
#include <optional>
#include <string_view>

namespace dinosim {

enum class MixerGroup { Sfx = 0, Music = 1 };
inline constexpr int kMixerGroupCount = 2;

// "SFX" / "MUSIC".
const char* MixerGroupName(MixerGroup group);
std::optional<MixerGroup> MixerGroupFromName(std::string_view name);

inline constexpr float kSilenceDecibels = -80.0f;
inline constexpr float kMaxDecibels = 20.0f;

// Linear gain of a level in decibels, with the silence floor and the ceiling above.
float DecibelsToGain(float decibels);

class AudioMixer {
  public:
    // False (and nothing changes) for an unknown name or a value that is not a number.
    bool SetFloat(std::string_view name, float decibels);
    // False for an unknown name; `out` is left alone then.
    bool GetFloat(std::string_view name, float& out) const;

    float GroupDecibels(MixerGroup group) const { return decibels_[Index(group)]; }
    float GroupGain(MixerGroup group) const { return DecibelsToGain(GroupDecibels(group)); }

  private:
    static std::size_t Index(MixerGroup group) { return static_cast<std::size_t>(group); }
    static std::optional<MixerGroup> GroupOfParameter(std::string_view name);

    std::array<float, kMixerGroupCount> decibels_{0.0f, 0.0f};
};

}  // namespace dinosim
