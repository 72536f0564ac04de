// Sources, the listener and the audio system on the recording (null) backend.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"

namespace dinosim {
namespace {

// Steps an engine in fixed 20 ms frames and compares what the null backend recorded with figures
// worked out by hand. The fixture builds the audio system first, then a listener node and a source
// node holding a half-second clip. A test changes the source, the mixer or a node, runs frames so
// that voices already playing take up the change, and then reads the backend. The list of plays
// holds the values a voice started with, while the current parameters show what the last frame
// made of them.
constexpr double kFrame = 0.02;

// The sample count is seconds times 8000, cut to a whole number, so 0.5 s gives 4000 samples.
// Their constant value does not matter here, because the tests read voice parameters and times,
// not sound.
AudioClipPtr MakeClip(std::string name, double seconds) {
    const int rate = 8000;
    return AudioClip::Create(
        std::move(name), std::vector<float>(static_cast<std::size_t>(seconds * rate), 0.25f), rate);
}

// A listener on "Camera" at the origin and a source on "Rex"; the null backend records.
class AudioSourceTest : public ::testing::Test {
  protected:
    // Ensure names the null backend before any component is added, because the first system made
    // is kept: a later request for another kind gets the existing one back.
    AudioSourceTest()
        : system(AudioSystem::Ensure(engine, AudioBackendKind::Null)),
          backend(*system.nullBackend()),
          camera(engine.activeScene().CreateNode("Camera")),
          rex(engine.activeScene().CreateNode("Rex")) {
        camera.AddComponent<AudioListener>();
        source = &rex.AddComponent<AudioSource>(MakeClip("growl", 0.5));
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.RunFrame(kFrame);
    }
    // Returns -1 once the backend has no parameters for the voice. No test expects a negative
    // gain, so a voice that has ended cannot pass for one that is merely silent at 0.
    float GainOf(VoiceId id) const {
        auto params = backend.CurrentParams(id);
        return params ? params->gain : -1.0f;
    }

    // Members are initialised in the order declared here, so the engine must stay first: the
    // system is made from it, the backend is taken from the system, and both nodes live in its
    // active scene.
    Engine engine;
    AudioSystem& system;
    NullAudioBackend& backend;
    Node& camera;
    Node& rex;
    AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, PlayIsRecordedAndEndsWithTheClip) {
    source->SetVolume(0.8f);
    source->SetPitch(1.25f);
    // Time passes before Play so that the recorded start time, 0.06 s, differs from zero.
    Frames(3);
    source->Play();
    ASSERT_EQ(backend.plays().size(), 1u);
    const PlayRecord& play = backend.plays()[0];
    EXPECT_EQ(play.clip, "growl");
    EXPECT_EQ(play.source, "Rex");
    EXPECT_FLOAT_EQ(play.volume, 0.8f);
    EXPECT_FLOAT_EQ(play.gain, 0.8f);
    EXPECT_FLOAT_EQ(play.pitch, 1.25f);
    EXPECT_EQ(play.group, MixerGroup::Sfx);
    EXPECT_FALSE(play.oneShot);
    EXPECT_NEAR(play.time, 3 * kFrame, 1e-9);
    EXPECT_TRUE(source->isPlaying());

    // 0.5 s of clip at 1.25× lasts 0.4 s of real time, and game time scale 0 changes nothing.
    engine.time().timeScale = 0.0;
    Frames(10);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 10 * kFrame * 1.25, 1e-4);
    // Frame 21 brings real time to 0.42 s, safely past the 0.4 s end. Checking at frame 20 would
    // depend on how the sums of 0.02 round.
    Frames(11);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(system.voiceCount(), 0u);
    EXPECT_EQ(source->time(), 0.0f);

