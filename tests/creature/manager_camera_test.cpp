// The creature manager at play: camera modes and the keys that change them, selection wrapping,
// the stored sensitivity, spawning (collection list, lift, size, player), and the follow camera's
// floor and its pull-in before obstacles.
#include <gtest/gtest.h>

#include <filesystem>

#include "creature/test_creature.h"
#include "platform/core/log.h"
#include "platform/core/prefab.h"
#include "platform/input/input_module.h"
#include "platform/input/input_system.h"
#include "platform/math/math.h"
#include "platform/physics/box_collider.h"
#include "platform/prefs/prefs.h"
#include "platform/terrain/terrain.h"

namespace dinosim {
namespace {

using testing::CreatureWorld;

// The tests build a fresh world around a minimal creature template, plant values in the manager or
// inject input, step the simulation and read the manager back. The first step matters: the
// manager's Start fills its registry there, so tests that need a selection or a camera mode set it
// afterwards. The input system, the preferences and the template registry are shared by the whole
// process, so the worlds reset input at both ends and register the template once. FollowWorld adds
// flat ground and a followed creature for the camera tests.
constexpr const char* kTemplate = "Testodon";

// A flat terrain 200 m square centred on the origin, its surface at `height`.
Terrain& FlatTerrain(Scene& scene, float height) {
    // 17 samples a side over 200 m put one every 12.5 m. No heights are written, so the surface
    // lies at the node's own y.
    auto data = std::make_shared<TerrainData>(17, Vec3(200, 50, 200));
    Node& node = scene.CreateNode("Terrain");
    // A terrain extends from its node towards +x and +z, so half the side, -100, brings the middle
    // to the origin.
    node.SetPosition({-100, height, -100});
    Terrain& terrain = node.AddComponent<Terrain>();
    terrain.SetTerrainData(data);
    terrain.SyncCollider();
    return terrain;
}

struct ManagerWorld : CreatureWorld {
    ManagerWorld() {
        InputSystem::Instance().Reset();
        engine.AddModule(std::make_unique<InputModule>());
        // The registration outlives this world, so later worlds find it in place. The factory
        // therefore captures nothing and builds in the scene it is handed.
        if (!Prefabs::Has(kTemplate)) {
            Prefabs::Register(kTemplate, [](Scene& scene) -> Node& {
                Node& root = scene.CreateNode(std::string(kTemplate) + "(Clone)");
                root.SetTag("Creature");
                Node& model = root.CreateChild("Test");
                model.CreateChild("Root").SetLocalPosition({0, 1, 0});
                auto& rb = root.AddComponent<Rigidbody>();
                rb.SetUseGravity(false);
                // Kinematic without gravity, the body stays where it is put. The spawn test relies
                // on this start value when it checks that a spawned player is no longer kinematic.
                rb.SetKinematic(true);
                root.AddComponent<CapsuleCollider>().SetCenter({0, 1, 0});
                auto& animator = root.AddComponent<Animator>();
                animator.SetController(testing::TestController());
                auto& c = root.AddComponent<testing::BareCreature>();
                c.body = &rb;
                c.anm = &animator;
                c.useAI = true;
                c.baseMass = 100;
                return root;
            });
        }
        // SpawnCreature refuses a name that is not on this list, even when the template itself is
        // registered.
        manager->collectionList = {kTemplate};
    }
    ~ManagerWorld() { InputSystem::Instance().Reset(); }

