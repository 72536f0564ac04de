#pragma once
// The small signal-processing pieces the creature sounds are made of, beyond platform/audio's
// synth helpers: a state-variable filter (band-pass formants, swept low-passes), a smoothed
// random wobble (growl roughness, wind gusts), envelopes by segments, and clip finishing.
// All of it runs per sample at the clips' rate and is deterministic for a given seed.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/random.h"

namespace dinosim::sound_dsp {

inline constexpr int kSampleRate = 22050;

// A stable seed for a clip from its name (and a salt for variants).
std::uint64_t ClipSeed(std::string_view name, std::uint64_t salt = 0);

// Chamberlin state-variable filter; Process returns the low, band and high outputs of a sample.
class StateVariableFilter {
  public:
    // `q` above 0.5; higher rings longer. The cutoff may change every sample.
    StateVariableFilter(float cutoffHz, float q) { Set(cutoffHz, q); }
    void Set(float cutoffHz, float q);
    struct Out {
        float low, band, high;
    };
    Out Process(float in);

  private:
    float f_ = 0, damp_ = 1, low_ = 0, band_ = 0;
};

// Random values at `rateHz`, joined smoothly: a slow wobble in [-1, 1].
class Wobble {
  public:
    Wobble(float rateHz, std::uint64_t seed) : rate_(rateHz), random_(seed) {
        from_ = random_.Range(-1.0f, 1.0f);
        to_ = random_.Range(-1.0f, 1.0f);
    }
    float Next();

  private:
    float rate_;
    RandomSource random_;
    float from_, to_, phase_ = 0;
};

// A piecewise-linear curve through (time, value) points; before the first and after the last
// point it holds their value.
struct Curve {
    std::vector<float> times;
    std::vector<float> values;
    float At(float t) const;
};
Curve MakeCurve(std::initializer_list<std::pair<float, float>> points);

// Fades the first and last few milliseconds to zero (no clicks), then scales to `peak`.
void Finish(std::vector<float>& samples, float peak = 0.9f);

// Blends the part past `loopSeconds` into the start and cuts it off, so the clip loops without
// a seam.
void MakeLoop(std::vector<float>& samples, double loopSeconds);

}  // namespace dinosim::sound_dsp
