#pragma once
// A sound: mono PCM float samples at a sample rate, with a name for logs and play records.
// Clips are immutable once made and shared (a source, its playing voices and the audio device
// thread all read the same samples), so they travel as AudioClipPtr.
//
// Content code synthesises clips (see synth.h) and hands the samples over. Create refuses a
// sample rate outside [kMinSampleRate, kMaxSampleRate] or a sample that is not finite (one NaN
// would poison the whole output stream): it logs an error naming the clip and returns null.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace dinosim {

class AudioClip;
using AudioClipPtr = std::shared_ptr<const AudioClip>;

class AudioClip {
  public:
    static constexpr int kMinSampleRate = 1000;
    static constexpr int kMaxSampleRate = 192000;

    // Null (and an error in the log, and in `error` when given) for bad input.
    static AudioClipPtr Create(std::string name, std::vector<float> samples, int sampleRate,
                               std::string* error = nullptr);

    const std::string& name() const { return name_; }
    const std::vector<float>& samples() const { return samples_; }
    std::size_t sampleCount() const { return samples_.size(); }
    int sampleRate() const { return sampleRate_; }
    // Seconds at a playback rate (pitch) of 1.
    double length() const { return static_cast<double>(samples_.size()) / sampleRate_; }

  private:
    struct Token {};

  public:
    AudioClip(Token, std::string name, std::vector<float> samples, int sampleRate)
        : name_(std::move(name)), samples_(std::move(samples)), sampleRate_(sampleRate) {}

  private:
    std::string name_;
    std::vector<float> samples_;
    int sampleRate_;
};

}  // namespace dinosim
