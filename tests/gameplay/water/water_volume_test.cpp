// The water volume: creatures get and lose its surface, ripples and splashes come only when
// the rules say, the reflection size follows the quality, and the underwater mood switches at
// more than half the view.

#include <gtest/gtest.h>

#include "creature/test_creature.h"
#include "gameplay/water/water_volume.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/core/prefab.h"
#include "platform/math/rotation.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/camera.h"
#include "platform/render/lens_flare.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/render_settings.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/render/texture.h"
#include "platform/terrain/water_surface.h"

namespace dinosim {
namespace {

using testing::CreatureWorld;

// A creature whose flags the test sets: its physics step does nothing.
class StillCreature : public Creature {
  public:
    void FixedUpdate() override {}
};

constexpr float kSurface = 10;

struct WaterWorld : CreatureWorld {
    WaterVolume* water = nullptr;

    WaterWorld() {
        manager->waterAlt = 3;  // the world's water elsewhere
        Node& node = engine.activeScene().CreateNode("Lake");
        node.SetTag("Water");
        node.SetPosition({0, 5, 0});
        auto& box = node.AddComponent<BoxCollider>();
        box.SetSize({20, 10, 20});  // y from 0 to 10
        box.SetTrigger(true);
        node.AddComponent<WaterSurface>().SetSurfaceHeight(kSurface);
        water = &node.AddComponent<WaterVolume>();
        water->ripples = "Test Ripples";
        water->splash = "Test Splash";
        water->splashSnd = AudioClip::Create("splash", std::vector<float>(100, 0.5f), 22050);
        for (const char* name : {"Test Ripples", "Test Splash"}) {
            if (!Prefabs::Has(name)) {
                Prefabs::Register(name, [name](Scene& scene) -> Node& {
                    Node& effect = scene.CreateNode(name);
                    effect.SetTag(name);
                    return effect;
                });
            }
        }
    }

    // A creature with a body box from y − 1 to y + 3 (so at y = 8 it straddles the surface).
    StillCreature& Add(const Vec3& at) {
        StillCreature& c = Spawn<StillCreature>(at);
        Node& mesh = c.GetNode().CreateChild("Mesh");
        auto& renderer = mesh.AddComponent<SkinnedMeshRenderer>();
        renderer.mesh = std::make_shared<Mesh>();
        renderer.rootBone = c.GetNode().Self();
        renderer.localBounds = Bounds::FromCenterSize({0, 1, 0}, {2, 4, 2});
        renderer.boundsMargin = 0;
        c.rend = {Ref<SkinnedMeshRenderer>(&renderer)};
        c.isVisible = true;
        c.isOnGround = true;
        return c;
    }

