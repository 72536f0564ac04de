// The day-night cycle: which phases a time of day lies between, what the blend sets, how the
// clock runs, and the phase file's errors.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "gameplay/daynight/day_night_cycle.h"
#include "gameplay/daynight/lighthouse.h"
#include "gameplay/daynight/rotate.h"
#include "gameplay/daynight/time_of_day_data.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/math/rotation.h"
#include "platform/render/lens_flare.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/render_settings.h"
#include "platform/ui/ui_group.h"

namespace dinosim {
namespace {

// Tests a day clock that blends neighbouring phases into the sun, fog, ambient light, sky, flare
// and night overlay, along with two spinning components and the loader of the phase file. Some
// tests call the evaluation or the blend directly with phases made by Phase; others activate the
// node and run frames, reading the result from the light and the clock. The cycle's node stays
// inactive until Start, so presets and flags have to be set before that call. Render settings and
// the start time override are static and outlive a test, so the fixture resets them before and
// after each one.
TimeOfDay Phase(const char* name, float lifeTime, float intensity, bool night = false) {
    TimeOfDay p;
    p.name = name;
    p.lifeTime = lifeTime;
    p.lightIntensity = intensity;
    p.isNight = night;
    return p;
}

class DayNightTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RenderSettings::ResetToDefaults();
        // A leftover override would win over the timeOfDay01 that the clock tests set by hand.
        DayNightCycle::SetStartTimeOverride(std::nullopt);
        Node& sunNode = engine.activeScene().CreateNode("Sun");
        sun = &sunNode.AddComponent<Light>();
        flare = &sunNode.AddComponent<LensFlare>();
        Node& overlayNode = engine.activeScene().CreateNode("Overlay");
        overlay = &overlayNode.AddComponent<UIGroup>();
        node = &engine.activeScene().CreateNode("Day Night");
        // Holds back start-up until the test has chosen its presets, start time and flags.
        node->SetActive(false);
        cycle = &node->AddComponent<DayNightCycle>();
        cycle->sunLight = sun;
        cycle->nightOverlay = overlay;
    }
    void TearDown() override {
        RenderSettings::ResetToDefaults();
        DayNightCycle::SetStartTimeOverride(std::nullopt);
    }
    void Start() { node->SetActive(true); }
    // At the default step of 0.02 s, fifty frames make one second, which is why the tests write
    // their frame counts as seconds * 50.
    void Frames(int n, double dt = 0.02) {
        for (int i = 0; i < n; ++i) engine.RunFrame(dt);
    }

    // Owns the scene and so everything the pointers below refer to; they are valid only while this
    // engine lives. Each test gets a new fixture object and with it a new engine.
    Engine engine;
    Light* sun = nullptr;
    LensFlare* flare = nullptr;
    UIGroup* overlay = nullptr;
    Node* node = nullptr;
    DayNightCycle* cycle = nullptr;
};

TEST_F(DayNightTest, EachPhaseTakesItsShareOfTheDayAndBlendsIntoTheNext) {
    cycle->presets = {Phase("A", 1, 0), Phase("B", 1, 1), Phase("C", 2, 2), Phase("Z", 0, 3)};
    struct Case {
        float t;
        const char* from;
        const char* to;
        float segmentT;
    };
    // Weights 1, 1, 2 and 0.01 (a zero share still counts a little): 4.01 in all.
    const float total = 4.01f;
    // Multiplying t by 4.01 gives the place along the weights. For 3 / 4.01 that is 3: A and B use
    // up 2, leaving 1 of C's 2, so the blend is 0.5. For 4.005 / 4.01 it is 0.005 into Z's 0.01,
    // again 0.5. A time exactly on a border belongs to the phase that ends there, with a blend of
    // 1.
    const Case cases[] = {
        {0, "A", "B", 0},
        {0.5f / total, "A", "B", 0.5f},  // halfway from A to B
        {1 / total, "A", "B", 1},        // the end of A's share is B's look
        {2 / total, "B", "C", 1},
        {3 / total, "C", "Z", 0.5f},       // halfway through C's longer share
        {4.005f / total, "Z", "A", 0.5f},  // the short phase still blends
        {1, "Z", "A", 1},
    };
    for (const Case& c : cases) {
        const TimeOfDay* from = nullptr;
        const TimeOfDay* to = nullptr;
        // Starts at a value no blend can have, so an output that was never written fails the
        // check.
        float segmentT = -1;
        cycle->EvaluatePresets(c.t, from, to, segmentT);
        ASSERT_TRUE(from && to) << c.t;
        EXPECT_EQ(from->name, c.from) << c.t;
        EXPECT_EQ(to->name, c.to) << c.t;
        EXPECT_NEAR(segmentT, c.segmentT, 1e-3) << c.t;
    }
    // A lone phase is its own neighbour, and the blend stays 0 even at 0.7 of the day.
    cycle->presets = {Phase("Only", 1, 0)};
    const TimeOfDay* from = nullptr;
    const TimeOfDay* to = nullptr;
    float segmentT = -1;
    cycle->EvaluatePresets(0.7f, from, to, segmentT);
    EXPECT_EQ(from, to);
    EXPECT_EQ(segmentT, 0);
}

