#include "platform/audio/audio_clip.h"

#include <cmath>

#include "platform/core/log.h"

namespace dinosim {

namespace {

std::string Validate(const std::string& name, const std::vector<float>& samples, int sampleRate) {
    if (sampleRate < AudioClip::kMinSampleRate || sampleRate > AudioClip::kMaxSampleRate) {
        return "audio clip '" + name + "': sample rate " + std::to_string(sampleRate) +
               " Hz is outside " + std::to_string(AudioClip::kMinSampleRate) + ".." +
               std::to_string(AudioClip::kMaxSampleRate);
    }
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
    std::string problem = Validate(name, samples, sampleRate);
    if (!problem.empty()) {
        Log::Error(problem);
        if (error) *error = std::move(problem);
        return nullptr;
    }
    return std::make_shared<const AudioClip>(Token{}, std::move(name), std::move(samples),
                                             sampleRate);
}

}  // namespace dinosim
