// The Viewer in a real window under a private Xvfb: the picture has sky at the top and land or
// water at the bottom, and the frame cost at 1280×720 is printed; the day passes from night to
// dawn, day and dusk. Set DINOSIM_SHOT_DIR to keep the screenshots (viewer.png,
// viewer_follow.png, viewer_underwater.png, day_<hour>.png) for a look.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "../platform/render/xvfb_display.h"
#include "gameplay/daynight/day_night_cycle.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/input/input_module.h"
#include "platform/input/input_system.h"
#include "platform/render/quality_settings.h"
#include "platform/render/render_system.h"
#include "platform/window/window.h"
#include "scenes/cameras/camera_switch.h"
#include "scenes/cameras/free_camera.h"
#include "scenes/viewer_scene.h"

// SDL's D-Bus connection keeps a buffer for the life of the process; it is not ours to free.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

namespace dinosim {
namespace {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

class ViewerScreenshotTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        display_ = new test_support::XvfbDisplay();
        if (!display_->Start(skipReason_)) skipReason_ = "no X server for GL tests: " + skipReason_;
    }
    static void TearDownTestSuite() {
        delete display_;
        display_ = nullptr;
    }

    void SetUp() override {
        if (!skipReason_.empty()) GTEST_SKIP() << skipReason_;
        QualitySettings::SetQualityLevel(1);
        InputSystem::Instance().Reset();
        WindowSettings settings;
        settings.width = 1280;
        settings.height = 720;
        settings.visible = false;
        settings.vsync = false;
        settings.resizable = false;
        std::string error;
        window_ = Window::Open(settings, error);
        ASSERT_TRUE(window_) << error;
        test_support::PinGlDriver();
        engine_ = std::make_unique<Engine>();
        engine_->AddModule(std::make_unique<InputModule>());
        render_ = &engine_->AddModule(std::make_unique<RenderSystem>(*window_));
        ASSERT_TRUE(render_->ok()) << render_->error();
        BuildViewerScene(engine_->activeScene());
    }
    void TearDown() override {
        engine_.reset();  // GL objects go while the window lives
        window_.reset();
        InputSystem::Instance().Reset();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine_->RunFrame(1.0 / 60.0);
            render_->FinishFrame();
        }
    }

    void Read() { ASSERT_TRUE(render_->ReadPixels(pixels_, width_, height_)); }
    Rgb At(int x, int y) const {
        const std::uint8_t* p = &pixels_[(std::size_t(y) * std::size_t(width_) + x) * 4];
        return {p[0], p[1], p[2]};
    }
    // Mean colour of the rows [y0, y1) as fractions of the height.
    Rgb MeanOfRows(float y0, float y1) const {
        long r = 0, g = 0, b = 0, n = 0;
        for (int y = int(y0 * height_); y < int(y1 * height_); ++y) {
            for (int x = 0; x < width_; x += 4) {
                const Rgb c = At(x, y);
                r += c.r, g += c.g, b += c.b, ++n;
            }
        }
        return {int(r / n), int(g / n), int(b / n)};
    }

    void Keep(const char* name) {
        const char* dir = std::getenv("DINOSIM_SHOT_DIR");
        if (!dir || !*dir) return;
        std::string error;
        const std::string path = (std::filesystem::path(dir) / name).string();
        EXPECT_TRUE(render_->SaveScreenshot(path, error)) << error;
    }

    static test_support::XvfbDisplay* display_;
    static std::string skipReason_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<Engine> engine_;
    RenderSystem* render_ = nullptr;
    std::vector<std::uint8_t> pixels_;
    int width_ = 0, height_ = 0;
};

test_support::XvfbDisplay* ViewerScreenshotTest::display_ = nullptr;
std::string ViewerScreenshotTest::skipReason_;

TEST_F(ViewerScreenshotTest, SkyOnTopLandAndWaterBelowAtAReasonableFrameTime) {
    Frames(3);  // uploads and shader compiles
    Read();
    Keep("viewer.png");

    // The top rows are sky: blue above everything else.
    const Rgb top = MeanOfRows(0.0f, 0.06f);
    EXPECT_GT(top.b, top.r + 30) << "sky blue at the top";
    EXPECT_GT(top.b, 170);
    // The bottom rows are the world: water or ground, darker and less blue than the sky.
    const Rgb bottom = MeanOfRows(0.92f, 1.0f);
    EXPECT_LT(bottom.r + bottom.g + bottom.b, top.r + top.g + top.b - 60) << "not sky";
    EXPECT_LT(bottom.r, 170);
    // Somewhere in the middle band is green land (grass or trees).
    int green = 0;
    for (int y = int(0.35f * height_); y < int(0.75f * height_); y += 4)
        for (int x = 0; x < width_; x += 4) {
            const Rgb c = At(x, y);
            if (c.g > c.r + 10 && c.g > c.b + 10) ++green;
        }
    EXPECT_GT(green, 1000) << "grass or trees in view";

    constexpr int kFrames = 20;
    const auto start = std::chrono::steady_clock::now();
    Frames(kFrames);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count() /
        kFrames;
    std::printf(
        "[ figures  ] Viewer at 1280x720 (quality %d): %.1f ms per frame, %d draw calls, "
        "%zu of %zu renderers visible\n",
        QualitySettings::GetQualityLevel(), ms, render_->stats().drawCalls,
        render_->stats().renderersVisible, render_->stats().renderersTested);
    RecordProperty("viewer_frame_ms_720p", std::to_string(ms));
    RecordProperty("viewer_draw_calls", std::to_string(render_->stats().drawCalls));
}

