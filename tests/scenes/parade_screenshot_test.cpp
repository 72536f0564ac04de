// The Parade in a real window under a private Xvfb: sky at the top, the island below, the
// followed creature drawn in the middle of the view, and a skin change that shows on the
// creature and nowhere else. Set DINOSIM_SHOT_DIR to keep the screenshots (parade.png,
// parade_hidden.png, parade_skin_before.png, parade_skin_after.png) for a look.
//
// The leak-check suppression for SDL's D-Bus buffer lives in viewer_screenshot_test.cpp, which
// shares this executable.
#include <gtest/gtest.h>

#include <algorithm>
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
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/render/quality_settings.h"
#include "platform/render/render_system.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/window/window.h"
#include "scenes/cameras/follow_camera.h"
#include "scenes/parade/parade_scene.h"
#include "support/game_window_test.h"

namespace dinosim {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// A square of pixels around a point of the image, clipped to it.
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

class ParadeScreenshotTest : public test_support::GameWindowTest {
  protected:
    void SetUp() override {
        OpenGameWindow(kWidth, kHeight);
        if (IsSkipped() || HasFatalFailure()) return;
        BuildParadeScene(engine_->activeScene());
    }

    // Stops game time: no fixed steps, no animation, the follow camera holds still; frames are
    // still drawn.
    void Freeze() { engine_->time().timeScale = 0; }

    Rgb At(const std::vector<std::uint8_t>& pixels, int x, int y) const {
        const std::uint8_t* p = &pixels[(std::size_t(y) * std::size_t(width_) + x) * 4];
        return {p[0], p[1], p[2]};
    }
    // Mean colour of the rows [y0, y1) as fractions of the height.
    Rgb MeanOfRows(const std::vector<std::uint8_t>& pixels, float y0, float y1) const {
        long r = 0, g = 0, b = 0, n = 0;
        for (int y = int(y0 * height_); y < int(y1 * height_); ++y) {
            for (int x = 0; x < width_; x += 2) {
                const Rgb c = At(pixels, x, y);
                r += c.r, g += c.g, b += c.b, ++n;
            }
        }
        return {int(r / n), int(g / n), int(b / n)};
    }
    Box Around(int x, int y, int half) const {
        return {std::max(0, x - half), std::max(0, y - half), std::min(width_, x + half + 1),
                std::min(height_, y + half + 1)};
    }
    // Share of the box's pixels whose colour moved by more than `threshold` (sum over r, g, b).
    double ChangedShare(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b,
                        const Box& box, int threshold = 24) const {
        int changed = 0, n = 0;
        for (int y = box.y0; y < box.y1; ++y) {
            for (int x = box.x0; x < box.x1; ++x) {
                const Rgb p = At(a, x, y), q = At(b, x, y);
                if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > threshold)
                    ++changed;
                ++n;
            }
        }
        return n ? double(changed) / n : 0.0;
    }

    Node& CameraNode() const { return *engine_->activeScene().Find("Main Camera"); }
    Creature* Followed() const {
        Manager* manager = CameraNode().GetComponent<Manager>();
        return manager ? manager->SelectedCreature() : nullptr;
    }
    // The followed creature's withers in viewport space (x, y in 0..1 from the bottom left, z
    // the distance in front of the camera).
    Vec3 ProjectedWithers(const Creature& creature) const {
        const Node& root = creature.GetNode();
        const Vec3 withers = root.position() + root.up() * creature.withersSize;
        return CameraNode().GetComponent<Camera>()->WorldToViewportPoint(
            withers, float(width_) / float(height_));
    }
    // The same point as a pixel of the image (rows from the top).
    void ToPixel(const Vec3& viewport, int& x, int& y) const {
        x = int(viewport.x * width_);
        y = int((1.0f - viewport.y) * height_);
    }
};

