/*
 * Turns a sound's name into a clip built from decaying sines and filtered noise. MakeEffectClip
 * finds the name's row in a constant table, hashes the name into a seed and gives the clip two
 * things: a sample count worked out at once, and a function that renders the samples later. Both
 * get the same seed and must agree on the length, so a change to one side of a row needs a
 * matching change on the other. Rendering ends with fades and scaling, or with scaling alone for
 * the looping wind.
 */
#include "content/sound/effect_sounds.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "content/sound/sound_dsp.h"
#include "platform/audio/synth.h"

namespace dinosim {

namespace {

using namespace sound_dsp;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// The declared lengths and the render buffers both go through this one conversion, so they round
// the same way and the counts in the table match what is rendered.
std::size_t Samples(double seconds) {
    return synth::SampleCount(seconds, kSampleRate);
}

// A decaying thud: a falling sine with a low-passed noise impact.
std::vector<float> Thud(double seconds, float fromHz, float toHz, float noiseCutoff,
                        float noiseGain, std::uint64_t seed) {
    std::vector<float> out(Samples(seconds));
    RandomSource random(seed);
    StateVariableFilter lp(noiseCutoff, 0.7f);
    double phase = 0;
    const float n = static_cast<float>(out.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        // `t` runs from 0 to just under 1 over the whole thud, so the glide and both decays
        // stretch with its length. An empty buffer skips the loop and never divides by `n`.
        const float t = i / n;
        // An exponential glide covers equal musical intervals in equal times: from 55 to 32 Hz it
        // passes about 42 Hz halfway. Both frequencies must be above zero.
        const float f = fromHz * std::pow(toHz / fromHz, t);
        // The phase is summed step by step, in cycles. Multiplying the current `f` by the elapsed
        // time instead would give the wrong pitch while `f` is changing.
        phase += f / kSampleRate;
        const float body = std::sin(kTwoPi * static_cast<float>(phase)) * std::exp(-6.0f * t);
        // The grit dies much sooner than the body: a fifth of the way in, its decay is at about
        // 0.06 and the body's at 0.30, so the impact is heard first and the tone rings on.
        const float grit = lp.Process(random.Range(-1.0f, 1.0f)).low * std::exp(-14.0f * t);
        const float attack = std::min(1.0f, i / (0.004f * kSampleRate));
        out[i] = attack * (body + noiseGain * grit);
    }
    return out;
}

// Noise through a band-pass whose centre follows `centre` (seconds → Hz) under `gain`.
std::vector<float> ShapedNoise(double seconds, const Curve& centre, const Curve& gain, float q,
                               std::uint64_t seed) {
    std::vector<float> out(Samples(seconds));
    RandomSource random(seed);
    StateVariableFilter bp(centre.At(0), q);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        // Set changes the coefficients and leaves the filter's state alone, so the centre can
        // glide without a restart. It also caps the centre at 4410 Hz.
        bp.Set(centre.At(t), q);
        out[i] = bp.Process(random.Range(-1.0f, 1.0f)).band * gain.At(t);
    }
    return out;
}

// Rising blips of bubbles scattered over `seconds`.
void AddBubbles(std::vector<float>& out, int count, double seconds, float lowHz, float highHz,
                float gain, std::uint64_t seed) {
    RandomSource random(seed);
    for (int b = 0; b < count; ++b) {
        // Starts stay within the first four fifths and a blip lasts at most 0.08 s. In the
        // shortest splash the last one ends by 0.36 + 0.08 = 0.44 s of 0.45, so the resize below
        // cuts none off.
        const double start = random.Range(0.0f, static_cast<float>(seconds * 0.8));
        const float f0 = random.Range(lowHz, highHz);
        const double length = random.Range(0.03f, 0.08f);
        std::vector<float> blip = synth::Sweep(synth::Waveform::Sine, f0, f0 * 1.8f, length,
                                               kSampleRate, gain * random.Range(0.4f, 1.0f));
        synth::ApplyEnvelope(blip, {0.003f, 0.02f, 0.5f, 0.03f}, kSampleRate);
        synth::MixInto(out, blip, 1.0f, Samples(start));
    }
    out.resize(Samples(seconds));
}

std::vector<float> Splash(double seconds, float cutoff, int bubbles, std::uint64_t seed) {
    const float s = static_cast<float>(seconds);
    // The spray starts bright and darkens. With a cutoff of 3000 the curve begins at 6000 Hz,
    // above the filter's cap, so the centre sits at 4410 Hz until the curve falls below that. Each
    // layer of the splash gets its own seed, so their random draws differ.
    auto out =
        ShapedNoise(seconds, MakeCurve({{0, cutoff * 2}, {s * 0.3f, cutoff}, {s, cutoff * 0.5f}}),
                    MakeCurve({{0, 0}, {0.01f, 1}, {s * 0.25f, 0.5f}, {s, 0}}), 0.8f, seed);
    // The body of water hitting water: a low thump under the spray.
    synth::MixInto(out, Thud(seconds * 0.5, 120, 50, 400, 0.5f, seed + 1), 0.6f);
    AddBubbles(out, bubbles, seconds, 500, 1600, 0.25f, seed + 2);
    return out;
}

std::vector<float> Sniffs(int count, float centreHz, std::uint64_t seed) {
    std::vector<float> out;
    RandomSource random(seed);
    std::size_t at = 0;
    for (int k = 0; k < count; ++k) {
        // SniffsSamples repeats these draws, length first and gap second, so change both functions
        // together. ShapedNoise has a generator of its own, and its noise uses up none of the
        // draws made here.
        const float len = random.Range(0.09f, 0.14f);
        auto sniff = ShapedNoise(len, MakeCurve({{0, centreHz * 0.8f}, {len, centreHz * 1.2f}}),
                                 MakeCurve({{0, 0}, {len * 0.3f, 1}, {len, 0}}), 1.5f, seed + k);
        synth::MixInto(out, sniff, 1.0f, at);
        at += Samples(len + random.Range(0.05f, 0.09f));
    }
    // `at` already counts the gap after the last sniff, so the clip ends in a short silence.
    out.resize(std::max(out.size(), at));
    return out;
}

// Sniffs' length without rendering them: the same draws of `random` give the same sniffs.
std::size_t SniffsSamples(int count, std::uint64_t seed) {
    RandomSource random(seed);
    std::size_t at = 0, end = 0;
    for (int k = 0; k < count; ++k) {
        const float len = random.Range(0.09f, 0.14f);
        if (const std::size_t n = Samples(len); n > 0) end = std::max(end, at + n);
        at += Samples(len + random.Range(0.05f, 0.09f));
    }
    return std::max(end, at);
}

std::vector<float> Breathing(std::uint64_t seed) {
    // Inhale through the nose, a pause, a long rumbling exhale.
    auto in = ShapedNoise(0.55, MakeCurve({{0, 500}, {0.55f, 900}}),
                          MakeCurve({{0, 0}, {0.4f, 0.6f}, {0.55f, 0}}), 0.9f, seed);
    auto out = ShapedNoise(0.8, MakeCurve({{0, 700}, {0.8f, 350}}),
                           MakeCurve({{0, 0}, {0.1f, 1}, {0.8f, 0}}), 0.8f, seed + 1);
    auto rumble = synth::Tone(synth::Waveform::Sine, 55, 0.8, kSampleRate, 0.4f);
    synth::Tremolo(rumble, 18, 0.6f, kSampleRate);
    synth::ApplyEnvelope(rumble, {0.1f, 0.2f, 0.6f, 0.4f}, kSampleRate);
    synth::MixInto(out, rumble);
    // The inhale lasts 0.55 s and the exhale starts at 0.65 s, which leaves a pause of 0.1 s and
    // makes 1.45 s in all.
    synth::MixInto(in, out, 1.0f, Samples(0.65));
    return in;
}

std::vector<float> Bite(std::uint64_t seed) {
    // Two crunches of teeth closing and a snap, over a falling growl of the jaw.
    auto crunch = synth::Noise(0.28, kSampleRate, seed);
    synth::LowPass(crunch, 2600, kSampleRate);
    for (std::size_t i = 0; i < crunch.size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        // Two peaks, at 0 and 0.07 s, the second at 0.7 of the first. Midway between them the gain
        // drops to about 0.21, so they are heard as separate crunches.
        const float clicks = std::exp(-60.0f * t) + 0.7f * std::exp(-60.0f * std::abs(t - 0.07f));
        crunch[i] *= clicks;
    }
    synth::MixInto(crunch, Thud(0.2, 220, 90, 1200, 0.3f, seed + 1), 0.6f);
    return crunch;
}

std::vector<float> Swallow(std::uint64_t seed) {
    std::vector<float> out;
    for (int g = 0; g < 2; ++g) {
        auto gulp = synth::Sweep(synth::Waveform::Sine, 320, 110, 0.22, kSampleRate);
        synth::ApplyEnvelope(gulp, {0.01f, 0.05f, 0.6f, 0.12f}, kSampleRate);
        auto wet = ShapedNoise(0.22, MakeCurve({{0, 900}, {0.22f, 400}}),
                               MakeCurve({{0, 0.4f}, {0.22f, 0}}), 2.0f, seed + g);
        synth::MixInto(gulp, wet, 0.5f);
        // The first gulp ends at 0.22 s, so there is a gap of 0.08 s before the second, quieter
        // one.
        synth::MixInto(out, gulp, g == 0 ? 1.0f : 0.7f, Samples(0.3 * g));
    }
    return out;
}

std::vector<float> Hit(float bodyHz, float crackGain, float crackCutoff, std::uint64_t seed) {
    auto out = Thud(0.3, bodyHz, bodyHz * 0.55f, 900, 0.6f, seed);
    auto crack = synth::Noise(0.08, kSampleRate, seed + 1);
    synth::HighPass(crack, crackCutoff, kSampleRate);
    synth::ApplyEnvelope(crack, {0.001f, 0.02f, 0.2f, 0.05f}, kSampleRate);
    synth::MixInto(out, crack, crackGain);
    return out;
}

std::vector<float> Wind(std::uint64_t seed) {
    const double loop = 1.4, extra = 0.1;
    std::vector<float> out(Samples(loop + extra));
    RandomSource random(seed);
    Wobble gust(1.3f, seed + 1), tone(0.7f, seed + 2);
    StateVariableFilter bp(600, 0.9f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Both wobbles stay within -1 and 1, so the centre moves between 150 and 850 Hz and the
        // gain below between 0.3 and 1: the wind never drops to nothing.
        bp.Set(500 + 350 * tone.Next(), 0.9f);
        out[i] = bp.Process(random.Range(-1.0f, 1.0f)).band * (0.65f + 0.35f * gust.Next());
    }
    MakeLoop(out, loop);
    return out;
}

// Each effect with how many samples it renders, known without rendering it (the longest of
// its parts: a deferred clip must know its length at once), and how to render it.
struct Effect {
    std::string_view name;
    std::size_t (*samples)(std::uint64_t seed);
    std::vector<float> (*render)(std::uint64_t seed);
};

// The table lives as long as the program, which lets a deferred clip keep a pointer to its row.
// Every name in kSharedCreatureClips needs a row here, or MakeEffectClip returns null for it.
constexpr Effect kEffects[] = {
    {"Hit_jaw", [](std::uint64_t) { return Samples(0.3); },
     [](std::uint64_t seed) { return Hit(180, 1.0f, 2500, seed); }},
    {"Hit_head", [](std::uint64_t) { return Samples(0.3); },
     [](std::uint64_t seed) { return Hit(120, 0.4f, 1500, seed); }},
    {"Hit_tail", [](std::uint64_t) { return Samples(0.3); },
     [](std::uint64_t seed) { return Hit(160, 0.8f, 3500, seed); }},
    {"Waterflush", [](std::uint64_t) { return Samples(0.7); },
     [](std::uint64_t seed) {
         return ShapedNoise(0.7, MakeCurve({{0, 600}, {0.3f, 1500}, {0.7f, 700}}),
                            MakeCurve({{0, 0}, {0.15f, 1}, {0.7f, 0}}), 0.7f, seed);
     }},
    {"Largesplash", [](std::uint64_t) { return Samples(1.2); },
     [](std::uint64_t seed) { return Splash(1.2, 1400, 14, seed); }},
    {"Medsplash", [](std::uint64_t) { return Samples(0.8); },
     [](std::uint64_t seed) { return Splash(0.8, 2000, 9, seed); }},
    {"Smallsplash", [](std::uint64_t) { return Samples(0.45); },
     [](std::uint64_t seed) { return Splash(0.45, 3000, 5, seed); }},
    {"Bigstep", [](std::uint64_t) { return Samples(0.6); },
     [](std::uint64_t seed) { return Thud(0.6, 55, 32, 260, 0.7f, seed); }},
    {"Largestep", [](std::uint64_t) { return Samples(0.45); },
     [](std::uint64_t seed) { return Thud(0.45, 75, 42, 400, 0.6f, seed); }},
    {"Medstep", [](std::uint64_t) { return Samples(0.3); },
     [](std::uint64_t seed) { return Thud(0.3, 120, 70, 900, 0.8f, seed); }},
    {"Smallstep", [](std::uint64_t) { return Samples(0.15); },
     [](std::uint64_t seed) { return Thud(0.15, 240, 130, 2500, 1.0f, seed); }},
    // The second gulp starts at 0.3 s.
    {"Swallow", [](std::uint64_t) { return Samples(0.3) + Samples(0.22); }, Swallow},
    {"Bite", [](std::uint64_t) { return Samples(0.28); }, Bite},
    // The exhale starts at 0.65 s.
    {"Idlecarn",
     [](std::uint64_t) { return std::max(Samples(0.55), Samples(0.65) + Samples(0.8)); },
     Breathing},
    {"Sniff1", [](std::uint64_t seed) { return SniffsSamples(2, seed); },
     [](std::uint64_t seed) { return Sniffs(2, 2600, seed); }},
    {"Sniff2", [](std::uint64_t seed) { return SniffsSamples(3, seed); },
     [](std::uint64_t seed) { return Sniffs(3, 1800, seed); }},
    // Rendered a little long, then folded into a 1.4 s loop.
    {kWindClip, [](std::uint64_t) { return Samples(1.4); }, Wind},
};

}  // namespace

AudioClipPtr MakeEffectClip(std::string_view name) {
    const auto effect = std::find_if(std::begin(kEffects), std::end(kEffects),
                                     [&](const Effect& e) { return e.name == name; });
    if (effect == std::end(kEffects)) return nullptr;
    // Salt 7 lies outside the 1 to 6 that voice clips use, so a species named like an effect would
    // still get a different seed.
    const std::uint64_t seed = ClipSeed(name, 7);
    // Rendered on its first play: headless runs never synthesise an effect.
    return AudioClip::CreateDeferred(std::string(name), effect->samples(seed), kSampleRate,
                                     [effect, seed] {
                                         // `effect` points into the constant table and `seed` is a
                                         // copy, so rendering does not need the caller's `name` to
                                         // be still there.
                                         std::vector<float> s = effect->render(seed);
                                         if (effect->name == kWindClip)
                                             synth::Normalise(s, 0.8f);  // a loop: no end fades
                                         else
                                             Finish(s);
                                         return s;
                                     });
}

}  // namespace dinosim