TEST_F(DayNightTest, BlendSetsSunFogAmbientSkyFlareAndNightOverlay) {
    TimeOfDay day = Phase("Day", 1, 1);
    day.lightColor = {1, 1, 1, 1};
    day.sunAngle = 60;
    day.fogColor = {1, 1, 1, 1};
    day.fogDensity = 0.002f;
    day.ambientIntensity = 1;
    day.skyBoxExposure = 1;
    day.skyBoxTint = {1, 1, 1, 1};
    day.sunFlareBrightness = 1;
    TimeOfDay night = Phase("Night", 1, 0.2f, true);
    night.lightColor = {0, 0, 1, 1};
    night.sunAngle = -20;
    night.fogColor = {0, 0, 0, 1};
    night.fogDensity = 0.004f;
    night.ambientIntensity = 0.2f;
    night.skyBoxExposure = 0.5f;
    night.skyBoxTint = {0, 0, 0.5f, 1};
    night.sunFlareBrightness = 0;
    auto sky = Material::Create(ShaderKind::Sky);
    // Both properties are put on the material first, because the cycle's material helpers skip a
    // property that the material lacks.
    sky->SetFloat("_Exposure", 1);
    sky->SetColor("_SkyTint", {1, 1, 1, 1});  // none of the other tint names: this one
    cycle->skyboxMaterial = sky;
    // Both phases share one material, so the skybox check holds whichever side of the blend
    // supplies it.
    day.skyboxMaterial = night.skyboxMaterial = sky;
    cycle->useSunFlare = true;
    cycle->sunFlare = flare;
    cycle->sunYAngle = 30;

    // Each value moves a quarter of the way from day to night: intensity 1 − 0.8 * 0.25 = 0.8, fog
    // density 0.002 + 0.002 * 0.25 = 0.0025, exposure 1 − 0.5 * 0.25 = 0.875. The sun's heading is
    // not blended and comes from sunYAngle.
    cycle->BlendPresets(day, night, 0.25f);
    EXPECT_NEAR(sun->intensity, 0.8f, 1e-5);
    EXPECT_NEAR(sun->color.r, 0.75f, 1e-5);
    EXPECT_NEAR(sun->color.b, 1.0f, 1e-5);
    const Vec3 angles = sun->GetNode().eulerAngles();
    EXPECT_NEAR(angles.x, 40, 1e-3);  // 60 → −20, a quarter of the way
    EXPECT_NEAR(angles.y, 30, 1e-3);
    const RenderSettings& s = RenderSettings::Current();
    EXPECT_TRUE(s.fog);
    EXPECT_NEAR(s.fogDensity, 0.0025f, 1e-6);
    EXPECT_NEAR(s.fogColor.g, 0.75f, 1e-5);
    EXPECT_NEAR(s.ambientIntensity, 0.8f, 1e-5);
    EXPECT_EQ(s.skybox, sky);
    EXPECT_NEAR(sky->GetFloat("_Exposure"), 0.875f, 1e-5);
    EXPECT_NEAR(sky->GetColor("_SkyTint").r, 0.75f, 1e-5);
    EXPECT_NEAR(flare->brightness, 0.75f, 1e-5);
    // A night after a day darkens over the day's share.
    EXPECT_NEAR(overlay->alpha, 0.4f * 0.25f, 1e-5);
    // Between two nights the overlay holds its full 0.4, whatever the blend position; 0.3 would
    // otherwise give 0.12.
    cycle->BlendPresets(night, night, 0.3f);
    EXPECT_NEAR(overlay->alpha, 0.4f, 1e-5);
}

// The start is held at 0 or more and the end at least 1 beyond it. Phase a gives 50 and 51 in
// place of 50 and 40; phase b gives 0 and 1 in place of −10 and −20.
TEST_F(DayNightTest, LinearFogEndStaysBeyondItsStart) {
    TimeOfDay a = Phase("A", 1, 1), b = Phase("B", 1, 1);
    a.fogMode = b.fogMode = FogMode::Linear;
    a.fogStartDistance = 50, a.fogEndDistance = 40;  // end before start
    b.fogStartDistance = -10, b.fogEndDistance = -20;
    cycle->BlendPresets(a, b, 0);
    EXPECT_EQ(RenderSettings::Current().fogStartDistance, 50);
    EXPECT_EQ(RenderSettings::Current().fogEndDistance, 51);
    cycle->BlendPresets(a, b, 1);
    EXPECT_EQ(RenderSettings::Current().fogStartDistance, 0);
    EXPECT_EQ(RenderSettings::Current().fogEndDistance, 1);
}

