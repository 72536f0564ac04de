#pragma once
// The silent backend of headless runs and tests. It records every voice started (which clip, on
// which source node, at what volume and pitch, at what game and real time, in which mixer group,
// and its gain) and keeps play heads moving on the real time the frames report, so isPlaying,
// time and looping behave as they would with a sound device.

#include <optional>
#include <string>
#include <vector>

#include "platform/audio/audio_backend.h"

namespace dinosim {

struct PlayRecord {
    VoiceId voice = 0;
    std::string clip;
    std::string source;   // name of the source's node
    float volume = 1.0f;  // source volume × one-shot scale
    float gain = 1.0f;    // effective gain when it started (distance, mute, mixer applied)
    float pitch = 1.0f;
    double time = 0.0;      // game time of the play
    double realTime = 0.0;  // unscaled time of the play
    MixerGroup group = MixerGroup::Sfx;
    bool oneShot = false;
    bool loop = false;
};

class NullAudioBackend final : public AudioBackend {
  public:
    AudioBackendKind kind() const override { return AudioBackendKind::Null; }

    bool StartVoice(const VoiceStart& start) override;
    void UpdateVoices(std::span<const VoiceUpdate> updates) override;
    void SeekVoice(VoiceId id, double seconds) override;
    void StopVoice(VoiceId id) override;
    VoiceStatus QueryVoice(VoiceId id) override;
    void Advance(double realSeconds) override;

    // Every start, oldest first.
    const std::vector<PlayRecord>& plays() const { return plays_; }
    void ClearPlays() { plays_.clear(); }

    // The parameters a voice had last (start or update); empty once it stopped or ran out.
    std::optional<VoiceParams> CurrentParams(VoiceId id) const;
    std::size_t playingVoiceCount() const { return voices_.size(); }

  private:
    struct Voice {
        VoiceId id;
        AudioClipPtr clip;
        VoiceParams params;
        double seconds;
    };
    Voice* Find(VoiceId id);
    const Voice* Find(VoiceId id) const;

    std::vector<PlayRecord> plays_;
    std::vector<Voice> voices_;
};

}  // namespace dinosim
