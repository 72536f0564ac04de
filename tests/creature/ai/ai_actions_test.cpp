// The AI's actions: the close-range nudges that move an attacker's body straight at its prey.
#include <gtest/gtest.h>

#include <memory>

#include "creature/ai/ai_world.h"
#include "platform/terrain/terrain.h"
#include "platform/terrain/terrain_data.h"

namespace dinosim {
namespace {

using testing::AIWorld;
using testing::BareCreature;
using testing::Kind;

// A flyer whose jaw sits four units above its root strikes at a small prey on flat ground: the
// nudge brings its jaw one unit above the prey's centre, which would put its root two units
// under the ground. Its root stops on the ground instead, whichever attack moves it.
TEST(AttackNudge, KeepsTheAttackersRootOnTheGround) {
    for (const bool battle : {false, true}) {
        SCOPED_TRACE(battle ? "Battle strike" : "Hunt pursuit");
        AIWorld w;
        BareCreature& flyer = w.Add({0, 3, 0}, {"Ptera", false});
        BareCreature& prey = w.Add({0, 0, 1.1f}, {"Comp", false});
        Node& ground = w.engine.activeScene().CreateNode("Terrain");
        ground.SetPosition({-50, 0, -50});
        auto& terrain = ground.AddComponent<Terrain>();
        terrain.SetTerrainData(std::make_shared<TerrainData>(33, Vec3(100, 20, 100)));
        w.manager->t = &terrain;
        w.Begin();

        Node& head = flyer.GetNode().GetChild(0)->CreateChild("Head");
        head.SetLocalPosition({0, 4, 3});
        head.CreateChild("Jaw").CreateChild("Tip");
        flyer.Head = &head;
        flyer.canFly = true;
        flyer.objTGT = prey.GetNode().Self();
        for (int i = 0; i < 300; ++i) {
            flyer.posTGT = testing::CentreOf(prey);
            flyer.distTGT = glm::distance(flyer.GetNode().position(), flyer.posTGT);
            if (battle) {
                flyer.AnmBattle(10, 1, 2, 0, 0, &prey);
            } else {
                flyer.AnmHunt(10, &prey);
            }
            w.Steps(1);
        }
        const Vec3 p = flyer.GetNode().position();
        EXPECT_NEAR(p.y, 0, 0.05f);
        EXPECT_NEAR(p.z, -1.9f, 0.05f);  // its jaw still closed on the prey
    }
}

}  // namespace
}  // namespace dinosim