    int Count(const char* name) {
        std::vector<Node*> found;
        engine.activeScene().FindAllWithTag(name, found);
        return static_cast<int>(found.size());
    }
};

TEST(WaterVolumeQuality, ReflectionSizeFollowsThePreset) {
    WaterVolume w;
    struct Case {
        WaterQuality quality;
        int size;
    };
    for (const Case c : {Case{WaterQuality::Low, 0}, Case{WaterQuality::Medium, 96},
                         Case{WaterQuality::High, 256}}) {
        w.ChangeWaterQuality(c.quality);
        EXPECT_EQ(ReflectionSize(w.GetPreset()), c.size);
    }
    EXPECT_EQ(ReflectionSize({10, 0.5f, true}), 8);      // at least 8
    EXPECT_EQ(ReflectionSize({100, 0.125f, true}), 12);  // 12.5 rounds to even
}

TEST(WaterVolumeCreatures, GetTheSurfaceInsideAndTheWorldsWaterOutside) {
    WaterWorld world;
    StillCreature& swimmer = world.Add({0, 30, 0});
    auto& rock = world.engine.activeScene().CreateNode("rock");
    rock.SetPosition({0, 30, 3});
    rock.AddComponent<SphereCollider>();
    rock.AddComponent<Rigidbody>().SetUseGravity(false);
    world.Steps(2);
    EXPECT_EQ(swimmer.waterSurfaceY, 3);  // from the manager: in no volume yet

    swimmer.GetNode().SetPosition({0, 5, 0});
    rock.SetPosition({0, 5, 3});
    world.Steps(2);
    EXPECT_EQ(swimmer.waterSurfaceY, kSurface);
    swimmer.waterSurfaceY = 0;  // whatever happened, the next step inside says so again
    world.Steps(1);
    EXPECT_EQ(swimmer.waterSurfaceY, kSurface);

    // The effects switch does not take the surface away.
    world.water->useParticlesFx = false;
    swimmer.waterSurfaceY = 0;
    world.Steps(1);
    EXPECT_EQ(swimmer.waterSurfaceY, kSurface);

    swimmer.GetNode().SetPosition({40, 5, 0});
    world.Steps(2);
    EXPECT_EQ(swimmer.waterSurfaceY, 3);
    EXPECT_EQ(world.Count("Test Splash") + world.Count("Test Ripples"), 0);  // rock: no creature
}

TEST(WaterVolumeCreatures, RipplesOnlyForMovingCreaturesAcrossTheSurface) {
    WaterWorld world;
    StillCreature& c = world.Add({0, 8, 0});
    world.Steps(3);  // entered standing on the bottom: a still creature makes nothing
    EXPECT_EQ(world.Count("Test Ripples") + world.Count("Test Splash"), 0);

    c.anm->SetInteger(Creature::kMove, 1);
    c.loop = 20;  // 20 mod 10: no wait
    world.Steps(1);
    EXPECT_EQ(world.Count("Test Ripples"), 1);
    EXPECT_EQ(world.water->count, 0);

    c.loop = 5;  // now five seconds must pass since the last effect
    world.Steps(10);
    EXPECT_EQ(world.Count("Test Ripples"), 1);

    // Deep under the surface the body does not straddle it.
    c.loop = 10;
    c.GetNode().SetPosition({0, 2, 0});
    world.Steps(1);
    EXPECT_EQ(world.Count("Test Ripples"), 1);
    c.GetNode().SetPosition({0, 8, 0});
    c.isVisible = false;  // an unseen creature makes nothing either
    world.Steps(1);
    EXPECT_EQ(world.Count("Test Ripples"), 1);
}

TEST(WaterVolumeCreatures, LeavingAirborneSplashesWithASoundAndWadingOutRipples) {
    WaterWorld world;
    auto& backend = static_cast<NullAudioBackend&>(AudioSystem::Ensure(world.engine).backend());
    StillCreature& c = world.Add({0, 8, 0});
    c.anm->SetInteger(Creature::kMove, 1);
    world.Steps(2);
    c.loop = 9;  // (after its start drew one) no ripples from staying while the test runs
    const std::size_t playsBefore = backend.plays().size();
    const int splashesBefore = world.Count("Test Splash");

    // Jumping out: the exit is a splash, and its sound plays on the effects source.
    c.onJump = true;
    c.isOnGround = false;
    c.GetNode().SetPosition({0, 11.5f, 0});  // body from 10.5: out, but still near enough
    world.Steps(1);
    EXPECT_EQ(world.Count("Test Splash"), splashesBefore);  // its body no longer straddles
    c.GetNode().SetPosition({0, 8, 0});
    world.Steps(1);  // back in, airborne: the entry splashes
    EXPECT_EQ(world.Count("Test Splash"), splashesBefore + 1);
    EXPECT_GT(backend.plays().size(), playsBefore);

    // Walking out along the bottom: the exit makes a ripple, not a splash.
    c.onJump = false;
    c.isOnGround = true;
    const int ripplesBefore = world.Count("Test Ripples");
    c.GetNode().SetPosition({10.8f, 8, 0});  // the capsule is out, the body box still holds it
    world.Steps(1);
    EXPECT_EQ(world.Count("Test Splash"), splashesBefore + 1);
    EXPECT_EQ(world.Count("Test Ripples"), ripplesBefore + 1);
}

struct UnderwaterWorld : WaterWorld {
    Camera* camera = nullptr;
    Light* sun = nullptr;
    FlareLayer* flare = nullptr;
    AudioSource* ambience = nullptr;

