// The Sandbox in a real window under a private Xvfb, with the on-screen controls shown: the
// player's creature drawn standing on the terrain, the HUD's bars in their colours, and a
// touched button lit. Set DINOSIM_SHOT_DIR to keep sandbox.png for a look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "creature/creature.h"
#include "creature/manager.h"
#include "platform/animation/animation_system.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/input/input_module.h"
#include "platform/input/input_system.h"
#include "platform/input/touch_controls.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/render/quality_settings.h"
#include "platform/render/render_system.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/scene/scene_manager.h"
#include "platform/terrain/terrain.h"
#include "platform/window/window.h"
#include "scenes/sandbox_scene.h"
#include "support/game_window_test.h"

namespace dinosim {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;

struct Rgb {
    int r = 0, g = 0, b = 0;
};

class SandboxScreenshotTest : public test_support::GameWindowTest {
  protected:
    void SetUp() override {
        OpenGameWindow(kWidth, kHeight);
        if (IsSkipped() || HasFatalFailure()) return;
        touch_ = InputSystem::Instance().AddBackend(
            std::make_unique<TouchControlsBackend>(window_.get(), true));
        Node& overlay = engine_->scenes().PersistentScene().CreateNode("Touch Controls");
        overlay.AddComponent<TouchControlsOverlay>().controls = touch_;
        BuildSandboxScene(engine_->activeScene());
    }
    void TearDown() override {
        InputSystem::Instance().Reset();  // the touch controls listen to the window
        engine_.reset();
        window_.reset();
    }

    Rgb At(const std::vector<std::uint8_t>& p, int x, int y) const {
        const std::uint8_t* c = &p[(std::size_t(y) * std::size_t(width_) + x) * 4];
        return {c[0], c[1], c[2]};
    }
    // Share of the pixels of a square around (x, y) that differ between two images.
    double Changed(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int x,
                   int y, int half) const {
        int changed = 0, n = 0;
        for (int yy = std::max(0, y - half); yy < std::min(height_, y + half + 1); ++yy) {
            for (int xx = std::max(0, x - half); xx < std::min(width_, x + half + 1); ++xx) {
                const Rgb p = At(a, xx, yy), q = At(b, xx, yy);
                if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 24) ++changed;
                ++n;
            }
        }
        return n ? double(changed) / n : 0;
    }

    TouchControlsBackend* touch_ = nullptr;
};

TEST_F(SandboxScreenshotTest, ThePlayerOnTheTerrainTheHudAndTheTouchControls) {
    Frames(120);
    engine_->time().timeScale = 0;  // hold the moment; frames are still drawn
    Frames(1);
    const std::vector<std::uint8_t> shown = Read();
    Keep("sandbox.png");
    ASSERT_EQ(width_, kWidth);

    Manager* manager = Manager::FindOnMainCamera().Get();
    ASSERT_NE(manager, nullptr);
    Creature* player = manager->currentPlayerCreature.Get();
    ASSERT_NE(player, nullptr);
    const Vec3 feet = player->GetNode().position();
    EXPECT_NEAR(feet.y, Terrain::Active()->SampleHeight(feet), 1.5f) << "standing on the terrain";

    // The player is drawn where it stands: hiding it changes the pixels there.
    const Vec3 withers = feet + kUp * (player->withersSize * 0.7f);
    const Vec3 v = engine_->activeScene()
                       .Find("Main Camera")
                       ->GetComponent<Camera>()
                       ->WorldToViewportPoint(withers, float(width_) / float(height_));
    ASSERT_GT(v.z, 0);
    ASSERT_GT(v.x, 0.1f);
    ASSERT_LT(v.x, 0.9f);
    const int px = int(v.x * width_), py = int((1 - v.y) * height_);
    for (const auto& r : player->rend) r->SetEnabled(false);
    Frames(1);
    const std::vector<std::uint8_t> hidden = Read();
    for (const auto& r : player->rend) r->SetEnabled(true);
    EXPECT_GT(Changed(shown, hidden, px, py, 6), 0.3)
        << "the player is drawn at " << px << "," << py;

    // The HUD: health green and water cyan, just inside the start of their bars.
    const float W = float(width_), H = float(height_);
    // The greenest row of the bar's few (its edges blend with what is behind).
    auto bar = [&](float x, float y) {
        Rgb best;
        for (int row = int(y) - 1; row <= int(y + H / 100) + 1; ++row) {
            const Rgb c = At(shown, int(x) + 8, row);
            if (c.g > best.g) best = c;
        }
        return best;
    };
    const Rgb health = bar(W / 3.5f, H / 1.09f);
    EXPECT_GT(health.g, 200);
    EXPECT_LT(health.r, 80);
    const Rgb water = bar(W / 1.85f, H / 1.04f);
    EXPECT_GT(water.g, 200);
    EXPECT_GT(water.b, 200);
    EXPECT_LT(water.r, 80);

    // A touched button lights up.
    const auto& jump = TouchControlsBackend::Buttons()[3].area;
    const int bx = int((jump.x + jump.width * 0.8f) * W),
              by = int((jump.y + jump.height * 0.85f) * H);
    InputSystem::Instance().Inject(InputEvent::Finger(
        InputEvent::Type::FingerDown, 1, {jump.x + jump.width / 2, jump.y + jump.height / 2}));
    Frames(2);
    EXPECT_TRUE(touch_->IsPressed(KeyCode::Space));
    const std::vector<std::uint8_t> pressed = Read();
    Keep("sandbox_pressed.png");
    const Rgb before = At(shown, bx, by), after = At(pressed, bx, by);
    EXPECT_GT(after.r - after.b, before.r - before.b + 30) << "yellow while pressed";
}

}  // namespace
}  // namespace dinosim
