// The Views scene in a real window under a private Xvfb: the home screen under the top bar, the
// screen fader's dark middle of a faded switch, then the not-enough-cash popup with the top bar
// still above it. Set DINOSIM_SHOT_DIR to keep the pictures (views_home.png, views_fade.png,
// views_popup.png) for a look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "../platform/render/xvfb_display.h"
#include "frontend/view.h"
#include "frontend/view_manager.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/input/input_module.h"
#include "platform/input/input_system.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render_system.h"
#include "platform/window/window.h"
#include "scenes/views/views_scene.h"
#include "support/scratch_directory.h"

// (The D-Bus leak suppression of this executable lives in viewer_screenshot_test.cpp.)

namespace dinosim {
namespace {

struct Rgb {
    int r = 0, g = 0, b = 0;
    int Sum() const { return r + g + b; }
};

class ViewsScreenshotTest : public ::testing::Test {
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
        ASSERT_TRUE(Prefs::Initialise(data_.Path()));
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
        BuildViewsScene(engine_->activeScene());
    }
    void TearDown() override {
        engine_.reset();
        window_.reset();
        InputSystem::Instance().Reset();
        Prefs::Instance() = PreferenceStore();
    }

    // Runs up to frame `frame` (1/60 s each), then reads the picture.
    void RunTo(int frame) {
        while (engine_->time().frameCount < static_cast<std::uint64_t>(frame)) {
            engine_->RunFrame(1.0 / 60.0);
            render_->FinishFrame();
        }
        ASSERT_TRUE(render_->ReadPixels(pixels_, width_, height_));
    }
    Rgb At(int x, int y) const {
        const std::uint8_t* p = &pixels_[(std::size_t(y) * std::size_t(width_) + x) * 4];
        return {p[0], p[1], p[2]};
    }
    // Mean colour of a pixel box.
    Rgb Mean(int x0, int y0, int x1, int y1) const {
        long r = 0, g = 0, b = 0, n = 0;
        for (int y = y0; y < y1; y += 2)
            for (int x = x0; x < x1; x += 2) {
                const Rgb c = At(x, y);
                r += c.r, g += c.g, b += c.b, ++n;
            }
        return {int(r / n), int(g / n), int(b / n)};
    }
    std::string Current() const {
        const View* view = ViewManager::Instance()->CurrentView();
        return view ? view->viewID : "";
    }
    void Keep(const char* name) {
        const char* dir = std::getenv("DINOSIM_SHOT_DIR");
        if (!dir || !*dir) return;
        std::string error;
        EXPECT_TRUE(render_->SaveScreenshot((std::filesystem::path(dir) / name).string(), error))
            << error;
    }

    static test_support::XvfbDisplay* display_;
    static std::string skipReason_;
    test::ScratchDirectory data_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<Engine> engine_;
    RenderSystem* render_ = nullptr;
    std::vector<std::uint8_t> pixels_;
    int width_ = 0, height_ = 0;
};

test_support::XvfbDisplay* ViewsScreenshotTest::display_ = nullptr;
std::string ViewsScreenshotTest::skipReason_;

TEST_F(ViewsScreenshotTest, HomeThenAFadeThenThePopupUnderTheTopBar) {
    // The home screen: the dark top bar, the green card of the carousel, the orange button.
    RunTo(40);
    Keep("views_home.png");
    EXPECT_EQ(Current(), "Home");
    const Rgb bar = Mean(300, 10, 800, 60);
    const Rgb card = Mean(300, 250, 480, 280);
    const Rgb button = Mean(500, 640, 780, 655);
    EXPECT_LT(bar.Sum(), 60) << "top bar";
    EXPECT_GT(card.g, card.r + 20) << "green carousel card";
    EXPECT_GT(button.r, button.b + 100) << "orange button";
    const Rgb silverIcon = Mean(852, 24, 878, 48);
    EXPECT_GT(silverIcon.Sum(), 500) << "the silver coin of the top bar";

    // The middle of the faded switch (the fade out ends 1.25 s in): the overlay covers all.
    RunTo(76);
    Keep("views_fade.png");
    EXPECT_LT(Mean(0, 0, 1280, 720).Sum(), 20) << "the fader's black overlay";

    // 3 s in: the popup, popped in, with the top bar still above it.
    RunTo(180);
    Keep("views_popup.png");
    EXPECT_EQ(Current(), "NotEnoughCash");
    ASSERT_EQ(ViewManager::Instance()->ViewsStack().size(), 2u) << "home and species remembered";
    const Rgb header = Mean(360, 240, 920, 300);
    const Rgb paper = Mean(360, 320, 920, 360);
    EXPECT_GT(header.r, 200) << "orange header";
    EXPECT_LT(header.b, 80);
    EXPECT_GT(paper.Sum(), 650) << "light panel";
    EXPECT_GT(Mean(852, 24, 878, 48).Sum(), 500) << "top bar above the popup";
    EXPECT_LT(Mean(20, 300, 300, 700).Sum(), 60) << "the dimmed backdrop around the panel";

    // Back: the species screen again, its cards where the popup was.
    RunTo(260);
    EXPECT_EQ(Current(), "Species");
    EXPECT_EQ(ViewManager::Instance()->ViewsStack().size(), 1u);
}

}  // namespace
}  // namespace dinosim
