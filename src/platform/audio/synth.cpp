/*
 * Makes and shapes mono sample buffers. Tone and Sweep share Oscillate and differ only in the
 * frequency they give for each sample; Noise draws from a seeded generator; the remaining
 * functions change a buffer in place. SampleCount sets the length of generated buffers, so the
 * same duration and rate give buffers that line up. No state survives a call: the filters start
 * from zero each time, so filtering a sound in two halves differs from filtering it whole.
 */
#include "platform/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/random.h"

namespace dinosim::synth {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Turns NaN, infinities and negative values into 0, so the callers need no checks of their own for
// them.
float NonNegative(float v) {
    return std::isfinite(v) && v > 0.0f ? v : 0.0f;
}

// One cycle of each waveform for a phase in [0, 1).
float WaveAt(Waveform wave, double phase) {
    switch (wave) {
        case Waveform::Sine:
            return static_cast<float>(std::sin(kTwoPi * phase));
        case Waveform::Square:
            return phase < 0.5 ? 1.0f : -1.0f;
        case Waveform::Saw:
            return static_cast<float>(2.0 * phase - 1.0);
        // Starts at its peak: phase 0 gives 1, 0.25 gives 0 and 0.5 gives -1.
        case Waveform::Triangle:
            return static_cast<float>(4.0 * std::abs(phase - 0.5) - 1.0);
    }
    return 0.0f;
}

// Fills a buffer, advancing the phase by the instantaneous frequency so glides stay smooth.
template <class FrequencyAt>
std::vector<float> Oscillate(Waveform wave, double seconds, int sampleRate, float amplitude,
                             FrequencyAt frequencyAt) {
    std::vector<float> out(SampleCount(seconds, sampleRate));
    double phase = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = amplitude * WaveAt(wave, phase);
        phase += frequencyAt(i) / sampleRate;
        // Keeps the phase in the [0, 1) range that WaveAt expects. Using floor rather than
        // subtracting 1 also handles a step of more than one cycle.
        phase -= std::floor(phase);
    }
    return out;
}

// Smoothing factor of a one-pole low-pass at `cutoffHz`.
float OnePoleAlpha(float cutoffHz, int sampleRate) {
    // With a factor of 1 the low-pass leaves the samples as they are and the high-pass removes
    // them entirely.
    if (sampleRate <= 0) return 1.0f;
    // The small floor avoids dividing by zero at a cutoff of 0. For 1000 Hz at 44100 Hz the factor
    // comes out near 0.125.
    const double rc = 1.0 / (kTwoPi * std::max(NonNegative(cutoffHz), 1e-3f));
    const double dt = 1.0 / sampleRate;
    return static_cast<float>(dt / (rc + dt));
}

}  // namespace

std::size_t SampleCount(double seconds, int sampleRate) {
    if (!(seconds > 0.0) || sampleRate <= 0) return 0;
    // Rounds because a product can land just under a whole number: 0.29 s at 100 Hz computes as
    // slightly less than 29, and truncation would lose a sample.
    return static_cast<std::size_t>(std::llround(seconds * sampleRate));
}

std::vector<float> Tone(Waveform wave, float frequencyHz, double seconds, int sampleRate,
                        float amplitude) {
    const double f = NonNegative(frequencyHz);
    return Oscillate(wave, seconds, sampleRate, amplitude, [f](std::size_t) { return f; });
}

std::vector<float> Sweep(Waveform wave, float fromHz, float toHz, double seconds, int sampleRate,
                         float amplitude) {
    const double from = NonNegative(fromHz);
    const double to = NonNegative(toHz);
    const double n = std::max<double>(1.0, static_cast<double>(SampleCount(seconds, sampleRate)));
    // A geometric glide needs both ends above zero, as the ratio would otherwise divide by zero or
    // collapse to 0; those cases glide linearly.
    const bool exponential = from > 0.0 && to > 0.0;
    const double ratio = exponential ? to / from : 1.0;
    return Oscillate(wave, seconds, sampleRate, amplitude, [&](std::size_t i) {
        const double t = static_cast<double>(i) / n;
        // Halfway from 200 to 800 Hz the exponential glide is at 400, an equal musical interval
        // from both ends. From 0 to 800 the linear one is also at 400.
        return exponential ? from * std::pow(ratio, t) : from + (to - from) * t;
    });
}

