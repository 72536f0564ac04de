#pragma once
// Where voices are heard. The audio system (main thread) decides what plays and how loud; a
// backend only renders voices: it starts them, takes their per-frame gain, pitch, loop and pause,
// reports whether each is still playing and where its play head is, and stops them.
//
// Two backends: NullAudioBackend (headless runs and tests; plays nothing, records every start
// and advances play heads on the frames' real time) and SdlAudioBackend (mixes into the sound
// device on SDL's audio thread). Every call here comes from the main thread.

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"

namespace dinosim {

using VoiceId = std::uint64_t;  // never 0 for a real voice

// At most this many voices play at once; the audio system steals one to start another.
inline constexpr int kMaxVoices = 32;

enum class AudioBackendKind { Null, Sdl };
const char* AudioBackendKindName(AudioBackendKind kind);

// What the system sets for a voice every frame.
struct VoiceParams {
    float gain = 1.0f;   // everything multiplied: volume, one-shot scale, distance, mute, mixer
    float pitch = 1.0f;  // playback rate, >= 0
    bool loop = false;
    bool paused = false;
};

struct VoiceUpdate {
    VoiceId id = 0;
    VoiceParams params;
};

struct VoiceStart {
    VoiceId id = 0;
    AudioClipPtr clip;
    VoiceParams params;
    double startSeconds = 0.0;  // play-head position in the clip

    // For play records and logs.
    std::string_view sourceName;
    MixerGroup group = MixerGroup::Sfx;
    float volume = 1.0f;  // what the game asked for: source volume × one-shot scale
    bool oneShot = false;
    double gameTime = 0.0;
    double realTime = 0.0;
};

struct VoiceStatus {
    bool playing = false;  // false once a non-looping voice ran out, or it was stopped
    double seconds = 0.0;  // play-head position in the clip
};

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;

    virtual AudioBackendKind kind() const = 0;

    // False when the voice could not be started (no free voice in the backend).
    virtual bool StartVoice(const VoiceStart& start) = 0;
    virtual void UpdateVoices(std::span<const VoiceUpdate> updates) = 0;
    virtual void SeekVoice(VoiceId id, double seconds) = 0;
    virtual void StopVoice(VoiceId id) = 0;
    virtual VoiceStatus QueryVoice(VoiceId id) = 0;

    // Real time passed since the last call: a backend without a device clock moves its play
    // heads by it. A device backend ignores it: the device consumes samples at its own pace.
    virtual void Advance(double /*realSeconds*/) {}
};

}  // namespace dinosim
