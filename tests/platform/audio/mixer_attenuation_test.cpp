// The mixer's decibel parameters and the distance roll-off of 3D sources.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/audio/attenuation.h"
#include "platform/audio/audio_mixer.h"

namespace dinosim {
namespace {

// Checks the gain arithmetic on its own, with no engine or backend. Decibels become a linear
// factor, the mixer keeps one such level for each of its two groups under a parameter name, and
// distance becomes an attenuation that the spatial blend then weakens. The expected figures cover
// the limits of each curve as well as its middle, and input that is not a number.
TEST(AudioMixer, DecibelsConvertToGain) {
    struct Case {
        float db, gain;
    };
    const Case cases[] = {
        {0.0f, 1.0f},         {-6.0206f, 0.5f},
        {-20.0f, 0.1f},       {-40.0f, 0.01f},
        {-79.9f, 1.0116e-4f}, {-80.0f, 0.0f},
        {-200.0f, 0.0f},      {20.0f, 10.0f},
        {60.0f, 10.0f},       {-std::numeric_limits<float>::infinity(), 0.0f},
    };
    // The factor is 10^(dB / 20), with a floor and a ceiling: -80 dB and below is silence, and 60
    // dB gives the same 10 as 20 dB. The tolerance is a thousandth of the expected gain, so the
    // silent cases must be exactly zero.
    for (const Case& c : cases) EXPECT_NEAR(DecibelsToGain(c.db), c.gain, c.gain * 1e-3f) << c.db;
}

TEST(AudioMixer, ExposesTwoGroupParameters) {
    AudioMixer mixer;
    // Starts at a value that is not the default, so the 0 read next must have been written by
    // GetFloat.
    float value = 123.0f;
    ASSERT_TRUE(mixer.GetFloat("SFXVol", value));
    EXPECT_EQ(value, 0.0f);

    EXPECT_TRUE(mixer.SetFloat("SFXVol", -12.5f));
    EXPECT_TRUE(mixer.SetFloat("MUSICVol", -90.0f));
    ASSERT_TRUE(mixer.GetFloat("SFXVol", value));
    EXPECT_EQ(value, -12.5f);
    ASSERT_TRUE(mixer.GetFloat("MUSICVol", value));
    EXPECT_EQ(value, -90.0f) << "reads back what was set, even below the silence floor";
    EXPECT_EQ(mixer.GroupGain(MixerGroup::Music), 0.0f);
    EXPECT_NEAR(mixer.GroupGain(MixerGroup::Sfx), std::pow(10.0f, -12.5f / 20.0f), 1e-6f);

    // Parameter names must match exactly, including case, and a group's own name is not a
    // parameter.
    for (const char* unknown : {"MasterVol", "sfxvol", "SFX", ""}) {
        value = 7.0f;
        EXPECT_FALSE(mixer.GetFloat(unknown, value)) << unknown;
        EXPECT_EQ(value, 7.0f) << "left alone";
        EXPECT_FALSE(mixer.SetFloat(unknown, -3.0f)) << unknown;
    }
    // NaN is refused and the earlier -12.5 stays.
    EXPECT_FALSE(mixer.SetFloat("SFXVol", std::numeric_limits<float>::quiet_NaN()));
    ASSERT_TRUE(mixer.GetFloat("SFXVol", value));
    EXPECT_EQ(value, -12.5f);

    EXPECT_EQ(MixerGroupFromName("MUSIC"), MixerGroup::Music);
    EXPECT_EQ(MixerGroupFromName("Music"), std::nullopt);
    EXPECT_STREQ(MixerGroupName(MixerGroup::Sfx), "SFX");
}

TEST(Attenuation, FullInsideMinSilentFromMax) {
    struct Case {
        float distance;
        AudioRolloff rolloff;
        float gain;
    };
    // min 2, max 22.
    const Case cases[] = {
        {0.0f, AudioRolloff::Linear, 1.0f},       {2.0f, AudioRolloff::Linear, 1.0f},
        {12.0f, AudioRolloff::Linear, 0.5f},      {17.0f, AudioRolloff::Linear, 0.25f},
        {22.0f, AudioRolloff::Linear, 0.0f},      {500.0f, AudioRolloff::Linear, 0.0f},
        {0.0f, AudioRolloff::Logarithmic, 1.0f},  {4.0f, AudioRolloff::Logarithmic, 0.45f},
        {22.0f, AudioRolloff::Logarithmic, 0.0f}, {30.0f, AudioRolloff::Logarithmic, 0.0f},
    };
    // Linear gain is (22 - distance) / 20, so 17 gives 0.25. The logarithmic 0.45 at distance 4
    // equals 2/4 times 18/20: min over distance, drawn down so that it reaches zero at max.
    for (const Case& c : cases) {
        EXPECT_NEAR(DistanceAttenuation(c.distance, 2.0f, 22.0f, c.rolloff), c.gain, 1e-5f)
            << c.distance << (c.rolloff == AudioRolloff::Linear ? " linear" : " log");
    }
    EXPECT_EQ(DistanceAttenuation(std::numeric_limits<float>::quiet_NaN(), 2, 22), 0.0f);
    // With min equal to max the range has no width to divide by, so the minimum wins at exactly 5
    // and anything farther is silent.
    EXPECT_EQ(DistanceAttenuation(5.0f, 5.0f, 5.0f), 1.0f) << "min == max: a hard edge";
    EXPECT_EQ(DistanceAttenuation(5.1f, 5.0f, 5.0f), 0.0f);

    EXPECT_FLOAT_EQ(SpatialGain(0.0f, 0.0f), 1.0f) << "2D ignores distance";
    EXPECT_FLOAT_EQ(SpatialGain(1.0f, 0.25f), 0.25f);
    // The blend moves the gain from 1 towards the attenuation: 1 + 0.5 * (0 - 1) = 0.5.
    EXPECT_FLOAT_EQ(SpatialGain(0.5f, 0.0f), 0.5f);
}

}  // namespace
}  // namespace dinosim
