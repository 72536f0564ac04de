#pragma once
// The numbered voice clips of a species ("Carn1" … "Carn4"), synthesised from what the animal
// is: its body plan and diet pick the kind of voice (roar, screech, bellow, crest honk, hiss,
// deep moan, fish grunt, shell clicks), its mass the pitch and the size of the resonances, and
// the clip's number its role (1 and 2 calls, 3 a short attack bark, 4 an attack roar, 5 a chirp,
// 6 a hiss). Seeded by species and number: the same clip on every run, 22050 Hz, at most 1.5 s.

#include "content/species_data.h"
#include "platform/audio/audio_clip.h"

namespace dinosim {

enum class VoiceKind { Roar, Screech, Bellow, Honk, Hiss, Moan, Grunt, Click };

VoiceKind VoiceKindOf(const SpeciesData& species);

// How many numbered voice clips the species has: the jumpers six, the flyers three, every other
// species four.
int VoiceClipCount(const SpeciesData& species);

// Voice clip `number` (1-based, clamped to the count), named "<species><number>".
AudioClipPtr MakeVoiceClip(const SpeciesData& species, int number);

}  // namespace dinosim
