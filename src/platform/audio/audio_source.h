#pragma once
// A sound emitter on a node. It plays its clip (Play; looping if asked) and any number of
// overlapping one-shots (PlayOneShot) at its node's position, through one mixer group.
//
// - volume 0..1, pitch 0..3 (playback rate; 2 is an octave up and twice as fast), spatial blend
//   0..1 (0: plain 2D, 1: fully attenuated by distance, see attenuation.h), min/max distance
//   (a max below the min counts as the min). Setters clamp into range and ignore values that are
//   not numbers. Every change applies to what is already playing, one-shots included, at the
//   frame's presentation.
// - Play restarts the clip from the start (or from a time set while stopped) and clears a pause.
//   PlayOneShot never loops and never replaces anything: each call is one more voice.
// - Pause holds every voice of the source where it is (new one-shots start held too); UnPause
//   carries on; Stop ends every voice and rewinds. Changing the clip stops the old one.
// - isPlaying: some voice of this source is sounding and the source is not paused. A global
//   listener pause does not clear it. time: the play head of the clip started by Play, in
//   seconds of the clip.
// - A source that is disabled, or whose node is inactive, cannot play (a warning says so), and
//   disabling it stops it.

#include "platform/audio/attenuation.h"
#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/component.h"

namespace dinosim {

class AudioSystem;

class AudioSource final : public Component {
  public:
    AudioSource() = default;
    explicit AudioSource(AudioClipPtr clip) : clip_(std::move(clip)) {}

    const AudioClipPtr& clip() const { return clip_; }
    void SetClip(AudioClipPtr clip);

    float volume() const { return volume_; }
    void SetVolume(float volume);
    float pitch() const { return pitch_; }
    void SetPitch(float pitch);
    bool loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    bool mute() const { return mute_; }
    void SetMute(bool mute) { mute_ = mute; }

    float spatialBlend() const { return spatialBlend_; }
    void SetSpatialBlend(float blend);
    float minDistance() const { return minDistance_; }
    void SetMinDistance(float distance);
    float maxDistance() const { return maxDistance_; }
    void SetMaxDistance(float distance);
    AudioRolloff rolloff() const { return rolloff_; }
    void SetRolloff(AudioRolloff rolloff) { rolloff_ = rolloff; }

    MixerGroup outputGroup() const { return group_; }
    void SetOutputGroup(MixerGroup group) { group_ = group; }
    // Menu clicks and the like keep playing while AudioListener::SetPause(true) holds the rest.
    bool ignoreListenerPause() const { return ignoreListenerPause_; }
    void SetIgnoreListenerPause(bool ignore) { ignoreListenerPause_ = ignore; }

    void Play();
    void PlayOneShot(AudioClipPtr clip, float volumeScale = 1.0f);
    void Pause();
    void UnPause();
    void Stop();

    bool isPlaying() const;
    float time() const;
    // Seeks the playing clip; while stopped, sets where the next Play starts. Clamped to the clip.
    void SetTime(float seconds);

    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class AudioSystem;

    AudioSystem& System() const;
    bool CanPlay(const char* what) const;

    AudioClipPtr clip_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
    bool mute_ = false;
    float spatialBlend_ = 0.0f;
    float minDistance_ = 1.0f;
    float maxDistance_ = 500.0f;
    AudioRolloff rolloff_ = AudioRolloff::Linear;
    MixerGroup group_ = MixerGroup::Sfx;
    bool ignoreListenerPause_ = false;

    bool paused_ = false;
    VoiceId mainVoice_ = 0;
    float startTime_ = 0.0f;
    mutable AudioSystem* system_ = nullptr;  // the engine's module, which outlives its nodes
};

}  // namespace dinosim