TEST_F(DayNightTest, ADayLastsItsLengthInGameTimeAndWrapsAround) {
    // Equal weights give each phase half of the day, so 0.25 and 0.75 are the midpoints of the two
    // blends and both give an intensity of 0.5.
    cycle->presets = {Phase("Night", 1, 0, true), Phase("Day", 1, 1)};
    cycle->timeOfDay01 = 0.25f;  // halfway from night to day
    Start();
    EXPECT_NEAR(sun->intensity, 0.5f, 1e-4);
    Frames(150 * 50);  // 150 s of a 300 s day
    EXPECT_NEAR(cycle->timeOfDay01, 0.75f, 1e-3);
    EXPECT_NEAR(sun->intensity, 0.5f, 1e-3);  // halfway from day back to night
    Frames(75 * 50);  // to midnight: on the ring, just before or just after 0
    // Rounding over thousands of frames may leave the clock at 0.9999 or 0.0001. Taking the
    // shorter way round the ring makes both 0.0001 from midnight, where a plain comparison with 0
    // would reject the first.
    const float fromMidnight = std::min(cycle->timeOfDay01, 1 - cycle->timeOfDay01);
    EXPECT_NEAR(fromMidnight, 0.0f, 1e-3);
    // The new length changes only the speed from here on: 25 s of a 100 s day is a quarter, taking
    // the clock from 0 to 0.25.
    cycle->dayLengthSeconds = 100;  // a shorter day from now on
    Frames(25 * 50);
    EXPECT_NEAR(cycle->timeOfDay01, 0.25f, 1e-3);
    // A frozen game stops the clock.
    Time::SetTimeScale(0);
    Frames(100);
    EXPECT_NEAR(cycle->timeOfDay01, 0.25f, 1e-3);
}

TEST_F(DayNightTest, WithoutLoopTheDayStopsAtItsEndAndHoldsTheLastBlend) {
    cycle->presets = {Phase("A", 1, 0), Phase("B", 1, 1), Phase("C", 1, 2)};
    cycle->loop = false;
    cycle->timeOfDay01 = 0.99f;
    Start();
    // 200 frames are 4 s, or about 0.013 of a 300 s day, enough to cover the remaining 0.01 and
    // run into the end.
    Frames(200);
    EXPECT_EQ(cycle->timeOfDay01, 1.0f);
    // The end of the last segment: C blended all the way back to A.
    EXPECT_NEAR(sun->intensity, 0.0f, 1e-5);
}

TEST_F(DayNightTest, WithoutAutoAdvanceNothingChangesAfterTheFirstApplication) {
    cycle->presets = {Phase("A", 1, 0), Phase("B", 1, 1)};
    cycle->autoAdvance = false;
    cycle->timeOfDay01 = 0.25f;
    Start();
    EXPECT_NEAR(sun->intensity, 0.5f, 1e-5);
    // No blend of intensities 0 and 1 gives 7, so if it survives the frames, nothing wrote to the
    // light.
    sun->intensity = 7;
    Frames(100);
    EXPECT_EQ(cycle->timeOfDay01, 0.25f);
    EXPECT_EQ(sun->intensity, 7);
}

TEST_F(DayNightTest, TheRunsStartTimeOverridesTheScenesAndTheRandomStart) {
    cycle->presets = {Phase("A", 1, 0), Phase("B", 1, 1)};
    cycle->startAtRandomTime = true;
    // Has to be set before Start, which is when the starting time is chosen. At 0.75 the day is
    // halfway from B back to A, hence the intensity of 0.5.
    DayNightCycle::SetStartTimeOverride(0.75f);
    Start();
    EXPECT_NEAR(cycle->timeOfDay01, 0.75f, 1e-6);
    EXPECT_NEAR(sun->intensity, 0.5f, 1e-5);
}

TEST_F(DayNightTest, MaterialHelpersSetOnlyWhatTheMaterialHas) {
    auto m = Material::Create(ShaderKind::Sky);
    m->SetColor("_Tint", {0, 0, 0, 1});
    m->SetColor("_SkyTint", {0, 0, 0, 1});
    // The names are tried in order: "_TintColor" is absent, so "_Tint" takes the red and the
    // search ends before "_SkyTint".
    DayNightCycle::TrySetColorAny(m.get(), {1, 0, 0, 1}, {"_TintColor", "_Tint", "_SkyTint"});
    EXPECT_EQ(m->GetColor("_Tint").r, 1);
    EXPECT_EQ(m->GetColor("_SkyTint").r, 0);  // only the first one present
    DayNightCycle::TrySetFloat(m.get(), "_Exposure", 2);
    EXPECT_FALSE(m->HasProperty("_Exposure"));
    // Passing a null material has to be harmless; these two calls have nothing to check beyond
    // returning.
    DayNightCycle::TrySetFloat(nullptr, "_Exposure", 2);
    DayNightCycle::TrySetColorAny(nullptr, {1, 0, 0, 1}, {"_Tint"});
}

