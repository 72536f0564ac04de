#pragma once
// The sound-device backend: SDL opens the default output (44.1 kHz, stereo, float) and calls us
// on its own audio thread for each buffer; we mix every playing voice into it.
//
// Threading. The voice table is the only state the two threads share, and a mutex inside this
// class guards it; the main thread holds it only for short updates, the audio thread for one
// buffer's mix. The audio thread never allocates and never frees: a voice that runs out is only
// marked finished, and the main thread releases its clip when it stops or reuses the voice.
//
// Mixing. Mono clips are resampled by linear interpolation at pitch × clip rate / device rate and
// written to both channels. A gain change ramps across one buffer, so per-frame volume and
// distance updates do not click. The sum is clamped to [-1, 1].
//
// The driver is SDL's choice, overridable with SDL_AUDIODRIVER as usual: "dummy" plays into the
// void, "disk" writes the raw stream (32-bit float, interleaved stereo) to SDL_DISKAUDIOFILE.

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/audio_backend.h"

namespace dinosim {

class SdlAudioBackend final : public AudioBackend {
  public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;

    // Null, with the reason in `error`, when SDL has no audio device to give.
    static std::unique_ptr<SdlAudioBackend> Open(std::string& error);
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    AudioBackendKind kind() const override { return AudioBackendKind::Sdl; }
    const std::string& driverName() const { return driver_; }

    bool StartVoice(const VoiceStart& start) override;
    void UpdateVoices(std::span<const VoiceUpdate> updates) override;
    void SeekVoice(VoiceId id, double seconds) override;
    void StopVoice(VoiceId id) override;
    VoiceStatus QueryVoice(VoiceId id) override;

  private:
    struct Slot {
        VoiceId id = 0;     // 0: free
        AudioClipPtr clip;  // touched by the main thread only
        const float* data = nullptr;
        std::size_t count = 0;
        double clipRate = 1.0;
        double position = 0.0;  // in clip samples
        VoiceParams params;
        float appliedGain = 0.0f;  // gain at the end of the last mixed buffer
        bool finished = false;
    };

    SdlAudioBackend() = default;
    static void DeviceCallback(void* self, std::uint8_t* stream, int length);
    void Render(float* interleaved, int frames);
    void MixSlot(Slot& slot, float* mono, int frames);
    Slot* Find(VoiceId id);

    std::mutex mutex_;
    std::array<Slot, kMaxVoices> slots_{};
    std::vector<float> mono_;  // one buffer's mono mix, sized when the device opens
    std::uint32_t device_ = 0;
    bool subsystemUp_ = false;
    std::string driver_;
};

}  // namespace dinosim
