// Feet on a slope and a head that looks, in a real window under a private Xvfb: a quadruped
// (Tric) and a biped (Carn) stand across a 20° slope of the island with leg IK on and off, and
// a biped turns its head toward a target at its side. Set DINOSIM_SHOT_DIR to keep the
// screenshots (slope_quadruped_ik.png, slope_quadruped_no_ik.png, slope_biped_ik.png,
// slope_biped_no_ik.png, head_ahead.png, head_turned.png) for a look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/species_data.h"
#include "content/template/creature_template.h"
#include "content/world/world_presentation.h"
#include "creature/creature.h"
#include "creature/manager.h"
#include "creature/species/species_registry.h"
#include "creature/test_creature.h"
#include "platform/animation/animation_system.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/prefab.h"
#include "platform/core/scene.h"
#include "platform/input/input_module.h"
#include "platform/input/input_system.h"
#include "platform/math/math.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/render/quality_settings.h"
#include "platform/render/render_system.h"
#include "platform/terrain/island_builder.h"
#include "platform/terrain/island_generator.h"
#include "platform/terrain/terrain.h"
#include "platform/window/window.h"
#include "support/game_window_test.h"

namespace dinosim {
namespace {

constexpr int kWidth = 960;
constexpr int kHeight = 540;

class GroundScreenshotTest : public test_support::GameWindowTest {
  protected:
    void SetUp() override {
        OpenGameWindow(kWidth, kHeight);
        if (IsSkipped() || HasFatalFailure()) return;

        std::vector<SpeciesData> species;
        std::string error;
        ASSERT_TRUE(LoadSpeciesData(DefaultSpeciesPath(), species, error)) << error;
        if (!Prefabs::Has(species.front().name)) {
            RegisterCreatureTemplates(species,
                                      [](Node& root, const std::string& name) -> Creature& {
                                          const SpeciesClass* c = FindSpeciesClass(name);
                                          return c ? c->addTo(root) : root.AddComponent<Creature>();
                                      });
        }
        Scene& scene = engine_->activeScene();
        const IslandWorld world = IslandGenerator::Generate(20240611);
        const IslandNodes island = BuildIsland(scene, world);
        BuildWorldPresentation(scene, world, island);
        terrain_ = island.terrain;
        water_ = world.waterAltitude;
        camera_ = &scene.CreateNode("Main Camera");
        camera_->SetTag("MainCamera");
        camera_->AddComponent<Camera>();
        manager_ = &camera_->AddComponent<Manager>();
        manager_->realtimeGame = true;
        manager_->waterAlt = world.waterAltitude;
        manager_->useManager = false;  // the tests aim the camera themselves
    }

    // No tree within `radius` of `p`, so nothing stands between the camera and the creatures.
    bool Clearing(const Vec3& p, float radius) const {
        for (const TreeInstance& tree : terrain_->terrainData()->treeInstances()) {
            const Vec3 t = terrain_->TreeWorldPosition(tree);
            if (glm::distance(Vec2(t.x, t.z), Vec2(p.x, p.z)) < radius) return false;
        }
        return true;
    }

    // A dry clearing whose ground leans by `degrees` (±2) all around (±6 five metres off),
    // nearest the island's middle.
    bool FindSlope(float degrees, Vec3& at) const {
        auto leans = [&](const Vec3& p, float within) {
            return std::abs(terrain_->SampleSteepness(p) - degrees) < within;
        };
        for (float r = 0; r < 400; r += 4) {
            for (int i = 0; i < 24; ++i) {
                const float a = glm::radians(15.0f * i);
                Vec3 p(r * std::cos(a), 0, r * std::sin(a));
                p.y = terrain_->SampleHeight(p);
                if (p.y > water_ + 3 && leans(p, 2) && leans(p + Vec3(5, 0, 0), 6) &&
                    leans(p - Vec3(5, 0, 0), 6) && leans(p + Vec3(0, 0, 5), 6) &&
                    leans(p - Vec3(0, 0, 5), 6) && Clearing(p, 18)) {
                    at = p;
                    return true;
                }
            }
        }
        return false;
    }

    Creature& Place(const std::string& species, Vec3 at, float heading) {
        at.y = terrain_->SampleHeight(at) + 0.1f;
        Node* root =
            Prefabs::Instantiate(species, engine_->activeScene(), at, Euler(0, heading, 0));
        Creature& c = *root->GetComponent<Creature>();
        c.useAI = false;
        c.SetDirector(&root->AddComponent<testing::HandsOffDirector>());
        return c;
    }

    // Mean |gap| between each hind foot's lowest bone and the ground, over the creatures.
    float MeanGap(const std::vector<Creature*>& creatures) const {
        float sum = 0;
        int n = 0;
        for (const Creature* c : creatures) {
            for (const char* foot : {"Right_Foot0", "Left_Foot0"}) {
                const Node* f = c->GetNode().FindDeep(foot);
                float gap = 1e9f;
                for (std::size_t i = 0; i < f->childCount(); ++i) {
                    const Node* ball = f->GetChild(i);
                    for (std::size_t j = 0; j < ball->childCount(); ++j) {
                        const Vec3 p = ball->GetChild(j)->position();
                        gap = std::min(gap, p.y - terrain_->SampleHeight(p));
                    }
                }
                sum += std::abs(gap);
                ++n;
            }
        }
        return sum / static_cast<float>(n);
    }

