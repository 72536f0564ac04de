// Filling a world with creatures costs the same per creature however many are there already:
// a creature's start-up finds the manager without searching the scene, and its body joins the
// physics world once its zones are in place, so Bullet never scans the pairs it keeps for the
// others. The work is counted, not timed.

#include <gtest/gtest.h>

#include <string>

#include "content/template/creature_template.h"
#include "creature/creature.h"
#include "creature/manager.h"
#include "platform/animation/animation_system.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/prefab.h"
#include "platform/core/scene.h"
#include "platform/math/math.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"

namespace dinosim {
namespace {

class StartOnlyCreature final : public Creature {};

Creature& MakeStartOnly(Node& root, const std::string&) {
    return root.AddComponent<StartOnlyCreature>();
}

struct Cost {
    std::size_t nodesSearched = 0;
    std::size_t pairCacheScans = 0;
    std::size_t pairsScanned = 0;
    std::size_t bodiesAdded = 0;
};

// What one more creature costs, from its instantiation to the end of its first frame, in a
// scene that already holds `already` creatures standing close enough to touch.
Cost CostOfOneMore(int already) {
    Engine engine;
    PhysicsWorld& physics = PhysicsWorld::Ensure(engine);
    AnimationSystem::Ensure(engine);
    AudioSystem::Ensure(engine, AudioBackendKind::Null);
    Scene& scene = engine.activeScene();
    Node& camera = scene.CreateNode("Main Camera");
    camera.SetTag("MainCamera");
    camera.AddComponent<Camera>();
    camera.AddComponent<Manager>();
    const char* species[] = {"Comp", "Steg", "Ptera"};
    auto spawn = [&](int i) {
        const Vec3 at(2.0f * float(i % 10), 0, 2.0f * float(i / 10));
        return Prefabs::Instantiate(species[i % 3], scene, at, Euler(0, 40.0f * float(i), 0));
    };
    for (int i = 0; i < already; ++i) spawn(i);
    engine.RunFrame(0.02);

    const PhysicsWorld::Stats before = physics.stats();
    const std::size_t searched = scene.searchVisits();
    EXPECT_NE(spawn(already * 3), nullptr);  // a "Comp", whatever the count
    engine.RunFrame(0.02);
    const PhysicsWorld::Stats& after = physics.stats();
    return {scene.searchVisits() - searched, after.pairCacheScans - before.pairCacheScans,
            after.pairsScanned - before.pairsScanned, after.bodiesAdded - before.bodiesAdded};
}

TEST(BuildingCost, OneMoreCreatureCostsTheSameInAFullerScene) {
    std::string error;
    ASSERT_TRUE(RegisterCreatureTemplates(MakeStartOnly, error)) << error;
    const Cost few = CostOfOneMore(2);
    const Cost many = CostOfOneMore(40);
    EXPECT_EQ(many.nodesSearched, few.nodesSearched);
    EXPECT_EQ(many.pairCacheScans, few.pairCacheScans);
    EXPECT_EQ(many.pairsScanned, few.pairsScanned);
    // Its one body enters the world once, with all its zones.
    EXPECT_EQ(few.bodiesAdded, 1u);
    EXPECT_EQ(many.bodiesAdded, 1u);
}

}  // namespace
}  // namespace dinosim
