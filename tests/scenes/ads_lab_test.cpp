// The AdsLab as a user runs it (headless: offline nothing is requested; with interstitials
// switched off remotely none is shown) and, in a window under a private Xvfb, with a rewarded
// ad on screen. Set DINOSIM_SHOT_DIR to keep the screenshot (ads_lab_rewarded.png).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "../platform/render/xvfb_display.h"
#include "ads/ad_manager.h"
#include "ads/remote_config.h"
#include "events/event_manager.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/input/input_module.h"
#include "platform/input/input_system.h"
#include "platform/render/render_system.h"
#include "platform/services/platform_services.h"
#include "platform/services/simulated_ad_network.h"
#include "platform/ui/ui_system.h"
#include "platform/window/window.h"
#include "scenes/ads_lab_scene.h"

namespace dinosim {
namespace {

// Checks the AdsLab scene from two sides. The fixture runs the built program as a child process
// with a scratch folder, then reads the ad counts from its JSON report and the impressions from
// its analytics log. The screenshot test instead builds engine, modules and scene in this process,
// steps frames until a rewarded ad is ready, shows it, and judges the picture by its pixels before
// closing it early.
class AdsLabRun : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        dir_ = std::filesystem::temp_directory_path() /
               ("dinosim-adslab-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Runs 60 seconds of the scene with `flags` added and returns the "ads" part of the report. A
    // bad exit is recorded without stopping the test; a missing or broken report then makes the
    // parse throw, which fails it.
    nlohmann::json Run(const std::string& flags) {
        const std::string report = (dir_ / "r.json").string();
        const std::string command = std::string(DINOSIM_BINARY) +
                                    " --headless --quiet --scene AdsLab --seconds 60 --data-dir " +
                                    (dir_ / "data").string() + " --report " + report + " " + flags +
                                    " > /dev/null 2>&1";
        const int status = std::system(command.c_str());
        // The exit code means something only if the child ended by itself, so WIFEXITED is asked
        // first.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
        std::ifstream in(report);
        return nlohmann::json::parse(in)["ads"];
    }
    std::filesystem::path dir_;
};

TEST_F(AdsLabRun, OfflineNothingIsRequestedAndRemotelyOffInterstitialsNeverShow) {
    const nlohmann::json offline = Run("--offline");
    for (const char* format : {"appOpen", "interstitial", "rewarded"}) {
        EXPECT_EQ(offline[format]["requests"], 0) << format;
    }
    EXPECT_EQ(offline["rewardsGranted"], 0);

    const auto config = dir_ / "remote.json";
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // program reads it.
    std::ofstream(config) << R"({"IsAdShowInterstitial": false})";
    const nlohmann::json off = Run("--remote-config " + config.string() + " --ad-fill 1");
    EXPECT_EQ(off["interstitial"]["shows"], 0);
    // The other formats must have shown, or zero interstitials could simply mean a run without
    // ads.
    EXPECT_GT(off["rewarded"]["shows"], 0);
    EXPECT_GT(off["appOpen"]["shows"], 0);
    EXPECT_EQ(off["rewardsGranted"], off["rewarded"]["shows"]);
    // The run's analytics: an impression for each ad shown, in the data folder.
    std::ifstream events(dir_ / "data" / "analytics.jsonl");
    int impressions = 0;
    // The log holds one JSON object per line, so each line is parsed by itself.
    for (std::string line; std::getline(events, line);) {
        impressions += nlohmann::json::parse(line)["event"] == "AppOpen_Inter_Rewarded_Impression";
    }
    EXPECT_GT(impressions, 0);
}

TEST(AdsLabScreenshot, ARewardedAdCoversTheLabWithItsCountdown) {
    // Declared before the window so that the display outlives it on every way out, early returns
    // included.
    test_support::XvfbDisplay display;
    std::string reason;
    if (!display.Start(reason)) GTEST_SKIP() << "no X server for GL tests: " << reason;
    WindowSettings settings;
    settings.visible = false;
    settings.vsync = false;
    settings.resizable = false;
    std::string error;
    auto window = Window::Open(settings, error);
    ASSERT_TRUE(window) << error;
    test_support::PinGlDriver();
    EventManager::Clear();
    {
        const auto config = std::filesystem::temp_directory_path() /
                            ("dinosim-adslab-shot-" + std::to_string(::getpid()) + ".json");
        // With app-open ads off, none can be on screen when the rewarded one is asked for.
        std::ofstream(config) << R"({"IsAdShowAppOpen": false})";
        Engine engine;
        engine.AddModule(std::make_unique<InputModule>());
        RenderSystem& render = engine.AddModule(std::make_unique<RenderSystem>(*window));
        ASSERT_TRUE(render.ok()) << render.error();
        engine.AddModule(std::make_unique<UISystem>());
        ServicesOptions options;
        options.remoteConfig = config.string();
        options.adFill = 1;
        options.headless = false;
        ASSERT_TRUE(ServicesModule::Install(engine, options, error)) << error;
        BuildAdsLabScene(engine.activeScene());
        auto frame = [&] {
            engine.RunFrame(1.0 / 60);
            render.FinishFrame();
        };
        // Waits at most 600 frames, ten simulated seconds. HasInstance comes first in the
        // condition, so the manager is not asked before it exists.
        for (int i = 0;
             i < 600 && !(AdManager::HasInstance() && AdManager::Instance()->IsRewardedReady());
             ++i) {
            frame();
        }
        ASSERT_TRUE(AdManager::Instance()->IsRewardedReady());
        ASSERT_FALSE(ServicesModule::Get().simulatedAds()->showing());
        AdManager::Instance()->ShowRewarded(nullptr);
        // Ninety frames are 1.5 seconds at 1/60 each.
        for (int i = 0; i < 90; ++i) frame();
        const ShowingAd* ad = ServicesModule::Get().simulatedAds()->showing();
        ASSERT_TRUE(ad);
        EXPECT_EQ(ad->format, AdFormat::Rewarded);
        EXPECT_NEAR(engine.time().timeScale, 0, 1e-9);  // the game waits behind the ad

        std::vector<std::uint8_t> pixels;
        int width = 0, height = 0;
        ASSERT_TRUE(render.ReadPixels(pixels, width, height));
        if (const char* keep = std::getenv("DINOSIM_SHOT_DIR"); keep && *keep) {
            EXPECT_TRUE(render.SaveScreenshot(
                (std::filesystem::path(keep) / "ads_lab_rewarded.png").string(), error));
        }
        // Pixels are four bytes each, row after row: at a width of 100, pixel (20, 1) starts at
        // byte (100 + 20) × 4 = 480. The alpha byte is left out.
        auto at = [&](int x, int y) {
            const std::uint8_t* p = &pixels[(std::size_t(y) * width + x) * 4];
            return std::array<int, 3>{p[0], p[1], p[2]};
        };
        // The amber card of a rewarded ad in the middle, the dark backdrop around it.
        int card = 0, samples = 0;
        // A grid of 50 rows by 117 columns, 5850 samples, so more than 2925 must be amber. The
        // rest leaves room for whatever is drawn on the card.
        for (int y = height / 2 - 150; y < height / 2 + 150; y += 6) {
            for (int x = width / 2 - 350; x < width / 2 + 350; x += 6) {
                const auto c = at(x, y);
                ++samples;
                // Amber means red clearly above green and green clearly above blue: (200, 150, 60)
                // counts, while a grey fails at any brightness because its channels are equal.
                card += c[0] > c[1] + 20 && c[1] > c[2] + 30 && c[0] > 110;
            }
        }
        EXPECT_GT(card, samples / 2);
        const auto corner = at(20, height - 20);
        EXPECT_LT(corner[0] + corner[1] + corner[2], 90);

        // Its close button (top right) works at once, and closing early grants nothing.
        UISystem::Find()->InjectClick({width - 24 - 130.0f, 24 + 28.0f});
        for (int i = 0; i < 5; ++i) frame();
        EXPECT_FALSE(ServicesModule::Get().simulatedAds()->showing());
        EXPECT_EQ(ServicesModule::Get().simulatedAds()->stats().rewardsGranted, 0);
        EXPECT_NEAR(engine.time().timeScale, 1, 1e-9);
        std::filesystem::remove(config);
    }
    // The engine's block has ended by now, so the render system that draws into this window is
    // gone before the window is.
    window.reset();
    // The input system and the event manager are shared by the whole process, so they are emptied
    // for the tests that follow.
    InputSystem::Instance().Reset();
    EventManager::Clear();
}

}  // namespace
}  // namespace dinosim
