#pragma once
// The creature sounds every species shares: footsteps, water, bites, swallowing, sniffing, rest
// breathing, the three hit sounds and the flyers' wind. Each is synthesised from a fixed seed,
// at 22050 Hz and at most 1.5 s long; "Wind" loops seamlessly.

#include <array>
#include <string_view>

#include "platform/audio/audio_clip.h"

namespace dinosim {

inline constexpr std::array<std::string_view, 16> kSharedCreatureClips = {
    "Hit_jaw",     "Hit_head", "Hit_tail",  "Waterflush", "Largesplash", "Medsplash",
    "Smallsplash", "Bigstep",  "Largestep", "Medstep",    "Smallstep",   "Swallow",
    "Bite",        "Idlecarn", "Sniff1",    "Sniff2"};
inline constexpr std::string_view kWindClip = "Wind";

// Synthesises the shared clip `name` (one of kSharedCreatureClips, or kWindClip); null for any
// other name.
AudioClipPtr MakeEffectClip(std::string_view name);

}  // namespace dinosim
