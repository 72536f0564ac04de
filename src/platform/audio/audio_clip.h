#pragma once
// A sound: mono PCM float samples at a sample rate, with a name for logs and play records.
// Clips are immutable once made and shared (a source, its playing voices and the audio device
// thread all read the same samples), so they travel as AudioClipPtr.
//
// Content code synthesises clips (see synth.h) and hands the samples over. Create refuses a
// sample rate outside [kMinSampleRate, kMaxSampleRate] or a sample that is not finite (one NaN
// would poison the whole output stream): it logs an error naming the clip and returns null.
//
// A deferred clip knows its length at once and renders its samples on their first use (the
// first play on a real device): a run that plays nothing aloud never synthesises them. A
// render that gives the wrong count or a sample that is not finite is logged and the clip
// plays silence.

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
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
    // Gives `sampleCount` samples; called at most once, from whichever thread first needs them.
    using Render = std::function<std::vector<float>()>;
    // Null (and an error) for a sample rate out of range.
    static AudioClipPtr CreateDeferred(std::string name, std::size_t sampleCount, int sampleRate,
                                       Render render, std::string* error = nullptr);

    const std::string& name() const { return name_; }
    const std::vector<float>& samples() const {
        if (deferred_) std::call_once(once_, [this] { RenderNow(); });
        return samples_;
    }
    std::size_t sampleCount() const { return sampleCount_; }
    // False only for a deferred clip whose samples nobody has asked for yet.
    bool rendered() const { return rendered_.load(std::memory_order_acquire); }
    int sampleRate() const { return sampleRate_; }
    // Seconds at a playback rate (pitch) of 1.
    double length() const { return static_cast<double>(sampleCount_) / sampleRate_; }

  private:
    struct Token {};

  public:
    AudioClip(Token, std::string name, std::vector<float> samples, int sampleRate)
        : name_(std::move(name)),
          samples_(std::move(samples)),
          sampleCount_(samples_.size()),
          sampleRate_(sampleRate) {}
    AudioClip(Token, std::string name, std::size_t sampleCount, int sampleRate, Render render)
        : name_(std::move(name)),
          sampleCount_(sampleCount),
          sampleRate_(sampleRate),
          deferred_(true),
          render_(std::move(render)),
          rendered_(false) {}

  private:
    void RenderNow() const;

    std::string name_;
    mutable std::vector<float> samples_;
    std::size_t sampleCount_;
    int sampleRate_;
    bool deferred_ = false;
    mutable Render render_;
    mutable std::once_flag once_;
    mutable std::atomic<bool> rendered_{true};
};

}  // namespace dinosim
