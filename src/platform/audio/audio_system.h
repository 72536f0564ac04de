#pragma once
// The engine module that plays sound. It owns the mixer and a backend (null or SDL), keeps the
// list of playing voices, and each frame:
//   BeginFrame (stage 1): lets the backend's clock move on by the frame's real time and drops
//     voices that ran out, so every isPlaying read in the frame agrees;
//   Present (stage 6): recomputes every voice's gain from its source's volume, mute, distance to
//     the listener (after all movement of the frame) and mixer group, and hands gains, pitches,
//     loop and pause flags to the backend in one batch.
// Sound runs on real time: a game time scale of 0 pauses nothing. AudioListener::SetPause pauses
// every voice except those of sources that ignore the listener pause.
//
// Voices. At most kMaxVoices play at once; starting one more steals the quietest playing voice
// (the oldest among equals). A source whose voice is stolen stops playing.
//
// The app picks the backend once, right after creating the engine: Ensure(engine, kind). Audio
// components that find no system add one with the null backend. If the SDL device cannot be
// opened the system warns and plays silently on the null backend.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/engine_module.h"
#include "platform/core/ref.h"

namespace dinosim {

class AudioListener;
class AudioSource;
class Engine;
class NullAudioBackend;

class AudioSystem final : public EngineModule {
  public:
    // The engine's audio system, added with a backend of `kind` when it has none yet. Warns when
    // the system already runs another kind than asked (it was ensured too late).
    static AudioSystem& Ensure(Engine& engine, AudioBackendKind kind);
    // The engine's audio system, whatever its backend; a null-backend one when it has none.
    static AudioSystem& Ensure(Engine& engine);

    AudioSystem(Engine& engine, std::unique_ptr<AudioBackend> backend);
    ~AudioSystem() override;

    AudioMixer& mixer() { return mixer_; }
    const AudioMixer& mixer() const { return mixer_; }
    AudioBackend& backend() { return *backend_; }
    AudioBackendKind backendKind() const { return backend_->kind(); }
    // The recording backend of headless runs and tests; null on a device backend.
    NullAudioBackend* nullBackend();

    // Global pause (AudioListener::SetPause); takes hold at once.
    void SetPaused(bool paused);
    bool paused() const { return paused_; }

    std::size_t voiceCount() const { return voices_.size(); }
    AudioListener* listener() const;

    void BeginFrame() override;
    void Present() override;

  private:
    friend class AudioSource;
    friend class AudioListener;

    struct Voice {
        VoiceId id = 0;  // ids only grow, so a smaller id is an older voice
        Ref<AudioSource> source;
        float volumeScale = 1.0f;
        bool oneShot = false;
        float gain = 0.0f;  // as last computed
    };

    // For AudioSource: returns 0 when the voice could not start.
    VoiceId StartVoice(AudioSource& source, const AudioClipPtr& clip, float volumeScale,
                       bool oneShot, double startSeconds);
    void StopVoice(VoiceId id);
    void StopVoicesOf(const AudioSource& source);
    bool HasVoice(VoiceId id) const;
    bool HasVoiceOf(const AudioSource& source) const;
    double VoiceSeconds(VoiceId id);
    void SeekVoice(VoiceId id, double seconds);
    // Hands the backend fresh parameters for these voices now rather than at Present, so a
    // pause holds without a frame's lag. Null `source`: every voice.
    void PushParams(const AudioSource* source);

    // For AudioListener.
    void AddListener(AudioListener& listener);
    void RemoveListener(AudioListener& listener);

    VoiceParams ParamsFor(const AudioSource& source, Voice& voice);
    void StealOneVoice();

    Engine& engine_;
    std::unique_ptr<AudioBackend> backend_;
    AudioBackendKind requestedKind_ = AudioBackendKind::Null;
    AudioMixer mixer_;
    bool paused_ = false;
    std::vector<Voice> voices_;
    std::vector<VoiceUpdate> updates_;  // reused by Present
    VoiceId nextId_ = 1;
    std::vector<Ref<AudioListener>> listeners_;  // the last one enabled is heard
    bool warnedNoListener_ = false;
    bool warnedManyListeners_ = false;
};

}  // namespace dinosim