    void Tap(KeyCode key) { InputSystem::Instance().Inject(InputEvent::Down(key)); }
};

TEST(ManagerCamera, CCyclesTheModesAndAnyOtherModeFallsBackToFreeFlight) {
    ManagerWorld w;
    // A creature has to exist, because a step that finds none selected drops the camera back to
    // mode 0, and the later check for mode 1 would fail.
    w.Spawn({0, 5, 0});
    w.Steps(1);
    struct Case {
        int from, to;
    };
    // 0, 1 and 2 form the cycle. 7 and -3 lie outside it on either side and must go to 0, not to
    // the next number.
    for (const Case c : {Case{0, 1}, Case{1, 2}, Case{2, 0}, Case{7, 0}, Case{-3, 0}}) {
        SCOPED_TRACE(c.from);
        w.manager->cameraMode = c.from;
        w.manager->NextCameraMode();
        EXPECT_EQ(w.manager->cameraMode, c.to);
    }
    // The key does the same, and the step resets a stray value.
    w.manager->cameraMode = 0;
    w.Tap(KeyCode::C);
    w.Steps(1);
    EXPECT_EQ(w.manager->cameraMode, 1);
    w.manager->cameraMode = 9;
    w.Steps(1);
    EXPECT_EQ(w.manager->cameraMode, 0);
}

TEST(ManagerCamera, XAndYWrapAroundTheRegistry) {
    struct Case {
        int count, from;
        KeyCode key;
        int to;
    };
    // X steps back and Y forward. With no creatures X gives count - 1 = -1 and Y gives 0. A stray
    // 5 among three is treated as past the end: Y goes to 0 and X to the last index, 2, not to 4.
    const Case cases[] = {
        {0, 0, KeyCode::X, -1}, {0, 0, KeyCode::Y, 0}, {1, 0, KeyCode::X, 0}, {1, 0, KeyCode::Y, 0},
        {3, 0, KeyCode::X, 2},  {3, 2, KeyCode::Y, 0}, {3, 1, KeyCode::X, 0}, {3, 1, KeyCode::Y, 2},
        {3, 5, KeyCode::Y, 0},  {3, 5, KeyCode::X, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.count << " creatures, from " << c.from << " key " << KeyCodeName(c.key));
        ManagerWorld w;
        for (int i = 0; i < c.count; ++i) w.Spawn({10.0f * i, 5, 0});
        w.Steps(1);
        // Planted after the registry is filled and just before the tap, so the step that sees the
        // key also starts from this value.
        w.manager->selected = c.from;
        w.Tap(c.key);
        w.Steps(1);
        EXPECT_EQ(w.manager->selected, c.to);
    }
}

TEST(ManagerCamera, LosingTheSelectedCreatureFallsBackToFreeFlight) {
    ManagerWorld w;
    auto& c = w.Spawn({0, 5, 0});
    w.Steps(1);
    w.manager->cameraMode = 2;
    w.Steps(1);
    // Mode 2 survives a step while the creature exists, so the 0 at the end comes from losing it.
    EXPECT_EQ(w.manager->cameraMode, 2);
    c.GetNode().Destroy();
    w.Steps(2);
    EXPECT_EQ(w.manager->cameraMode, 0);
}

TEST(ManagerSensitivity, ClampedStoredAndReadBackOnTheNextStart) {
    const std::filesystem::path dir =
        std::filesystem::path(::testing::TempDir()) / "dinosim-manager-sensitivity";
    std::filesystem::remove_all(dir);
    // Preferences must be open before a world starts, because the manager takes its sensitivity
    // from them.
    ASSERT_TRUE(Prefs::Initialise(dir));
    struct Case {
        float asked, stored;
    };
    // The accepted range is 0.1 to 8: 0.05 is raised to 0.1, 9 is cut to 8, and 3.5 passes
    // unchanged.
    for (const Case c : {Case{0.05f, 0.1f}, Case{9, 8}, Case{3.5f, 3.5f}}) {
        SCOPED_TRACE(c.asked);
        {
            ManagerWorld w;
            w.Steps(1);
            w.manager->UpdateSensivity(c.asked);
            EXPECT_FLOAT_EQ(w.manager->GetSensitivity(), c.stored);
        }
        ASSERT_TRUE(Prefs::Initialise(dir));  // a restart reads the file again
        ManagerWorld again;
        again.Steps(1);
        // Nothing in this second world sets the sensitivity, so the value must have come from the
        // file.
        EXPECT_FLOAT_EQ(again.manager->sensivity, c.stored);
    }
    // The store is global. An empty one replaces it before the directory goes, so later tests do
    // not inherit these settings.
    Prefs::Instance() = PreferenceStore();
    std::filesystem::remove_all(dir);
}

TEST(ManagerSpawn, RefusesTemplatesOutsideTheCollection) {
    ManagerWorld w;
    w.Steps(1);
    // The template stays registered with Prefabs, so a refusal can only come from the list.
    w.manager->collectionList.clear();
    std::vector<std::string> warnings;
    const LogSink previous = Log::SetSink([&](LogLevel level, std::string_view text) {
        if (level == LogLevel::Warning) warnings.emplace_back(text);
    });
    EXPECT_EQ(w.manager->SpawnCreature(kTemplate, {0, 5, 0}, Quat(1, 0, 0, 0), true, false, false,
                                       false, 1),
              nullptr);
    // Restored before the assertions: ASSERT_EQ leaves the test on failure, and a sink still
    // installed would write to a vector that no longer exists.
    Log::SetSink(previous);
    EXPECT_TRUE(w.manager->creaturesList.empty());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "Creature prefab not in collection list!");
}

TEST(ManagerSpawn, LiftsOutOfTheGroundNamesSelectsAndMakesThePlayer) {
    ManagerWorld w;
    FlatTerrain(w.engine.activeScene(), 10);
    w.Steps(1);
    // Set to free flight so that the 1 checked below is the spawn's doing.
    w.manager->cameraMode = 0;
    Creature* c = w.manager->SpawnCreature(kTemplate, {5, 7, 5}, Quat(1, 0, 0, 0), false, true,
                                           false, true, 1);
    ASSERT_NE(c, nullptr);
    EXPECT_NEAR(c->GetNode().position().y, 11, 1e-4);  // 3 under the surface → 1 above
    EXPECT_EQ(c->GetNode().name(), kTemplate);
    EXPECT_FLOAT_EQ(c->size, 1);
    EXPECT_FALSE(c->body->isKinematic());
    EXPECT_EQ(c->health, 100);
    EXPECT_LT(c->food, 100);
    EXPECT_EQ(w.manager->selected, 0);
    EXPECT_EQ(w.manager->currentPlayerCreature.Get(), c);
    EXPECT_EQ(w.manager->cameraMode, 1);

    // A spawn with AI is selected but does not take the player's place.
    Creature* ai = w.manager->SpawnCreature(kTemplate, {5, 30, 5}, Quat(1, 0, 0, 0), true, false,
                                            false, false, 1);
    ASSERT_NE(ai, nullptr);
    EXPECT_NEAR(ai->GetNode().position().y, 30, 1e-4);  // above the ground: left alone
    EXPECT_EQ(w.manager->selected, 1);
    EXPECT_EQ(w.manager->currentPlayerCreature.Get(), c);
}

TEST(ManagerSpawn, RandomSizeStaysInItsSpanAndNeverReachesZero) {
    struct Case {
        int span;
        float low, high;
    };
    // Each unit of span widens the range around 0.5 by 0.1 both ways: 1 gives 0.4 to 0.6 and 3
    // gives 0.2 to 0.8. Span 5 would reach 0, so its lower end is held at 0.1.
    for (const Case c : {Case{1, 0.4f, 0.6f}, Case{3, 0.2f, 0.8f}, Case{5, 0.1f, 1.0f}}) {
        SCOPED_TRACE(c.span);
        float least = 10, most = 0;
        for (int i = 0; i < 400; ++i) {
            const float s = Manager::RandomSpawnScale(c.span);
            least = std::min(least, s);
            most = std::max(most, s);
        }
        EXPECT_GE(least, c.low - 1e-5f);
        EXPECT_LE(most, c.high + 1e-5f);
        // Staying within bounds is not enough, since a constant 0.5 would pass. The 400 draws must
        // also come within 0.1 of both ends.
        EXPECT_LT(least, c.low + 0.1f);
        EXPECT_GT(most, c.high - 0.1f);
    }
    ManagerWorld w;
    w.Steps(1);
    Creature* c = w.manager->SpawnCreature(kTemplate, {0, 5, 0}, Quat(1, 0, 0, 0), true, false,
                                           true, false, 5);
    ASSERT_NE(c, nullptr);
    EXPECT_GT(c->body->mass(), 0);
    EXPECT_GE(c->size, Manager::kMinSpawnScale);
}

// The follow camera behind a creature on flat ground, with the camera's goal 25 m behind it.
struct FollowWorld : ManagerWorld {
    Creature* creature = nullptr;
    FollowWorld() {
        FlatTerrain(engine.activeScene(), 0);
        creature = &Spawn({0, 1, 0});
        creature->cameraOffset = 25;
        Steps(1);
        manager->cameraMode = 1;
        manager->vx = 0;
        manager->vy = 10;
        // Short smoothing lets the camera settle well within the 150 steps the obstacle test
        // allows.
        manager->followSmoothTime = 0.05f;
        InputSystem::Instance().SetCursorLocked(false);  // no look input
    }
    Vec3 Camera() const { return manager->GetNode().position(); }
};

TEST(ManagerFollow, NeverBelowTheGroundWhateverTheOffsetOrPitch) {
    // A negative pitch puts the goal below the creature: at -60° and 25 m it is about 21.7 m
    // lower, far under the ground at 0.
    for (const float pitch : {-60.0f, -20.0f, 0.0f}) {
        SCOPED_TRACE(pitch);
        FollowWorld w;
        w.manager->vy = pitch;
        w.manager->GetNode().SetRotation(Euler(pitch, 0, 0));
        for (int i = 0; i < 100; ++i) {
            w.Steps(1);
            // Checked after each step, because the camera could dip under the floor on its way and
            // still end above it.
            ASSERT_GE(w.Camera().y, 0.1f - 1e-4f) << "step " << i;
        }
    }
}

TEST(ManagerFollow, PullsInBeforeAnObstacleButNotForTheCreatureItself) {
    FollowWorld w;
    w.Steps(150);
    const float free = glm::distance(w.Camera(), w.creature->GetNode().position());
    EXPECT_NEAR(free, 25, 1.5f);  // its own collider does not pull it in

    Node& rock = w.engine.activeScene().CreateNode("Rock");
    // Centred at z = -12 and 2 m thick, the rock fills z from -13 to -11, across the line from the
    // creature to the camera about 25 m behind.
    rock.SetPosition({0, 5, -12});
    rock.AddComponent<BoxCollider>().SetSize({8, 12, 2});
    w.Steps(150);
    EXPECT_GT(w.Camera().z, -11);  // on the creature's side of the rock
    // The camera should stop near the rock, not collapse onto the creature.
    EXPECT_LT(w.Camera().z, -5);
    // and never inside it on the way back out either
    rock.Destroy();
    for (int i = 0; i < 50; ++i) {
        w.Steps(1);
        ASSERT_GE(w.Camera().y, 0.1f - 1e-4f);
    }
    EXPECT_LT(w.Camera().z, -20);
}

TEST(ManagerFreeFlight, KeepsTheRigAboveTheGround) {
    ManagerWorld w;
    FlatTerrain(w.engine.activeScene(), 20);
    // The rig begins 15 m under the surface at 20, so it must first be lifted out and then resist
    // the held key.
    w.manager->GetNode().SetPosition({0, 5, 0});
    w.Steps(1);
    w.manager->cameraMode = 0;
    InputSystem::Instance().InjectKey(KeyCode::LeftControl, true);  // fly down
    w.Steps(50);
    // Put back at 1 m each step; one step of sinking stays well above the ground.
    EXPECT_GT(w.manager->GetNode().position().y, 20.9f);
}

}  // namespace
}  // namespace dinosim