    source->Play();
    source->Play();
    EXPECT_EQ(system.voiceCount(), 1u) << "Play restarts, it does not stack";
}

TEST_F(AudioSourceTest, OneShotsOverlapAndStopEndsThemAll) {
    auto bite = MakeClip("bite", 0.2);
    source->SetOutputGroup(MixerGroup::Music);
    source->SetVolume(0.5f);
    source->Play();
    source->PlayOneShot(bite, 0.5f);
    Frames(2);
    // The scale multiplies the source volume of 0.5 and is not cut to 1 first: 2.0 gives a volume
    // of 1.0, as 0.5 gave 0.25 above.
    source->PlayOneShot(bite, 2.0f);
    EXPECT_EQ(system.voiceCount(), 3u);
    ASSERT_EQ(backend.plays().size(), 3u);
    EXPECT_TRUE(backend.plays()[1].oneShot);
    EXPECT_EQ(backend.plays()[1].clip, "bite");
    EXPECT_FLOAT_EQ(backend.plays()[1].volume, 0.25f);
    EXPECT_FLOAT_EQ(backend.plays()[2].volume, 1.0f);
    EXPECT_EQ(backend.plays()[2].group, MixerGroup::Music);

    source->SetLoop(true);
    Frames(1);
    EXPECT_TRUE(backend.CurrentParams(backend.plays()[0].voice)->loop);
    EXPECT_FALSE(backend.CurrentParams(backend.plays()[2].voice)->loop) << "one-shots never loop";

    // The first bite ends on its own; the second is still going.
    Frames(8);
    // The first bite has had 2 + 1 + 8 = 11 frames, 0.22 s against its 0.2 s length. The second
    // has had 9, or 0.18 s, so it remains beside the looping growl.
    EXPECT_EQ(system.voiceCount(), 2u);

    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(system.voiceCount(), 0u);
    EXPECT_EQ(backend.playingVoiceCount(), 0u);
}

TEST_F(AudioSourceTest, DistanceAttenuatesAfterTheFramesMovement) {
    source->SetSpatialBlend(1.0f);
    source->SetMinDistance(2.0f);
    source->SetMaxDistance(22.0f);
    source->SetLoop(true);
    // The camera stands off the origin so that distance has to be measured from the listener.
    // Measured from the origin, the first case would be about 7.1 away and give 0.74 instead of 1.
    camera.SetPosition({5, 1, 5});

    struct Case {
        Vec3 offset;
        float gain;
    };
    // With a range of 2 to 22 the linear gain is (22 - distance) / 20. Distance 12 gives 0.5, the
    // offset (-6, 0, 8) is 10 long and gives 0.6, and 30 is out of range.
    const Case cases[] = {
        {{0, 0, 0}, 1.0f}, {{0, 0, 12}, 0.5f}, {{-6, 0, 8}, 0.6f}, {{0, 30, 0}, 0.0f}};
    for (const Case& c : cases) {
        rex.SetPosition(camera.position() + c.offset);
        source->Play();
        EXPECT_NEAR(backend.plays().back().gain, c.gain, 1e-5f) << "at the start";
        const VoiceId voice = backend.plays().back().voice;
        // The move comes before the frame, and that same frame must already use it: distance 7
        // gives 15 / 20 = 0.75, whatever gain the voice started with.
        rex.SetPosition(camera.position() + Vec3(0, 0, 7));
        Frames(1);
        EXPECT_NEAR(GainOf(voice), 0.75f, 1e-5f) << "after moving";
    }

    // Half 2D: beyond range still half as loud.
    source->SetSpatialBlend(0.5f);
    rex.SetPosition({1000, 0, 0});
    Frames(1);
    EXPECT_NEAR(GainOf(backend.plays().back().voice), 0.5f, 1e-5f);
}

TEST_F(AudioSourceTest, MixerMuteAndPitchApplyToPlayingVoices) {
    source->SetLoop(true);
    source->Play();
    const VoiceId voice = backend.plays().back().voice;

    // -6.0206 dB is a factor of 10^(-6.0206 / 20), which is one half.
    system.mixer().SetFloat("SFXVol", -6.0206f);
    Frames(1);
    EXPECT_NEAR(GainOf(voice), 0.5f, 1e-4f);
    system.mixer().SetFloat("MUSICVol", -80.0f);
    Frames(1);
    EXPECT_NEAR(GainOf(voice), 0.5f, 1e-4f) << "another group";
    source->SetOutputGroup(MixerGroup::Music);
    Frames(1);
    EXPECT_EQ(GainOf(voice), 0.0f);
    // Goes back to the group whose gain was 0.5. In the silenced Music group the zero expected
    // below would prove nothing about mute.
    source->SetOutputGroup(MixerGroup::Sfx);

    source->SetMute(true);
    Frames(1);
    EXPECT_EQ(GainOf(voice), 0.0f);
    EXPECT_TRUE(source->isPlaying()) << "muted sources keep playing";
    source->SetMute(false);

    source->Stop();
    source->Play();
    const VoiceId again = backend.plays().back().voice;
    source->SetPitch(2.0f);
    Frames(5);
    EXPECT_FLOAT_EQ(backend.CurrentParams(again)->pitch, 2.0f);
    // The first frame ran at pitch 1 (the change reached the voice at that frame's end).
    EXPECT_NEAR(source->time(), kFrame * (1 + 4 * 2), 1e-4);

    // A negative pitch is clamped to 0, whereas the NaN volume below leaves the old value in
    // place.
    source->SetPitch(-1.0f);
    EXPECT_EQ(source->pitch(), 0.0f);
    source->SetVolume(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(source->volume(), 1.0f) << "a value that is not a number is ignored";
}

TEST_F(AudioSourceTest, PausesHoldThePlayHead) {
    auto& menu =
        engine.activeScene().CreateNode("Menu").AddComponent<AudioSource>(MakeClip("click", 1));
    menu.SetIgnoreListenerPause(true);
    source->Play();
    menu.Play();
    Frames(5);

    source->Pause();
    // A source's own pause makes isPlaying false, unlike the listener pause further down, which
    // leaves it true.
    EXPECT_FALSE(source->isPlaying());
    Frames(5);
    EXPECT_NEAR(source->time(), 5 * kFrame, 1e-4);
    source->UnPause();
    Frames(5);
    EXPECT_NEAR(source->time(), 10 * kFrame, 1e-4);

    // The pause is set through a static call that names no listener. The checks before it is
    // lifted are EXPECTs, so a failing one still lets the test reach SetPause(false).
    AudioListener::SetPause(true);
    EXPECT_TRUE(AudioListener::pause());
    Frames(5);
    EXPECT_NEAR(source->time(), 10 * kFrame, 1e-4);
    EXPECT_TRUE(source->isPlaying()) << "a listener pause holds, it does not stop";
    // The menu source has run in all four blocks of five frames, including those in which the
    // other source was paused, so it stands at 0.4 s of its 1 s clip.
    EXPECT_NEAR(menu.time(), 20 * kFrame, 1e-4) << "menu sounds ignore the listener pause";
    AudioListener::SetPause(false);
    Frames(5);
    EXPECT_NEAR(source->time(), 15 * kFrame, 1e-4);

    source->Stop();
    // On a stopped source SetTime stores the point where the next Play begins.
    source->SetTime(0.3f);
    EXPECT_FLOAT_EQ(source->time(), 0.3f);
    source->Play();
    Frames(1);
    EXPECT_NEAR(source->time(), 0.3 + kFrame, 1e-4) << "Play starts where SetTime put it";
    source->SetTime(0.1f);
    EXPECT_NEAR(source->time(), 0.1, 1e-4) << "and SetTime seeks while playing";
}

TEST_F(AudioSourceTest, VoiceLimitStealsTheQuietestThenTheOldest) {
    auto blip = MakeClip("blip", 1);
    source->SetLoop(true);
    source->Play();  // the looping growl, loud, must survive
    for (int i = 0; i < kMaxVoices - 1; ++i) source->PlayOneShot(blip, i == 5 ? 0.1f : 0.5f);
    ASSERT_EQ(system.voiceCount(), static_cast<std::size_t>(kMaxVoices));
    // The growl is record 0, so one-shot i is record i + 1, and the quiet one with i == 5 is
    // record 6. No frames run in this test, so a voice can only disappear by being stolen.
    const VoiceId quietest = backend.plays()[6].voice;
    const VoiceId oldestLoudOneShot = backend.plays()[1].voice;

    source->PlayOneShot(blip, 0.5f);
    EXPECT_EQ(system.voiceCount(), static_cast<std::size_t>(kMaxVoices));
    EXPECT_FALSE(backend.CurrentParams(quietest));
    source->PlayOneShot(blip, 0.5f);
    // The remaining one-shots all have volume 0.5, so age decides and record 1 goes. The growl is
    // older still, but its volume of 1 protects it.
    EXPECT_FALSE(backend.CurrentParams(oldestLoudOneShot));
    EXPECT_TRUE(backend.CurrentParams(backend.plays()[0].voice)) << "the loud loop stays";
}

TEST_F(AudioSourceTest, DisabledSourcesStayQuiet) {
    source->SetLoop(true);
    source->Play();
    rex.SetActive(false);
    EXPECT_EQ(system.voiceCount(), 0u) << "deactivating stops";
    {
        ScopedLogCapture log;
        source->Play();
        source->PlayOneShot(MakeClip("bite", 0.1));
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "'Rex': cannot play"));
    }
    // Both refused calls left no record; the single entry is the Play made before the node was
    // deactivated.
    EXPECT_EQ(backend.plays().size(), 1u);

