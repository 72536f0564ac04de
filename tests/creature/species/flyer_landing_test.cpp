// A flyer set down standing a little above the ground (as the spawner does: the terrain plus a
// metre, at any scale) settles onto it instead of taking to the air where it was put; one put
// high up still holds itself up, as flight does.
#include <gtest/gtest.h>

#include "creature/ground/ground_world.h"
#include "creature/manager.h"
#include "platform/animation/animator.h"
#include "platform/core/node.h"

namespace dinosim {
namespace {

TEST(FlyerLanding, SetDownALittleHighAFlyerStandsOnTheGroundHighUpItHovers) {
    struct Case {
        const char* species;
        float scale;
        float above;  // metres between the root and the ground when set down
        bool settles;
    };
    const Case cases[] = {
        {"Ptera", 1, 1.6f, true},
        {"Quet", 1, 1.6f, true},
        {"Dimo", 0.5f, 1, true},  // the overlay's spawn: half size, a metre up
        {"Quet", 1, 25, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.species) + " set down " + std::to_string(k.above) + " m up");
        testing::GroundWorld w([](float x, float z) { return testing::Rough(0.3f, x, z); });
        w.manager->collectionList = {k.species};
        w.Frames(1);  // the manager starts
        Vec3 at(3, 0, -2);
        at.y = w.GroundAt(at) + k.above;
        Creature* spawned =
            w.manager->SpawnCreature(k.species, at, Euler(0, 20, 0), false, false, false, false, 1);
        ASSERT_NE(spawned, nullptr);
        Creature& c = *spawned;
        c.SetScale(k.scale);
        w.camera->SetPosition(at + Vec3(20, 10, -20));
        w.camera->LookAt(at);
        w.Frames(150);

        const Vec3 p = c.GetNode().position();
        const float height = p.y - w.GroundAt(p);
        if (k.settles) {
            EXPECT_TRUE(c.isOnGround);
            EXPECT_FALSE(c.isOnLevitation);
            EXPECT_TRUE(c.anm.Get()->GetBool(Creature::kOnGround));
            EXPECT_LT(std::abs(height), 0.25f);
        } else {
            EXPECT_FALSE(c.isOnGround);
            EXPECT_GT(height, 20);
        }
    }
}

}  // namespace
}  // namespace dinosim
