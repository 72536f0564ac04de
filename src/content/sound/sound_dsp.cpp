/*
 * Supplies the filter, wobble, curve and finishing steps that the clip renderers call. The filter
 * and the wobble carry state from one sample to the next, so each sound needs its own instance,
 * stepped in order; a curve keeps no state and can be read at any time. The finishing steps work
 * on a whole rendered buffer.
 */
#include "content/sound/sound_dsp.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/audio/synth.h"

namespace dinosim::sound_dsp {

std::uint64_t ClipSeed(std::string_view name, std::uint64_t salt) {
    std::uint64_t h = 1469598103934665603ull ^ (salt * 0x9e3779b97f4a7c15ull);
    for (char c : name) {
        // The cast keeps bytes above 127 from being sign-extended, so the seed does not depend on
        // whether `char` is signed.
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

void StateVariableFilter::Set(float cutoffHz, float q) {
    // The cap is 4410 Hz at this rate, so `f_` stays under about 1.18. A `q` below 0.5 counts as
    // 0.5.
    const float fc = std::clamp(cutoffHz, 10.0f, kSampleRate * 0.2f);
    f_ = 2.0f * std::sin(std::numbers::pi_v<float> * fc / kSampleRate);
    damp_ = 1.0f / std::max(q, 0.5f);
}

StateVariableFilter::Out StateVariableFilter::Process(float in) {
    low_ += f_ * band_;
    const float high = in - low_ - damp_ * band_;
    band_ += f_ * high;
    // Keep a resonant filter from running away on loud input.
    if (low_ > 50.0f) low_ = 50.0f;
    if (low_ < -50.0f) low_ = -50.0f;
    if (band_ > 50.0f) band_ = 50.0f;
    if (band_ < -50.0f) band_ = -50.0f;
    return {low_, band_, high};
}

float Wobble::Next() {
    phase_ += rate_ / kSampleRate;
    if (phase_ >= 1.0f) {
        phase_ -= std::floor(phase_);
        from_ = to_;
        to_ = random_.Range(-1.0f, 1.0f);
    }
    // The smoothing curve has zero slope at both ends, so one segment joins the next without a
    // kink.
    const float s = phase_ * phase_ * (3.0f - 2.0f * phase_);
    return from_ + (to_ - from_) * s;
}

float Curve::At(float t) const {
    if (times.empty()) return 0;
    if (t <= times.front()) return values.front();
    for (std::size_t i = 1; i < times.size(); ++i) {
        if (t <= times[i]) {
            const float span = times[i] - times[i - 1];
            const float a = span > 0 ? (t - times[i - 1]) / span : 1.0f;
            return values[i - 1] + (values[i] - values[i - 1]) * a;
        }
    }
    return values.back();
}

Curve MakeCurve(std::initializer_list<std::pair<float, float>> points) {
    Curve c;
    for (const auto& [t, v] : points) {
        c.times.push_back(t);
        c.values.push_back(v);
    }
    return c;
}

void Finish(std::vector<float>& samples, float peak) {
    // At most 110 samples, 5 ms, at each end, and never more than half the clip, so the two fades
    // cannot overlap.
    const std::size_t fade = std::min<std::size_t>(samples.size() / 2, kSampleRate / 200);
    for (std::size_t i = 0; i < fade; ++i) {
        const float g = static_cast<float>(i) / fade;
        samples[i] *= g;
        samples[samples.size() - 1 - i] *= g;
    }
    synth::Normalise(samples, peak);
}

void MakeLoop(std::vector<float>& samples, double loopSeconds) {
    const std::size_t loop = synth::SampleCount(loopSeconds, kSampleRate);
    if (loop == 0 || samples.size() <= loop) return;
    const std::size_t tail = std::min(samples.size() - loop, loop);
    for (std::size_t i = 0; i < tail; ++i) {
        const float a = static_cast<float>(i) / tail;  // the tail fades out over the head
        // At i = 0 the result is samples[loop], the sample that followed samples[loop - 1], so the
        // end of the loop runs on into its start.
        samples[i] = samples[i] * a + samples[loop + i] * (1 - a);
    }
    samples.resize(loop);
}

}  // namespace dinosim::sound_dsp
