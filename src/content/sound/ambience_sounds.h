#pragma once
// Ambience the world plays around the listener: "Underwater", a muffled rumble with a slow
// swell and scattered bubbles, 4 s that loop without a seam.

#include "platform/audio/audio_clip.h"

namespace dinosim {

AudioClipPtr MakeUnderwaterAmbience();

}  // namespace dinosim
