#pragma once
// A fixture for tests that look at the game in a real window: one private Xvfb per test suite
// (the suite skips, with the reason, when none can start), an invisible window without vsync,
// and an engine with input, physics, animation, silent audio and the renderer, in that order.
// Set DINOSIM_SHOT_DIR to keep the pictures a test passes to Keep().

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../platform/render/xvfb_display.h"
#include "platform/animation/animation_system.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/input/input_module.h"
#include "platform/input/input_system.h"
#include "platform/physics/physics_world.h"
#include "platform/render/quality_settings.h"
#include "platform/render/render_system.h"
#include "platform/window/window.h"

namespace dinosim::test_support {

class GameWindowTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        display_ = std::make_unique<XvfbDisplay>();
        skipReason_.clear();
        if (!display_->Start(skipReason_)) skipReason_ = "no X server for GL tests: " + skipReason_;
    }
    static void TearDownTestSuite() { display_.reset(); }

    // Call first in SetUp; return from SetUp when it skipped or failed
    // (IsSkipped() || HasFatalFailure()).
    void OpenGameWindow(int width, int height) {
        if (!skipReason_.empty()) GTEST_SKIP() << skipReason_;
        QualitySettings::SetQualityLevel(1);
        InputSystem::Instance().Reset();
        WindowSettings settings;
        settings.width = width;
        settings.height = height;
        settings.visible = false;
        settings.vsync = false;
        settings.resizable = false;
        std::string error;
        window_ = Window::Open(settings, error);
        ASSERT_TRUE(window_) << error;
        PinGlDriver();
        engine_ = std::make_unique<Engine>();
        engine_->AddModule(std::make_unique<InputModule>());
        PhysicsWorld::Ensure(*engine_);
        AnimationSystem::Ensure(*engine_);
        AudioSystem::Ensure(*engine_, AudioBackendKind::Null);
        render_ = &engine_->AddModule(std::make_unique<RenderSystem>(*window_));
        ASSERT_TRUE(render_->ok()) << render_->error();
    }
    void TearDown() override {
        engine_.reset();  // GL objects go while the window lives
        window_.reset();
        InputSystem::Instance().Reset();
    }

    // Frames of 1/60 s of game time, each drawn and shown.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine_->RunFrame(1.0 / 60.0);
            render_->FinishFrame();
        }
    }
    // The last frame as RGBA rows from the top; sets width_ and height_.
    std::vector<std::uint8_t> Read() {
        std::vector<std::uint8_t> pixels;
        EXPECT_TRUE(render_->ReadPixels(pixels, width_, height_));
        EXPECT_EQ(pixels.size(), std::size_t(width_) * std::size_t(height_) * 4);
        return pixels;
    }
    void Keep(const char* name) {
        const char* dir = std::getenv("DINOSIM_SHOT_DIR");
        if (!dir || !*dir) return;
        std::string error;
        EXPECT_TRUE(render_->SaveScreenshot((std::filesystem::path(dir) / name).string(), error))
            << error;
    }

    inline static std::unique_ptr<XvfbDisplay> display_;
    inline static std::string skipReason_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<Engine> engine_;
    RenderSystem* render_ = nullptr;
    int width_ = 0, height_ = 0;
};

}  // namespace dinosim::test_support