std::vector<float> Noise(double seconds, int sampleRate, std::uint64_t seed, float amplitude) {
    std::vector<float> out(SampleCount(seconds, sampleRate));
    RandomSource random(seed);
    for (float& s : out) s = amplitude * random.Range(-1.0f, 1.0f);
    return out;
}

void LowPass(std::vector<float>& samples, float cutoffHz, int sampleRate) {
    const float alpha = OnePoleAlpha(cutoffHz, sampleRate);
    float state = 0.0f;
    for (float& s : samples) {
        // Moves a fixed share of the way to the input: with a factor of 0.25, a constant input of
        // 1 gives 0.25, then 0.4375.
        state += alpha * (s - state);
        s = state;
    }
}

void HighPass(std::vector<float>& samples, float cutoffHz, int sampleRate) {
    const float alpha = OnePoleAlpha(cutoffHz, sampleRate);
    float low = 0.0f;
    for (float& s : samples) {
        low += alpha * (s - low);
        // Subtracts the low-passed signal, updated with this sample first; a constant 1 with a
        // factor of 0.25 gives 0.75, then 0.5625, fading to 0.
        s -= low;
    }
}

void ApplyEnvelope(std::vector<float>& samples, const Adsr& envelope, int sampleRate) {
    if (samples.empty() || sampleRate <= 0) return;
    const double attack = NonNegative(envelope.attack);
    const double decay = NonNegative(envelope.decay);
    const double sustain = std::clamp(NonNegative(envelope.sustain), 0.0f, 1.0f);
    const double release = NonNegative(envelope.release);
    // The time of the last sample rather than the full duration, so that the release reaches 0
    // exactly on that sample.
    const double last = static_cast<double>(samples.size() - 1) / sampleRate;
    const double releaseStart = std::max(0.0, last - release);

    auto beforeRelease = [&](double t) {
        // With an attack of 0 this test fails for every t, so the division by zero is never
        // reached; the decay line works the same way.
        if (t < attack) return t / attack;
        if (t < attack + decay) return 1.0 - (1.0 - sustain) * (t - attack) / decay;
        return sustain;
    };
    // The release falls from the level actually reached. If it starts halfway through the attack
    // it falls from 0.5, with no jump to the sustain level.
    const double releaseFrom = beforeRelease(releaseStart);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        double level;
        if (t < releaseStart) {
            level = beforeRelease(t);
        } else {
            const double span = last - releaseStart;
            // With a release of 0 the span is 0, and only the last sample gets here and is
            // silenced.
            level = span > 0.0 ? releaseFrom * (1.0 - (t - releaseStart) / span) : 0.0;
        }
        samples[i] = static_cast<float>(samples[i] * level);
    }
}

void Tremolo(std::vector<float>& samples, float rateHz, float depth, int sampleRate) {
    if (sampleRate <= 0) return;
    const double d = std::clamp(NonNegative(depth), 0.0f, 1.0f);
    const double rate = NonNegative(rateHz);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double wobble = 0.5 + 0.5 * std::cos(kTwoPi * rate * i / sampleRate);  // 1 at t=0
        // A depth of 0.4 swings the gain between 1 and 0.6, so tremolo only ever lowers the level.
        samples[i] = static_cast<float>(samples[i] * (1.0 - d * (1.0 - wobble)));
    }
}

void MixInto(std::vector<float>& target, const std::vector<float>& source, float gain,
             std::size_t offset) {
    if (source.empty()) return;
    // The target grows but never shrinks, and a gap is filled with silence: 3 samples mixed with 2
    // at offset 5 become 7, with samples 3 and 4 at zero.
    if (target.size() < offset + source.size()) target.resize(offset + source.size(), 0.0f);
    for (std::size_t i = 0; i < source.size(); ++i) target[offset + i] += gain * source[i];
}

void ApplyGain(std::vector<float>& samples, float gain) {
    for (float& s : samples) s *= gain;
}

void Normalise(std::vector<float>& samples, float peak) {
    float largest = 0.0f;
    for (float s : samples) largest = std::max(largest, std::abs(s));
    // A silent or empty buffer is left alone, which avoids dividing by zero. Otherwise quiet
    // sounds are raised as well as loud ones lowered: a largest value of 0.25 and a peak of 0.5
    // double every sample.
    if (largest <= 0.0f) return;
    ApplyGain(samples, NonNegative(peak) / largest);
}

}  // namespace dinosim::synth
