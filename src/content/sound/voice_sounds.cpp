/*
 * Turns a species' body and a clip number into a synthesised call. MakeVoiceClip derives the pitch
 * and the scale of the resonances from the mass, BaseVoice fills in the parameters for the kind of
 * voice, and ApplyRole bends them for the clip's number. That order matters, since a role scales
 * values the base voice has set. The resulting Voice fixes the sample count at once, while Render
 * makes the sound from it only when the clip is first played.
 */
#include "content/sound/voice_sounds.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "content/sound/sound_dsp.h"

namespace dinosim {

namespace {

using namespace sound_dsp;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// Everything one voice clip is made of.
struct Voice {
    float f0 = 100;  // fundamental, Hz
    float seconds = 1;
    Curve pitch;           // multiplier of f0 over normalised time
    Curve loudness;        // over normalised time
    float harsh = 0.5f;    // 0 pure and hollow (sine stack) … 1 buzzing (saw)
    float sub = 0;         // an octave below, for size and menace
    float rough = 0;       // amplitude roughness depth
    float roughRate = 30;  // Hz
    float breath = 0.2f;   // noise share
    float formant1 = 500, formant2 = 1200, formantQ = 3;
    float vibratoRate = 0, vibrato = 0;
    float pulseRate = 0;   // > 0: the voice comes in pulses (croaks, clicks)
    float brightness = 8;  // low-pass cutoff as a multiple of f0
};

// Fields that a case leaves alone keep the defaults in Voice. A kind without a case would be left
// with empty curves, which read as 0, and so would be silent.
Voice BaseVoice(VoiceKind kind, float f0, float scale) {
    Voice v;
    v.f0 = f0;
    switch (kind) {
        case VoiceKind::Roar:
            v.harsh = 0.9f, v.sub = 0.5f, v.rough = 0.55f, v.roughRate = 32, v.breath = 0.35f;
            v.formant1 = 380 * scale, v.formant2 = 950 * scale, v.formantQ = 2.5f;
            v.pitch = MakeCurve({{0, 0.8f}, {0.25f, 1.1f}, {0.7f, 0.95f}, {1, 0.65f}});
            v.loudness = MakeCurve({{0, 0}, {0.12f, 1}, {0.6f, 0.85f}, {1, 0}});
            break;
        case VoiceKind::Screech:
            v.harsh = 0.7f, v.rough = 0.3f, v.roughRate = 55, v.breath = 0.25f;
            v.formant1 = 1100 * scale, v.formant2 = 2500 * scale, v.formantQ = 3;
            v.vibratoRate = 11, v.vibrato = 0.05f, v.brightness = 10;
            v.pitch = MakeCurve({{0, 0.9f}, {0.2f, 1.35f}, {0.6f, 1.2f}, {1, 0.8f}});
            v.loudness = MakeCurve({{0, 0}, {0.06f, 1}, {0.5f, 0.8f}, {1, 0}});
            break;
        case VoiceKind::Bellow:
            v.harsh = 0.35f, v.sub = 0.3f, v.rough = 0.2f, v.roughRate = 24, v.breath = 0.15f;
            v.formant1 = 300 * scale, v.formant2 = 720 * scale, v.formantQ = 3;
            v.vibratoRate = 5, v.vibrato = 0.02f, v.brightness = 6;
            v.pitch = MakeCurve({{0, 0.85f}, {0.3f, 1.0f}, {0.8f, 0.95f}, {1, 0.8f}});
            v.loudness = MakeCurve({{0, 0}, {0.2f, 1}, {0.75f, 0.9f}, {1, 0}});
            break;
        case VoiceKind::Honk:
            v.harsh = 0.3f, v.rough = 0.05f, v.breath = 0.08f, v.brightness = 7;
            // These resonances follow `f0` instead of `scale`: 100 Hz puts them at 210 and 520 Hz.
            // ApplyRole changes `f0` afterwards and leaves them where they are.
            v.formant1 = 2.1f * f0, v.formant2 = 5.2f * f0, v.formantQ = 7;
            v.vibratoRate = 4, v.vibrato = 0.015f;
            v.pitch = MakeCurve({{0, 0.92f}, {0.15f, 1.0f}, {0.85f, 1.02f}, {1, 0.9f}});
            v.loudness = MakeCurve({{0, 0}, {0.15f, 1}, {0.85f, 0.95f}, {1, 0}});
            break;
        case VoiceKind::Hiss:
            v.harsh = 0.8f, v.sub = 0.4f, v.rough = 0.7f, v.roughRate = 18, v.breath = 0.9f;
            // Fixed resonances: unlike most kinds, a hiss does not shift them with the animal's
            // size.
            v.formant1 = 2600, v.formant2 = 4200, v.formantQ = 1.2f;
            v.pitch = MakeCurve({{0, 1.0f}, {1, 0.85f}});
            v.loudness = MakeCurve({{0, 0}, {0.1f, 1}, {0.7f, 0.7f}, {1, 0}});
            break;
        case VoiceKind::Moan:
            v.harsh = 0.12f, v.sub = 0.2f, v.rough = 0.05f, v.breath = 0.05f, v.brightness = 5;
            v.formant1 = 260 * scale, v.formant2 = 640 * scale, v.formantQ = 4;
            v.vibratoRate = 3, v.vibrato = 0.05f;
            v.pitch = MakeCurve({{0, 0.8f}, {0.4f, 1.3f}, {0.75f, 1.1f}, {1, 0.85f}});
            v.loudness = MakeCurve({{0, 0}, {0.25f, 1}, {0.7f, 0.8f}, {1, 0}});
            break;
        case VoiceKind::Grunt:
            v.harsh = 0.6f, v.rough = 0.3f, v.roughRate = 20, v.breath = 0.2f, v.pulseRate = 16;
            v.formant1 = 420 * scale, v.formant2 = 1000 * scale, v.formantQ = 3;
            v.pitch = MakeCurve({{0, 1.0f}, {1, 0.8f}});
            v.loudness = MakeCurve({{0, 0}, {0.05f, 1}, {0.6f, 0.8f}, {1, 0}});
            break;
        case VoiceKind::Click:
            v.harsh = 0.5f, v.rough = 0.2f, v.breath = 0.8f, v.pulseRate = 28;
            v.formant1 = 2200, v.formant2 = 3600, v.formantQ = 2.5f;
            v.pitch = MakeCurve({{0, 1.0f}, {1, 1.1f}});
            v.loudness = MakeCurve({{0, 0}, {0.05f, 1}, {0.8f, 0.7f}, {1, 0}});
            break;
    }
    return v;
}

// The clip's number decides its role and how it departs from the species' base voice.
void ApplyRole(Voice& v, int number, RandomSource& random) {
    // The jitter is drawn first and the length second in each role. Swapping the draws, or adding
    // one between them, changes the clips that a given seed produces.
    const float jitter = random.Range(0.9f, 1.1f);
    v.f0 *= jitter;
    switch (number) {
        case 1:  // the long call
            v.seconds = random.Range(1.0f, 1.3f);
            break;
        case 2:  // a second call, lower and rougher
            v.seconds = random.Range(0.7f, 0.95f);
            v.f0 *= 0.85f;
            // Render lets the gain fall as low as 1 - rough, so a value above 1 would take it
            // below zero.
            v.rough = std::min(1.0f, v.rough + 0.15f);
            break;
        case 3:  // a short attack bark
            v.seconds = random.Range(0.35f, 0.5f);
            v.f0 *= 1.15f;
            v.rough = std::min(1.0f, v.rough + 0.2f);
            v.loudness = MakeCurve({{0, 0}, {0.05f, 1}, {0.4f, 0.8f}, {1, 0}});
            break;
        case 4:  // the attack roar
            v.seconds = random.Range(0.8f, 1.05f);
            // The sine stack is weighted by 1 - harsh, which would turn negative above 1.
            v.harsh = std::min(1.0f, v.harsh + 0.15f);
            v.breath += 0.1f;
            v.pitch = MakeCurve({{0, 0.9f}, {0.15f, 1.25f}, {0.6f, 1.05f}, {1, 0.6f}});
            break;
        case 5:  // a chirp
            v.seconds = random.Range(0.25f, 0.4f);
            v.f0 *= 1.6f;
            v.rough *= 0.4f;
            v.pitch = MakeCurve({{0, 0.9f}, {0.5f, 1.3f}, {1, 1.0f}});
            break;
        default:  // a hiss
            v.seconds = random.Range(0.5f, 0.7f);
            v.breath = 1.0f;
            v.harsh *= 0.5f;
            v.loudness = MakeCurve({{0, 0}, {0.1f, 1}, {0.8f, 0.6f}, {1, 0}});
            break;
    }
    // The ranges above end at 1.3 s, so this cap matters only if one of them is raised.
    v.seconds = std::min(v.seconds, 1.45f);
}

// The clip's declared count and Render's buffer both come from here, so they agree as long as
// `seconds` is not changed between the two calls. Fractions of a sample are dropped.
std::size_t VoiceSamples(const Voice& v) {
    return static_cast<std::size_t>(v.seconds * kSampleRate);
}

std::vector<float> Render(const Voice& v, std::uint64_t seed) {
    const std::size_t count = VoiceSamples(v);
    std::vector<float> out(count);
    // Breath noise from a small xorshift generator: one draw per sample adds up.
    std::uint32_t noise = static_cast<std::uint32_t>(seed | 1u);
    // Advanced once per 32 samples (see below), so their rates are scaled to match.
    Wobble roughness(v.roughRate * 32, seed + 1), drift(3.0f * 32, seed + 2);
    // The two resonances stay fixed for the whole clip, while `tone` is retuned below as the pitch
    // moves.
    StateVariableFilter f1(v.formant1, v.formantQ), f2(v.formant2, v.formantQ);
    StateVariableFilter tone(v.f0 * v.brightness, 0.7f);
    double phase = 0, subPhase = 0, pulsePhase = 0;
    float vibrato = 1, f = v.f0, loudness = 0, rough = 1, wander = 1;
    for (std::size_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / count;
        // The slow controls move every 32 samples (under 1.5 ms): cheap and inaudible.
        if (i % 32 == 0) {
            const float seconds = static_cast<float>(i) / kSampleRate;
            vibrato = 1 + v.vibrato * std::sin(kTwoPi * v.vibratoRate * seconds);
            f = v.f0 * v.pitch.At(t) * vibrato;
            tone.Set(f * v.brightness, 0.7f);
            loudness = v.loudness.At(t);
            // `drift` stays within -1 and 1, so the pitch wanders by at most 2 percent either way,
            // with about three new targets a second.
            wander = 1 + 0.02f * drift.Next();
            // The wobble is mapped to 0 to 1, so the gain moves between 1 - v.rough and 1: a
            // roar's base value of 0.55 gives 0.45 to 1.
            rough = 1 - v.rough * (0.5f + 0.5f * roughness.Next());
        }
        const float fi = f * wander;
        phase += fi / kSampleRate;
        phase -= std::floor(phase);
        // The octave below keeps a phase of its own. Half of `phase` would jump back in the middle
        // of each slower cycle, when `phase` wraps.
        subPhase += 0.5 * fi / kSampleRate;
        subPhase -= std::floor(subPhase);
        const float p = static_cast<float>(phase);
        // The first three harmonics from one sine and cosine.
        const float s1 = std::sin(kTwoPi * p), c1 = std::cos(kTwoPi * p);
        // Uses sin 2x = 2 sin x cos x and sin 3x = sin x (3 - 4 sin² x), which saves two more sine
        // calls per sample.
        const float hollow = s1 + 0.45f * (2 * s1 * c1) + 0.2f * (s1 * (3 - 4 * s1 * s1));
        const float buzz = 2 * p - 1;
        const float sub = 2 * static_cast<float>(subPhase) - 1;
        float x = hollow * (1 - v.harsh) * 0.6f + buzz * v.harsh + sub * v.sub;
        // These shifts would leave a state of zero at zero for good. The start value has its
        // lowest bit forced to 1, so the state never gets there.
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        // The top 24 bits fit a float exactly; the scaling puts them between -1 and just under 1.
        const float white = static_cast<float>(noise >> 8) * (2.0f / 16777216.0f) - 1.0f;
        // The breath is added after the low-pass, so it keeps its high frequencies however low the
        // voice is.
        x = tone.Process(x).low + v.breath * white;
        // Two resonances shape the vowel of the call; a little of the raw sound stays.
        float y = f1.Process(x).band * 0.9f + f2.Process(x).band * 0.5f + 0.25f * x;
        float gain = loudness * rough;
        if (v.pulseRate > 0) {
            pulsePhase += v.pulseRate / kSampleRate;
            pulsePhase -= std::floor(pulsePhase);
            // Each pulse starts near full gain and falls to about 0.0001 before the next. At 16
            // pulses a second one lasts about 1378 samples.
            gain *= std::exp(-9.0f * static_cast<float>(pulsePhase));
        }
        out[i] = y * gain;
    }
    return out;
}

}  // namespace

VoiceKind VoiceKindOf(const SpeciesData& s) {
    switch (s.bodyPlan) {
        case BodyPlan::Flyer:
        case BodyPlan::SmallBiped:
            return VoiceKind::Screech;
        case BodyPlan::LargeBiped:
            return s.herbivorous ? VoiceKind::Bellow : VoiceKind::Roar;
        case BodyPlan::Quadruped:
        case BodyPlan::Sauropod:
            return s.HasFeature(BodyFeature::Crest) ? VoiceKind::Honk : VoiceKind::Bellow;
        case BodyPlan::Sprawler:
            return VoiceKind::Hiss;
        case BodyPlan::Swimmer:
            return s.HasFeature(BodyFeature::Beak) ? VoiceKind::Hiss : VoiceKind::Moan;
        case BodyPlan::Fish:
            return VoiceKind::Grunt;
        case BodyPlan::ShelledSwimmer:
            return VoiceKind::Click;
    }
    return VoiceKind::Roar;
}

int VoiceClipCount(const SpeciesData& s) {
    // Jumping is tested first, so a species that both jumps and flies has six clips.
    if (s.canJump) return 6;
    if (s.canFly) return 3;
    return 4;
}

AudioClipPtr MakeVoiceClip(const SpeciesData& s, int number) {
    number = std::clamp(number, 1, VoiceClipCount(s));
    // Heavier animals sound lower (a quarter-power law keeps giants audible) and resonate lower.
    const float mass = std::max(s.baseMass, 0.1f);
    // A mass of 100 gives about 116 Hz; 10000 gives about 32 Hz, which is raised to 40. The floor
    // of 0.1 on the mass keeps the negative power away from zero, where it would be infinite.
    float f0 = std::clamp(420.0f * std::pow(mass, -0.28f), 40.0f, 700.0f);
    // Applied after the clamp, so a flyer's base pitch can reach 1260 Hz.
    if (s.canFly) f0 *= 1.8f;
    // The scale is 1 at a mass of 100; lighter animals get higher resonances, heavier ones lower.
    const float scale = std::clamp(std::pow(mass / 100.0f, -0.15f), 0.5f, 2.2f);
    const std::uint64_t seed = ClipSeed(s.name, static_cast<std::uint64_t>(number));
    RandomSource random(seed);
    Voice v = BaseVoice(VoiceKindOf(s), f0, scale);
    ApplyRole(v, number, random);
    // Rendered on its first play: headless runs never synthesise a voice.
    const std::size_t count = VoiceSamples(v);
    // The closure holds copies of `v` and `seed`, so the clip can be rendered after the species
    // record is gone.
    return AudioClip::CreateDeferred(s.name + std::to_string(number), count, kSampleRate,
                                     [v, seed] {
                                         std::vector<float> samples = Render(v, seed + 17);
                                         Finish(samples);
                                         return samples;
                                     });
}

}  // namespace dinosim
