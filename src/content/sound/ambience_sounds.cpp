/*
 * Synthesises a looping underwater clip by low-pass filtering noise under a slow swell, mixing in
 * ten bubbles, then closing the loop and normalising the level.
 */
#include "content/sound/ambience_sounds.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "content/sound/sound_dsp.h"
#include "platform/audio/synth.h"

namespace dinosim {

using namespace sound_dsp;

AudioClipPtr MakeUnderwaterAmbience() {
    const double loop = 4.0, extra = 0.2;
    // Noise, swell and bubbles take separate seeds derived from this one, so changing the bubble
    // draws leaves the noise sequence alone.
    const std::uint64_t seed = ClipSeed("Underwater", 3);
    std::vector<float> out(synth::SampleCount(loop + extra, kSampleRate));
    RandomSource random(seed);
    Wobble swell(0.4f, seed + 1);
    StateVariableFilter low(220, 0.8f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = low.Process(random.Range(-1.0f, 1.0f)).low * (0.7f + 0.3f * swell.Next());
    }
    // Bubbles: short rising blips, each a sine sweeping up under a quick envelope.
    RandomSource bubbles(seed + 2);
    constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
    for (int b = 0; b < 10; ++b) {
        // The latest bubble starts at 3.8 s and lasts 0.06 s, so it ends before the 4 s loop
        // length.
        const std::size_t start = synth::SampleCount(bubbles.Range(0.0f, 3.8f), kSampleRate);
        const float from = bubbles.Range(300.0f, 700.0f);
        const std::size_t length = synth::SampleCount(0.06, kSampleRate);
        double phase = 0;
        for (std::size_t k = 0; k < length && start + k < out.size(); ++k) {
            const float t = static_cast<float>(k) / static_cast<float>(length);
            // Phase accumulates in cycles, keeping the wave continuous while the pitch climbs to
            // nearly 2.5 times its start, such as 400 to 1000 Hz.
            phase += from * (1 + 1.5f * t) / kSampleRate;
            out[start + k] += 0.25f * std::sin(kTwoPi * static_cast<float>(phase)) * (1 - t) *
                              std::min(1.0f, t * 20);
        }
    }
    MakeLoop(out, loop);
    synth::Normalise(out, 0.6f);
    return AudioClip::Create("Underwater", std::move(out), kSampleRate);
}

}  // namespace dinosim