    UnderwaterWorld() {
        RenderSettings::ResetToDefaults();
        Node& cameraNode = *engine.activeScene().Find("Main Camera");
        camera = &cameraNode.AddComponent<Camera>();
        flare = &cameraNode.AddComponent<FlareLayer>();
        ambience = &cameraNode.AddComponent<AudioSource>(
            AudioClip::Create("under", std::vector<float>(22050, 0.1f), 22050));
        ambience->SetLoop(true);
        Node& sunNode = engine.activeScene().CreateNode("Sun");
        sunNode.SetRotation(Euler(40, 20, 0));
        sun = &sunNode.AddComponent<Light>();
        water->directionalLight = sun;
        water->sunflare = flare;
        water->underwaterSnd = ambience;
        water->waterMat = Material::Create(ShaderKind::Water);
        for (int i = 0; i < 4; ++i) water->lightCookie.push_back(Texture2D::Create(2, 2));
    }
    ~UnderwaterWorld() { RenderSettings::ResetToDefaults(); }

    void LookLevelAt(float height) {
        camera->GetNode().SetPosition({0, height, 0});
        camera->GetNode().SetRotation(Euler(0, 0, 0));
    }
};

TEST(WaterVolumeUnderwater, MoodSwitchesWhenMoreThanHalfTheViewIsBelowTheSurface) {
    UnderwaterWorld world;
    const Vec3 sunBefore = world.sun->direction();
    world.LookLevelAt(kSurface);  // exactly half the view under water: still above
    world.Steps(2);
    EXPECT_NEAR(world.water->screenWaterY, 0.5f, 1e-4);
    EXPECT_FALSE(world.water->underwaterMood());
    EXPECT_EQ(RenderSettings::Current().underwater, UnderwaterView::Above);

    world.LookLevelAt(kSurface - 0.05f);
    world.Steps(2);
    EXPECT_GT(world.water->screenWaterY, 0.5f);
    EXPECT_TRUE(world.water->underwaterMood());
    EXPECT_TRUE(world.ambience->isPlaying());
    EXPECT_FALSE(world.flare->enabled());
    EXPECT_EQ(world.camera->clearFlags, CameraClear::SolidColor);
    EXPECT_NEAR(world.sun->direction().y, -1, 1e-4);  // straight down
    EXPECT_TRUE(world.sun->cookie);
    EXPECT_EQ(RenderSettings::Current().underwater, UnderwaterView::Below);

    world.LookLevelAt(kSurface + 2);
    world.Steps(2);
    EXPECT_FALSE(world.water->underwaterMood());
    EXPECT_FALSE(world.ambience->isPlaying());
    EXPECT_TRUE(world.flare->enabled());
    EXPECT_EQ(world.camera->clearFlags, CameraClear::Skybox);
    EXPECT_NEAR(glm::dot(world.sun->direction(), sunBefore), 1, 1e-4);
    EXPECT_FALSE(world.sun->cookie);
}

TEST(WaterVolumeUnderwater, LookingStraightDownOrUpCountsTheWholeView) {
    UnderwaterWorld world;
    Camera& camera = *world.camera;
    camera.GetNode().SetRotation(Euler(90, 0, 0));  // straight down
    camera.GetNode().SetPosition({0, kSurface - 1, 0});
    EXPECT_EQ(world.water->ScreenWaterY(camera, 16.0f / 9), 16);
    camera.GetNode().SetPosition({0, kSurface + 1, 0});
    EXPECT_EQ(world.water->ScreenWaterY(camera, 16.0f / 9), -16);
    camera.GetNode().SetRotation(Euler(-90, 0, 0));  // straight up
    EXPECT_EQ(world.water->ScreenWaterY(camera, 16.0f / 9), -16);
}

TEST(WaterVolumeUnderwater, CausticsAnimateAtSixteenFramesASecond) {
    UnderwaterWorld world;
    world.LookLevelAt(kSurface - 3);
    world.Steps(1);
    std::vector<const Texture2D*> seen;
    for (int i = 0; i < 25; ++i) {  // half a second
        world.Steps(1);
        if (seen.empty() || seen.back() != world.sun->cookie.get())
            seen.push_back(world.sun->cookie.get());
    }
    EXPECT_GE(seen.size(), 7u);
    EXPECT_LE(seen.size(), 9u);
}

}  // namespace
}  // namespace dinosim
