// The SDL backend against SDL's "disk" driver, which writes the mixed stream (float, stereo,
// 44.1 kHz) to a file, and its "dummy" driver, which plays into the void at real-time pace.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/sdl_audio_backend.h"
#include "platform/audio/synth.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"

namespace dinosim {
namespace {

// Sets an environment variable for one scope, then puts the old value back.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

std::vector<float> ReadFloats(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<float> out(bytes.size() / sizeof(float));
    std::copy_n(bytes.data(), out.size() * sizeof(float), reinterpret_cast<char*>(out.data()));
    return out;
}

struct DeviceRun {
    AudioBackendKind kind = AudioBackendKind::Null;
    bool finished = false;  // the source stopped playing on the device's clock
};

// Plays a 0.1 s 440 Hz tone at amplitude 0.5 on a fresh engine, waits for it to end (a second
// at most), and shuts the device down.
DeviceRun PlayTone(float sfxDecibels) {
    DeviceRun run;
    Engine engine;
    AudioSystem& system = AudioSystem::Ensure(engine, AudioBackendKind::Sdl);
    run.kind = system.backendKind();
    system.mixer().SetFloat("SFXVol", sfxDecibels);
    const int rate = 22050;
    auto& source = engine.activeScene().CreateNode("Rex").AddComponent<AudioSource>(
        AudioClip::Create("tone", synth::Tone(synth::Waveform::Sine, 440, 0.1, rate, 0.5f), rate));
    source.Play();
    for (int frame = 0; frame < 50 && source.isPlaying(); ++frame) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        engine.RunFrame(0.02);
    }
    run.finished = !source.isPlaying();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    return run;
}

class SdlAudioTest : public ::testing::Test {
  protected:
    // The process id keeps parallel runs of this test (other build folders, ctest -j) apart.
    std::string file = ::testing::TempDir() + "dinosim_audio_" + std::to_string(getpid()) + "_" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".raw";
    void TearDown() override { std::remove(file.c_str()); }
};

TEST_F(SdlAudioTest, PlayedClipReachesTheDiskStream) {
    std::remove(file.c_str());
    DeviceRun run;
    {
        ScopedEnv driver("SDL_AUDIODRIVER", "disk");
        ScopedEnv out("SDL_DISKAUDIOFILE", file);
        run = PlayTone(0.0f);
    }
    ASSERT_EQ(run.kind, AudioBackendKind::Sdl);
    EXPECT_TRUE(run.finished);

    const std::vector<float> stream = ReadFloats(file);
    ASSERT_GT(stream.size(), 44100u / 10 * SdlAudioBackend::kChannels);
    float peak = 0;
    std::size_t first = stream.size(), last = 0;
    for (std::size_t i = 0; i < stream.size(); ++i) {
        peak = std::max(peak, std::abs(stream[i]));
        if (stream[i] != 0.0f) {
            first = std::min(first, i);
            last = i;
        }
    }
    EXPECT_NEAR(peak, 0.5f, 0.01f);
    EXPECT_EQ(stream[first], stream[first + 1]) << "the mono clip goes to both channels";
    // 0.1 s of clip resampled to 44.1 kHz: about 4410 frames of sound, nothing stretched.
    const double frames = double(last - first) / SdlAudioBackend::kChannels;
    EXPECT_NEAR(frames, 4410, 5);
}

TEST_F(SdlAudioTest, SilencedGroupWritesSilence) {
    std::remove(file.c_str());
    DeviceRun run;
    {
        ScopedEnv driver("SDL_AUDIODRIVER", "disk");
        ScopedEnv out("SDL_DISKAUDIOFILE", file);
        run = PlayTone(-80.0f);
    }
    ASSERT_EQ(run.kind, AudioBackendKind::Sdl);
    EXPECT_TRUE(run.finished) << "silenced voices still play out";
    const std::vector<float> stream = ReadFloats(file);
    ASSERT_FALSE(stream.empty());
    EXPECT_TRUE(std::all_of(stream.begin(), stream.end(), [](float s) { return s == 0.0f; }));
}

TEST_F(SdlAudioTest, DummyDriverPlaysAndAMissingDeviceFallsBackToSilence) {
    {
        ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
        const DeviceRun run = PlayTone(0.0f);
        EXPECT_EQ(run.kind, AudioBackendKind::Sdl);
        EXPECT_TRUE(run.finished);
    }
    {
        ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
        ScopedLogCapture log;
        const DeviceRun run = PlayTone(0.0f);
        EXPECT_EQ(run.kind, AudioBackendKind::Null);
        EXPECT_TRUE(run.finished) << "the null backend keeps time instead";
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "sound is off"));
    }
}

}  // namespace
}  // namespace dinosim
