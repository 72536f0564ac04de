#pragma once
// Small building blocks for the sounds content code makes procedurally (growls, steps, splashes,
// bites, wind): tones and pitch sweeps of the basic waveforms, seeded white noise, a one-pole
// low/high-pass, an ADSR envelope, tremolo, mixing with an offset, gain and normalising.
//
// Buffers are mono float samples, as AudioClip wants them. Everything is deterministic: noise
// comes from the engine's RandomSource with the given seed, never from <random>. Durations and
// frequencies below zero count as zero; a buffer length is round(seconds × sampleRate).
//
// Example, a bite: a short noise burst through a low-pass with a fast decay, over a falling saw.
//   auto crunch = synth::Noise(0.18, 22050, seed);
//   synth::LowPass(crunch, 2500, 22050);
//   synth::MixInto(crunch, synth::Sweep(synth::Waveform::Saw, 220, 90, 0.18, 22050), 0.5f);
//   synth::ApplyEnvelope(crunch, {0.005f, 0.05f, 0.3f, 0.1f}, 22050);
//   synth::Normalise(crunch);

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dinosim::synth {

enum class Waveform { Sine, Square, Saw, Triangle };

std::size_t SampleCount(double seconds, int sampleRate);

// A steady tone, starting at phase 0.
std::vector<float> Tone(Waveform wave, float frequencyHz, double seconds, int sampleRate,
                        float amplitude = 1.0f);

// A tone gliding from `fromHz` to `toHz` over its length. The glide is exponential (equal
// musical intervals per second) when both ends are above zero, linear otherwise.
std::vector<float> Sweep(Waveform wave, float fromHz, float toHz, double seconds, int sampleRate,
                         float amplitude = 1.0f);

// White noise in [-amplitude, amplitude]; the same seed gives the same samples.
std::vector<float> Noise(double seconds, int sampleRate, std::uint64_t seed,
                         float amplitude = 1.0f);

// One-pole filters, in place. A low-passed noise makes wind and rumble; a high-passed one hiss
// and spray.
void LowPass(std::vector<float>& samples, float cutoffHz, int sampleRate);
void HighPass(std::vector<float>& samples, float cutoffHz, int sampleRate);

// Attack rises from 0 to 1, decay falls to the sustain level, which holds until the release
// fades to exactly 0 on the last sample. The release always ends the buffer; on a buffer shorter
// than the whole envelope it starts from wherever attack or decay had got to.
struct Adsr {
    float attack = 0.01f;  // seconds
    float decay = 0.05f;   // seconds
    float sustain = 0.7f;  // level, 0..1
    float release = 0.1f;  // seconds
};
void ApplyEnvelope(std::vector<float>& samples, const Adsr& envelope, int sampleRate);

// Amplitude wobble: gain swings between 1 - depth and 1 at `rateHz` (depth clamped to 0..1).
void Tremolo(std::vector<float>& samples, float rateHz, float depth, int sampleRate);

// Adds `source × gain` into `target` starting at sample `offset`, growing `target` as needed.
void MixInto(std::vector<float>& target, const std::vector<float>& source, float gain = 1.0f,
             std::size_t offset = 0);

void ApplyGain(std::vector<float>& samples, float gain);

// Scales so the largest magnitude is `peak`; a silent buffer stays silent.
void Normalise(std::vector<float>& samples, float peak = 0.9f);

}  // namespace dinosim::synth
