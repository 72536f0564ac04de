// Clip creation and the synthesis helpers content code builds its sounds from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/audio/audio_clip.h"
#include "platform/audio/synth.h"
#include "platform/core/log.h"

namespace dinosim {
namespace {

// Checks how clips are created and how the synthesis helpers shape plain vectors of samples. Clips
// come ready-made or deferred, and both refuse an unusable sample rate at creation. The generators
// return new vectors, while the envelope, filters, mixing and tremolo change the vector they are
// given. Two small measures, the peak and the number of cycles, stand in for listening, so most
// checks compare a level or a count with a figure worked out by hand.
constexpr int kRate = 22050;

// The largest absolute value, so negative swings count as well; an empty vector gives 0.
float Peak(const std::vector<float>& s) {
    float p = 0;
    for (float v : s) p = std::max(p, std::abs(v));
    return p;
}

TEST(AudioClip, KeepsSamplesAndReportsLength) {
    auto clip = AudioClip::Create("roar", std::vector<float>(11025, 0.5f), kRate);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), "roar");
    EXPECT_EQ(clip->sampleCount(), 11025u);
    EXPECT_EQ(clip->sampleRate(), kRate);
    EXPECT_DOUBLE_EQ(clip->length(), 0.5);
}

TEST(AudioClip, RefusesBadInputWithAClearError) {
    struct Case {
        std::vector<float> samples;
        int rate;
        const char* fragment;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {{0.1f}, 0, "sample rate 0"},
        {{0.1f}, -44100, "sample rate -44100"},
        {{0.1f}, 500000, "sample rate 500000"},
        {{0.1f, nan}, kRate, "sample 1 is not finite"},
        {{std::numeric_limits<float>::infinity()}, kRate, "sample 0 is not finite"},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps an earlier case's message from satisfying this one.
        // Create must report the problem both in the error string and in the log.
        ScopedLogCapture log;
        std::string error;
        EXPECT_FALSE(AudioClip::Create("splash", c.samples, c.rate, &error)) << c.fragment;
        EXPECT_NE(error.find("'splash'"), std::string::npos) << error;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.fragment));
    }
}

TEST(AudioClip, ADeferredClipKnowsItsLengthAndRendersOnceOnFirstUse) {
    int renders = 0;
    // The sample count is promised up front, which lets the length be known without rendering. The
    // lambda holds a reference to the counter, so the counter must outlive the render.
    auto clip = AudioClip::CreateDeferred("call", 4, kRate, [&renders] {
        ++renders;
        return std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f};
    });
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->sampleCount(), 4u);
    EXPECT_DOUBLE_EQ(clip->length(), 4.0 / kRate);
    EXPECT_EQ(renders, 0);
    EXPECT_FALSE(clip->rendered());
    // The first call to samples() runs the render; the later call must reuse its result, which the
    // counter confirms.
    EXPECT_EQ(clip->samples(), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_TRUE(clip->rendered());
    EXPECT_EQ(clip->samples().size(), 4u);
    EXPECT_EQ(renders, 1);

    // A render that breaks its promise plays silence of the promised length.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        std::vector<float> rendered;
        const char* fragment;
    };
    const Case cases[] = {{{0.1f, 0.2f}, "rendered 2 samples, not 3"},
                          {{0.1f, nan, 0.3f}, "sample 1 is not finite"}};
    for (const Case& c : cases) {
        ScopedLogCapture log;
        auto bad = AudioClip::CreateDeferred("hiss", 3, kRate, [&c] { return c.rendered; });
        // The clip is still created, because a wrong count or a bad sample can only be noticed
        // once samples() renders it.
        ASSERT_TRUE(bad);
        EXPECT_EQ(bad->samples(), std::vector<float>(3, 0.0f)) << c.fragment;
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.fragment));
    }
    ScopedLogCapture log;
    EXPECT_FALSE(AudioClip::CreateDeferred("splash", 3, 10, [] { return std::vector<float>(3); }));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "sample rate 10"));
}

TEST(Synth, NoiseIsSeededAndBounded) {
    const auto a = synth::Noise(0.05, kRate, 7, 0.5f);
    EXPECT_EQ(a.size(), synth::SampleCount(0.05, kRate));
    EXPECT_EQ(a, synth::Noise(0.05, kRate, 7, 0.5f));
    EXPECT_NE(a, synth::Noise(0.05, kRate, 8, 0.5f));
    EXPECT_LE(Peak(a), 0.5f);
    // Among roughly 1100 random samples some should come close to the limit, so a peak above 0.4
    // shows that the amplitude is really used.
    EXPECT_GT(Peak(a), 0.4f);
}