TEST(Spinners, LighthouseAndRotateTurnAboutTheVerticalAtTheirRates) {
    Engine engine;
    Node& lamp = engine.activeScene().CreateNode("Lamp");
    lamp.AddComponent<Lighthouse>();
    Node& top = engine.activeScene().CreateNode("Top");
    // The tilt has to survive the spin: x and z keep their 10 and 5 degrees only if the turn is
    // about the world's vertical and not the node's own leaning axis.
    top.SetRotation(Euler(10, 0, 5));
    top.AddComponent<class Rotate>();  // "class": the math helper Rotate(q, v) shares the name
    for (int i = 0; i < 50; ++i) engine.RunFrame(0.02);  // one second
    EXPECT_NEAR(lamp.eulerAngles().y, 40, 0.5);
    const Vec3 e = top.eulerAngles();
    // One frame turns this node by about 2 degrees, so the tolerance of 2.5 allows for one frame
    // more or less.
    EXPECT_NEAR(e.y, 100, 2.5);
    EXPECT_NEAR(e.x, 10, 1e-3);
    EXPECT_NEAR(e.z, 5, 1e-3);
}

class PhaseFile : public ::testing::Test {
  protected:
    std::filesystem::path Write(const std::string& text) {
        // The process id keeps test programs running side by side from overwriting each other's
        // file. Within one process the name is always the same, so each write replaces the last
        // and one removal at the end is enough.
        const auto path = std::filesystem::temp_directory_path() /
                          ("dinosim_phases_" + std::to_string(::getpid()) + ".json");
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the loader opens the file.
        std::ofstream(path) << text;
        written = path;
        return path;
    }
    void TearDown() override { std::filesystem::remove(written); }
    std::filesystem::path written;
};

TEST_F(PhaseFile, TheShippedDayReadsAndBadFilesNameTheirProblem) {
    std::vector<TimeOfDay> phases;
    std::string error;
    ASSERT_TRUE(LoadTimeOfDayPhases(DefaultDayPhasesPath(), phases, error)) << error;
    ASSERT_GE(phases.size(), 4u);
    EXPECT_TRUE(std::any_of(phases.begin(), phases.end(), [](auto& p) { return p.isNight; }));

    struct Case {
        const char* text;
        const char* message;
    };
    // Each text breaks one rule, and the message beside it is the part of the error that must
    // appear. A nested field is named with a dot, as in "sky.top", and an entry without a usable
    // name by its place counted from 1, as in "#1".
    const Case cases[] = {
        {"{", "not valid JSON"},
        {R"({"phases": []})", "field \"phases\": must be a non-empty list"},
        {R"({"phases": [{"name": "Dawn", "lightIntensity": -1}]})",
         "phase \"Dawn\": field \"lightIntensity\": must be between"},
        {R"({"phases": [{"name": "Dawn", "fogColor": [1, 0]}]})",
         "phase \"Dawn\": field \"fogColor\": must be [r, g, b]"},
        {R"({"phases": [{"name": "Dusk", "fogMode": "thick"}]})",
         "phase \"Dusk\": field \"fogMode\""},
        {R"({"phases": [{"name": "Dusk", "sky": {"top": [1, 1, "x"]}}]})",
         "phase \"Dusk\": field \"sky.top\": must hold numbers"},
        {R"({"phases": [{"name": "Dusk", "isNight": 1}]})", "field \"isNight\""},
        {R"({"phases": [7]})", "phase \"#1\": must be an object"},
    };
    for (const Case& c : cases) {
        const auto path = Write(c.text);
        // A marker entry: a failed load must leave the caller's list as it was, even when the
        // fault is found partway through the file.
        phases = {Phase("kept", 1, 1)};
        // Cleared for each case so that a message left from the one before cannot satisfy the
        // checks.
        error.clear();
        EXPECT_FALSE(LoadTimeOfDayPhases(path, phases, error)) << c.text;
        EXPECT_NE(error.find(path.string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        ASSERT_EQ(phases.size(), 1u);
        EXPECT_EQ(phases[0].name, "kept");
    }
    error.clear();
    // A directory exists but cannot be read as a file, so this must fail on opening, with a
    // message other than the one for bad JSON.
    EXPECT_FALSE(LoadTimeOfDayPhases(std::filesystem::temp_directory_path(), phases, error));
    EXPECT_NE(error.find("not a readable file"), std::string::npos);
}

}  // namespace
}  // namespace dinosim