TEST_F(ParadeScreenshotTest, SkyAboveIslandBelowAndTheFollowedCreatureInTheMiddle) {
    Frames(60);
    Freeze();
    Frames(1);
    const std::vector<std::uint8_t> shown = Read();
    Keep("parade.png");
    ASSERT_EQ(width_, kWidth);
    ASSERT_EQ(height_, kHeight);

    // The top rows are sky: bright and blue above the other channels.
    const Rgb top = MeanOfRows(shown, 0.0f, 0.06f);
    EXPECT_GT(top.b, top.r + 30) << "sky blue at the top";
    EXPECT_GT(top.b, 150) << "a bright sky";
    // The bottom rows are the island: ground or water, darker and less blue than the sky.
    const Rgb bottom = MeanOfRows(shown, 0.92f, 1.0f);
    EXPECT_LT(bottom.r + bottom.g + bottom.b, top.r + top.g + top.b - 60) << "not sky";
    EXPECT_LT(bottom.b, top.b - 20) << "not sky";

    // The camera follows the selected creature, and its withers sit in the middle third.
    Creature* creature = Followed();
    ASSERT_NE(creature, nullptr);
    EXPECT_EQ(CameraNode().GetComponent<FollowCamera>()->target.Get(), &creature->GetNode());
    const Vec3 at = ProjectedWithers(*creature);
    EXPECT_GT(at.z, 0.0f) << "in front of the camera";
    EXPECT_GT(at.x, 1.0f / 3.0f);
    EXPECT_LT(at.x, 2.0f / 3.0f);
    EXPECT_GT(at.y, 1.0f / 3.0f);
    EXPECT_LT(at.y, 2.0f / 3.0f);

    // What is drawn there is the creature: with its renderers off, the same still view loses
    // it, while the sky in a top corner stays as it was.
    ASSERT_FALSE(creature->rend.empty());
    for (auto& rend : creature->rend) {
        ASSERT_TRUE(rend.Get());
        rend->SetEnabled(false);
    }
    Frames(1);
    const std::vector<std::uint8_t> hidden = Read();
    Keep("parade_hidden.png");
    int x = 0, y = 0;
    ToPixel(at, x, y);
    const Box centre = Around(x, y, height_ / 40);
    EXPECT_GT(ChangedShare(shown, hidden, centre), 0.5)
        << "the creature drawn around its withers at (" << x << ", " << y << ")";
    EXPECT_LT(ChangedShare(shown, hidden, Around(width_ / 20, height_ / 20, height_ / 40)), 0.01)
        << "the sky untouched";
}

TEST_F(ParadeScreenshotTest, ASkinChangeShowsOnTheCreatureAndNowhereElse) {
    Frames(60);
    Creature* creature = Followed();
    ASSERT_NE(creature, nullptr);
    ASSERT_GE(creature->skin.size(), 2u);
    Freeze();
    Frames(1);
    const std::vector<std::uint8_t> before = Read();
    Keep("parade_skin_before.png");
    int x = 0, y = 0;
    ToPixel(ProjectedWithers(*creature), x, y);
    const Box onCreature = Around(x, y, height_ / 60);
    const Box sky = Around(width_ - width_ / 20, height_ / 20, height_ / 40);

    // With time frozen, another frame draws the same picture: any change below is the skin.
    Frames(1);
    EXPECT_LT(ChangedShare(before, Read(), onCreature, 6), 0.01) << "a still view";

    const int otherSkin =
        (static_cast<int>(creature->bodyTexture) + 1) % int(creature->skin.size());
    creature->SetMaterials(otherSkin, static_cast<int>(creature->eyesTexture));
    Frames(1);
    const std::vector<std::uint8_t> after = Read();
    Keep("parade_skin_after.png");
    EXPECT_GT(ChangedShare(before, after, onCreature, 12), 0.3)
        << "the new skin drawn around the withers at (" << x << ", " << y << ")";
    EXPECT_LT(ChangedShare(before, after, sky), 0.01) << "the sky untouched";
}

}  // namespace
}  // namespace dinosim