    // Share of the pixels of the middle of the image that differ between two frames.
    double ChangedShare(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b,
                        float x0, float x1, float y0, float y1) const {
        int changed = 0, n = 0;
        for (int y = int(y0 * height_); y < int(y1 * height_); ++y) {
            for (int x = int(x0 * width_); x < int(x1 * width_); ++x) {
                const std::size_t i = (std::size_t(y) * std::size_t(width_) + x) * 4;
                const int d = std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) +
                              std::abs(a[i + 2] - b[i + 2]);
                changed += d > 24;
                ++n;
            }
        }
        return n ? double(changed) / n : 0.0;
    }

    Terrain* terrain_ = nullptr;
    float water_ = 0;
    Node* camera_ = nullptr;
    Manager* manager_ = nullptr;
};

TEST_F(GroundScreenshotTest, AQuadrupedAndABipedStandAcrossASlope) {
    // One after the other on the same slope, facing along the contour with the downhill side on
    // their left, each pictured from just ahead of it and low, so that the ground rises from
    // one side of the picture to the other under its legs.
    Vec3 at;
    ASSERT_TRUE(FindSlope(20, at));
    const Vec3 n = terrain_->SampleNormal(at);
    const float along = HeadingOf(Vec3(n.x, 0, n.z)) + 90;
    const Vec3 ahead = Euler(0, along, 0) * kForward;
    struct Shot {
        const char* species;
        const char *withIK, *withoutIK;
    };
    const Shot shots[] = {{"Tric", "slope_quadruped_ik.png", "slope_quadruped_no_ik.png"},
                          {"Carn", "slope_biped_ik.png", "slope_biped_no_ik.png"}};
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.species);
        manager_->useIK = true;
        Creature& c = Place(shot.species, at, along);
        c.anm->SetFloat(Creature::kTurn, along);  // the heading it holds
        auto picture = [&] {
            // Aimed at the middle of the feet, a little above the ground.
            Vec3 p(0);
            int feet = 0;
            for (const char* name : {"Right_Foot0", "Left_Foot0", "Right_Hand", "Left_Hand"}) {
                const Node* foot = c.GetNode().FindDeep(name);
                if (foot && foot->position().y < c.GetNode().position().y + 0.5f * c.withersSize) {
                    p += foot->position();
                    ++feet;
                }
            }
            p /= static_cast<float>(std::max(feet, 1));
            const float h = c.withersSize;
            camera_->SetPosition(p + ahead * (4.0f * h) + Vec3(0, 0.4f * h, 0));
            camera_->LookAt(p + Vec3(0, 0.4f * h, 0));
            Frames(2);
            return Read();
        };
        Frames(120);
        const float ikGap = MeanGap({&c});
        const std::vector<std::uint8_t> withIK = picture();
        Keep(shot.withIK);

        manager_->useIK = false;
        Frames(60);
        const float noIkGap = MeanGap({&c});
        const std::vector<std::uint8_t> withoutIK = picture();
        Keep(shot.withoutIK);

        EXPECT_LT(ikGap, noIkGap) << "the feet meet the slope better with leg IK";
        // The legs are drawn differently: something changed around the creature's feet.
        EXPECT_GT(ChangedShare(withIK, withoutIK, 0.1f, 0.9f, 0.4f, 0.95f), 0.002);
        c.GetNode().Destroy();
        Frames(1);
    }
}

TEST_F(GroundScreenshotTest, ACreatureTurnsItsHeadTowardATarget) {
    Vec3 at;
    ASSERT_TRUE(FindSlope(3, at));
    Creature& c = Place("Carn", at, 0);
    camera_->SetPosition(at + Vec3(0, 5, 18));  // in front of it, looking back at its face
    camera_->LookAt(at + Vec3(0, 3.5f, 0));
    Node& target = engine_->activeScene().CreateNode("target");
    target.SetPosition(at + Vec3(0, 3, 30));

    // The AI's prey straight ahead, then at its right.
    c.behavior = "Hunt";
    c.objTGT = target.Self();
    Frames(90);
    const float ahead = c.headX;
    const std::vector<std::uint8_t> before = Read();
    Keep("head_ahead.png");
    target.SetPosition(at + Vec3(30, 3, 0));
    Frames(120);
    const std::vector<std::uint8_t> after = Read();
    Keep("head_turned.png");

    EXPECT_NEAR(ahead, 0, 3);
    // Toward the right, as far as its limits let it for a target 90° or more to the side.
    EXPECT_GT(c.headX, 0.9f * c.yaw_Max * 90 / (180 - c.yaw_Max));
    EXPECT_LE(c.headX, c.yaw_Max);
    EXPECT_GT(ChangedShare(before, after, 0.3f, 0.7f, 0.1f, 0.6f), 0.01) << "the head moved";
}

}  // namespace
}  // namespace dinosim