TEST_F(ViewerScreenshotTest, FollowAndUnderwaterViews) {
    Node& camera = *engine_->activeScene().Find(kViewerCameraName);
    const Vec3 offshore = camera.position();
    const Vec3 towardLand = camera.forward() * Vec3(1, 0, 1);
    camera.GetComponent<CameraSwitch>()->SetMode(CameraMode::Follow);
    Frames(75);
    Read();
    Keep("viewer_follow.png");
    // The walker (orange) stands in the middle of the view.
    int orange = 0;
    for (int y = int(0.3f * height_); y < int(0.8f * height_); y += 2)
        for (int x = int(0.35f * width_); x < int(0.65f * width_); x += 2) {
            const Rgb c = At(x, y);
            if (c.r > 150 && c.r > c.g + 40 && c.g > c.b + 20) ++orange;
        }
    EXPECT_GT(orange, 50) << "the followed walker in view";

    // Below the surface, offshore looking at the beach, the view turns murky blue-green and
    // the sky is gone.
    camera.GetComponent<CameraSwitch>()->SetMode(CameraMode::Free);
    camera.GetComponent<CameraSwitch>()->SetEnabled(false);
    camera.GetComponent<FreeCamera>()->SetEnabled(false);
    const float water = engine_->activeScene().Find("Water/Surface")->position().y;
    camera.SetPosition({offshore.x, water - 2.5f, offshore.z});
    camera.LookAt(camera.position() + towardLand + Vec3(0, -0.1f, 0));
    Frames(2);
    Read();
    Keep("viewer_underwater.png");
    const Rgb top = MeanOfRows(0.0f, 0.1f);
    EXPECT_GT(top.g, top.r + 20) << "murky green-blue, not sky";
    EXPECT_LT(top.b, 170);
}

TEST_F(ViewerScreenshotTest, TheDayPassesFromNightThroughDawnAndDayToDusk) {
    auto* cycle = engine_->activeScene().Find("Day Night")->GetComponent<DayNightCycle>();
    ASSERT_TRUE(cycle);
    cycle->autoAdvance = false;
    struct Hour {
        float time;
        const char* name;
        Rgb sky{}, world{};
    };
    Hour hours[] = {{0.0f, "day_midnight.png", {}, {}},
                    {0.25f, "day_dawn.png", {}, {}},
                    {0.5f, "day_noon.png", {}, {}},
                    {0.75f, "day_dusk.png", {}, {}}};
    for (Hour& h : hours) {
        cycle->timeOfDay01 = h.time;
        cycle->ApplyFromTime01();
        Frames(3);
        Read();
        Keep(h.name);
        h.sky = MeanOfRows(0.0f, 0.1f);
        h.world = MeanOfRows(0.45f, 1.0f);
    }
    const auto light = [](const Rgb& c) { return c.r + c.g + c.b; };
    const Hour &night = hours[0], &dawn = hours[1], &noon = hours[2], &dusk = hours[3];
    // Night is the darkest, noon the brightest, in the sky and on the ground.
    for (const Hour* h : {&dawn, &noon, &dusk}) {
        EXPECT_LT(light(night.sky) + 60, light(h->sky)) << h->name;
        EXPECT_LT(light(night.world) + 30, light(h->world)) << h->name;
        if (h != &noon) {
            EXPECT_LT(light(h->world), light(noon.world)) << h->name;
        }
    }
    EXPECT_LT(light(night.world), 150) << "a dark night";
    // The night sky is deep blue; dawn and dusk skies are warmer than noon's.
    EXPECT_GT(night.sky.b, night.sky.r + 20);
    for (const Hour* h : {&dawn, &dusk}) {
        EXPECT_GT(h->sky.r * noon.sky.b, noon.sky.r * h->sky.b) << h->name << " warmer";
    }
}

}  // namespace
}  // namespace dinosim
