/*
 * Holds a source's settings and turns play, pause, seek and stop requests into calls on the audio
 * system, which owns the voices. The clip's own voice is tracked by mainVoice_, while one-shots
 * are reached only through calls that cover the whole source. system_ stays null until the first
 * play that gets past its checks, so the other methods test it first.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/audio/audio_system.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"

namespace dinosim {

namespace {

// Assigns `value` clamped to [lo, hi]; a value that is not a number changes nothing.
void SetClamped(float& field, float value, float lo, float hi) {
    // std::clamp would hand NaN straight through, since its comparisons are all false.
    if (std::isnan(value)) return;
    field = std::clamp(value, lo, hi);
}

constexpr float kMaxPitch = 3.0f;
constexpr float kFarthest = 1e9f;

}  // namespace

AudioSystem& AudioSource::System() const {
    if (!system_) system_ = &AudioSystem::Ensure(GetNode().scene()->engine());
    return *system_;
}

bool AudioSource::CanPlay(const char* what) const {
    if (IsActiveAndEnabled()) return true;
    Log::Warning(std::string("AudioSource on '") + GetNode().name() + "': cannot " + what +
                 " while disabled or inactive");
    return false;
}

void AudioSource::SetClip(AudioClipPtr clip) {
    // Setting the same clip again leaves it playing and keeps a pending start time.
    if (clip == clip_) return;
    // Only the clip's voice ends here; one-shots already started carry on.
    if (system_) system_->StopVoice(mainVoice_);
    mainVoice_ = 0;
    startTime_ = 0.0f;
    clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    SetClamped(volume_, volume, 0.0f, 1.0f);
}
void AudioSource::SetPitch(float pitch) {
    SetClamped(pitch_, pitch, 0.0f, kMaxPitch);
}
void AudioSource::SetSpatialBlend(float blend) {
    SetClamped(spatialBlend_, blend, 0.0f, 1.0f);
}
void AudioSource::SetMinDistance(float distance) {
    SetClamped(minDistance_, distance, 0.0f, kFarthest);
}
void AudioSource::SetMaxDistance(float distance) {
    SetClamped(maxDistance_, distance, 0.0f, kFarthest);
}

void AudioSource::Play() {
    if (!CanPlay("play")) return;
    AudioSystem& system = System();
    system.StopVoice(mainVoice_);
    mainVoice_ = 0;
    // Cleared before the clip check, so Play without a clip still lifts a pause.
    paused_ = false;
    if (!clip_) {
        Log::Warning("AudioSource on '" + GetNode().name() + "': Play without a clip");
        return;
    }
    mainVoice_ = system.StartVoice(*this, clip_, 1.0f, false, startTime_);
    // A start time serves one Play; the next begins at 0 unless SetTime is called again.
    startTime_ = 0.0f;
}

void AudioSource::PlayOneShot(AudioClipPtr clip, float volumeScale) {
    if (!CanPlay("play a one-shot")) return;
    if (!clip) {
        Log::Warning("AudioSource on '" + GetNode().name() + "': PlayOneShot without a clip");
        return;
    }
    // NaN plays at full scale and negatives become 0, but values above 1 are kept.
    const float scale = std::isnan(volumeScale) ? 1.0f : std::max(0.0f, volumeScale);
    // The voice id is dropped, so SetTime and time() never act on a one-shot.
    System().StartVoice(*this, clip, scale, true, 0.0);
}

void AudioSource::Pause() {
    paused_ = true;
    // With no system cached, this source has started no voice, and the flag is all there is to
    // change.
    if (system_) system_->PushParams(this);
}

void AudioSource::UnPause() {
    paused_ = false;
    if (system_) system_->PushParams(this);
}

void AudioSource::Stop() {
    paused_ = false;
    mainVoice_ = 0;
    startTime_ = 0.0f;
    if (system_) system_->StopVoicesOf(*this);
}

bool AudioSource::isPlaying() const {
    return !paused_ && system_ && system_->HasVoiceOf(*this);
}

float AudioSource::time() const {
    // Once the clip's voice is gone, the answer is the start position for the next Play.
    if (system_ && system_->HasVoice(mainVoice_)) {
        return static_cast<float>(system_->VoiceSeconds(mainVoice_));
    }
    return startTime_;
}

void AudioSource::SetTime(float seconds) {
    if (std::isnan(seconds)) return;
    // Without a clip the length is 0, so any requested time becomes 0.
    const float length = clip_ ? static_cast<float>(clip_->length()) : 0.0f;
    const float t = std::clamp(seconds, 0.0f, length);
    if (system_ && system_->HasVoice(mainVoice_)) {
        system_->SeekVoice(mainVoice_, t);
    } else {
        // Kept for the next Play. With a 2 s clip, asking for 5 stores 2.
        startTime_ = t;
    }
}

// Also drops the pause and any pending start time, so enabling again begins afresh.
void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

}  // namespace dinosim
