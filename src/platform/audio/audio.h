#pragma once
// Everything game code needs for sound: clips and their synthesis, sources, the listener, the
// mixer and the audio system. See docs/audio.md.

#include "platform/audio/attenuation.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/synth.h"