    rex.SetActive(true);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    rex.Destroy();
    // Destroying is checked after a frame has run, while deactivating above has to stop the voice
    // at once.
    Frames(1);
    EXPECT_EQ(system.voiceCount(), 0u) << "destroying stops";

    // Without a clip nothing plays, and the log says why.
    auto& empty = engine.activeScene().CreateNode("Empty").AddComponent<AudioSource>();
    ScopedLogCapture log;
    empty.Play();
    empty.PlayOneShot(nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Play without a clip"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "PlayOneShot without a clip"));
    EXPECT_FALSE(empty.isPlaying());
}

TEST(AudioSystem, EnsureKeepsOneSystemAndWarnsWhenTooLate) {
    Engine engine;
    Node& node = engine.activeScene().CreateNode("Rex");
    node.AddComponent<AudioSource>();  // adds nothing yet: the system comes with the first play
    node.AddComponent<AudioListener>();
    AudioSystem* made = engine.GetModule<AudioSystem>();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->backendKind(), AudioBackendKind::Null);
    EXPECT_EQ(&AudioSystem::Ensure(engine), made);
    ScopedLogCapture log;
    // Asking for a different backend does not replace the running one: the caller gets the same
    // system and a warning.
    EXPECT_EQ(&AudioSystem::Ensure(engine, AudioBackendKind::Sdl), made);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "already runs the null backend"));
}

}  // namespace
}  // namespace dinosim