// Counts upward zero crossings: one per cycle of a tone.
int Cycles(const std::vector<float>& s) {
    int n = 0;
    // Needs a negative sample directly before one that is zero or above, so landing exactly on
    // zero counts once.
    for (std::size_t i = 1; i < s.size(); ++i) n += (s[i - 1] < 0 && s[i] >= 0);
    return n;
}

TEST(Synth, TonesAndSweepsHaveTheirFrequency) {
    for (auto wave : {synth::Waveform::Sine, synth::Waveform::Square, synth::Waveform::Saw,
                      synth::Waveform::Triangle}) {
        const auto tone = synth::Tone(wave, 100.0f, 1.0, kRate, 0.8f);
        // A tone that starts at zero has no negative sample before its first cycle, so the count
        // may be one short.
        EXPECT_NEAR(Cycles(tone), 100, 1) << int(wave);
        EXPECT_NEAR(Peak(tone), 0.8f, 1e-3f) << int(wave);
    }
    // An exponential glide from 50 to 200 Hz averages (200 − 50) / ln 4 ≈ 108 cycles a second.
    const auto sweep = synth::Sweep(synth::Waveform::Sine, 50.0f, 200.0f, 1.0, kRate);
    EXPECT_NEAR(Cycles(sweep), 108, 2);
    const auto firstHalf = std::vector<float>(sweep.begin(), sweep.begin() + kRate / 2);
    // The first half glides from 50 to 100 Hz, about 36 cycles, well under half of the 108. A
    // steady tone would split evenly.
    EXPECT_LT(Cycles(firstHalf), Cycles(sweep) / 2) << "it rises";
}

TEST(Synth, EnvelopeRisesHoldsAndEndsAtZero) {
    std::vector<float> s(kRate, 1.0f);  // one second of ones shows the envelope itself
    // The values are attack, decay, sustain level and release. The release fills the last 0.2 s,
    // so at 0.9 s the sustain level of 0.5 has dropped by half to 0.25.
    synth::ApplyEnvelope(s, {0.1f, 0.1f, 0.5f, 0.2f}, kRate);
    EXPECT_FLOAT_EQ(s.front(), 0.0f);
    EXPECT_NEAR(s[kRate / 20], 0.5f, 1e-3f);       // halfway up the attack
    EXPECT_NEAR(s[kRate / 10], 1.0f, 1e-3f);       // the peak
    EXPECT_NEAR(s[kRate / 2], 0.5f, 1e-3f);        // sustain
    EXPECT_NEAR(s[kRate * 9 / 10], 0.25f, 1e-2f);  // halfway down the release
    EXPECT_FLOAT_EQ(s.back(), 0.0f);

    // Shorter than the envelope: the release starts from wherever the attack had got to.
    std::vector<float> blip(kRate / 10, 1.0f);
    // The clip lasts 0.1 s and the release takes its last 0.05 s. By then the 0.2 s attack is a
    // quarter done, so the peak is 0.25.
    synth::ApplyEnvelope(blip, {0.2f, 0.1f, 0.5f, 0.05f}, kRate);
    EXPECT_NEAR(Peak(blip), 0.25f, 1e-2f);
    EXPECT_FLOAT_EQ(blip.back(), 0.0f);
}

TEST(Synth, FiltersMixAndNormalise) {
    auto hiss = synth::Noise(0.2, kRate, 1);
    auto rumble = hiss;
    synth::LowPass(rumble, 200.0f, kRate);
    synth::HighPass(hiss, 4000.0f, kRate);
    EXPECT_LT(Peak(rumble), 0.5f) << "a low-pass takes the edge off white noise";

    std::vector<float> mix = {1.0f, 1.0f};
    // Gain 2 turns each 0.5 into 1, added from index 1 onwards. Index 1 becomes 2, and the vector
    // grows to four samples to hold the rest.
    synth::MixInto(mix, {0.5f, 0.5f, 0.5f}, 2.0f, 1);
    EXPECT_EQ(mix, (std::vector<float>{1.0f, 2.0f, 1.0f, 1.0f}));

    synth::Normalise(mix, 0.5f);
    EXPECT_FLOAT_EQ(Peak(mix), 0.5f);
    std::vector<float> silence(10, 0.0f);
    synth::Normalise(silence);
    EXPECT_EQ(Peak(silence), 0.0f);

    std::vector<float> ones(kRate, 1.0f);
    synth::Tremolo(ones, 10.0f, 0.6f, kRate);
    // On a signal of ones the tremolo shows its own gain: it starts at 1 and dips by the depth of
    // 0.6 to 0.4.
    EXPECT_NEAR(*std::min_element(ones.begin(), ones.end()), 0.4f, 1e-3f);
    EXPECT_FLOAT_EQ(ones.front(), 1.0f);
}

}  // namespace
}  // namespace dinosim
