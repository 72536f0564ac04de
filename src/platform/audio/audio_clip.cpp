/*
 * Makes clips from finished samples or from a render function run later. Both factories check
 * their input before constructing, and a problem ends in a log entry and a null pointer. A
 * deferred clip's samples can only be checked when samples() first triggers RenderNow; by then the
 * clip may be shared, so failure becomes silence instead of null.
 */
#include "platform/audio/audio_clip.h"

#include <cmath>

#include "platform/core/log.h"

namespace dinosim {

namespace {

// An empty string means no problem was found; Validate follows the same convention.
std::string ValidateRate(const std::string& name, int sampleRate) {
    if (sampleRate < AudioClip::kMinSampleRate || sampleRate > AudioClip::kMaxSampleRate) {
        return "audio clip '" + name + "': sample rate " + std::to_string(sampleRate) +
               " Hz is outside " + std::to_string(AudioClip::kMinSampleRate) + ".." +
               std::to_string(AudioClip::kMaxSampleRate);
    }
    return {};
}

std::string Validate(const std::string& name, const std::vector<float>& samples, int sampleRate) {
    if (std::string problem = ValidateRate(name, sampleRate); !problem.empty()) return problem;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (!std::isfinite(samples[i])) {
            return "audio clip '" + name + "': sample " + std::to_string(i) + " is not finite";
        }
    }
    return {};
}

}  // namespace

AudioClipPtr AudioClip::Create(std::string name, std::vector<float> samples, int sampleRate,
                               std::string* error) {
    // Runs before the moves below, while name and samples are still intact.
    std::string problem = Validate(name, samples, sampleRate);
    if (!problem.empty()) {
        Log::Error(problem);
        if (error) *error = std::move(problem);
        return nullptr;
    }
    // make_shared needs a public constructor; the private Token type keeps other code from naming
    // it.
    return std::make_shared<const AudioClip>(Token{}, std::move(name), std::move(samples),
                                             sampleRate);
}

AudioClipPtr AudioClip::CreateDeferred(std::string name, std::size_t sampleCount, int sampleRate,
                                       Render render, std::string* error) {
    std::string problem = ValidateRate(name, sampleRate);
    // Calling an empty std::function would throw at first use, so it is refused here.
    if (problem.empty() && !render) problem = "audio clip '" + name + "': nothing renders it";
    if (!problem.empty()) {
        Log::Error(problem);
        if (error) *error = std::move(problem);
        return nullptr;
    }
    return std::make_shared<const AudioClip>(Token{}, std::move(name), sampleCount, sampleRate,
                                             std::move(render));
}

void AudioClip::RenderNow() const {
    std::vector<float> samples = render_();
    // Frees whatever the function captured. If the call above throws, this is not reached, and
    // call_once lets a later caller try again.
    render_ = nullptr;
    std::string problem = Validate(name_, samples, sampleRate_);
    if (problem.empty() && samples.size() != sampleCount_) {
        problem = "audio clip '" + name_ + "': rendered " + std::to_string(samples.size()) +
                  " samples, not " + std::to_string(sampleCount_);
    }
    if (!problem.empty()) {
        Log::Error(problem + "; it plays silence");
        // Exactly sampleCount_ zeros, so sampleCount() and length() stay true.
        samples.assign(sampleCount_, 0.0f);
    }
    samples_ = std::move(samples);
    // Stored last: a thread that reads true through the acquire load in rendered() also sees the
    // finished samples_.
    rendered_.store(true, std::memory_order_release);
}

}  // namespace dinosim
