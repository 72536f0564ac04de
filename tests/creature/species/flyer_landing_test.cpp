// A flyer set down standing a little above the ground (as the spawner does: the terrain plus a
// metre, at any scale) settles onto it instead of taking to the air where it was put; one put
// high up still holds itself up, as flight does. A flyer diving onto the ground lands, nose
// down as its dive holds it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "creature/ground/ground_world.h"
#include "creature/manager.h"
#include "platform/animation/animator.h"
#include "platform/core/node.h"
#include "platform/input/input_module.h"
#include "platform/input/input_system.h"
#include "platform/physics/box_collider.h"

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

// The player's Ptera climbs for a while, then dives with the stick forward until it is back on
// the ground and no longer airborne; on flat ground and on slopes, diving down or up them. Nose
// down, its beak and neck hold its root more than its size above the ground: it must land
// however the ground holds its body, with its core box on the ground or kept off it (the round
// zones alone carrying it).
TEST(FlyerLanding, ADivingFlyerLandsOnFlatGroundAndOnSlopes) {
    struct Case {
        const char* ground;
        testing::GroundShape shape;
        float heading;  // the way it flies
        float climb;    // seconds of climbing before the dive
    };
    const Case cases[] = {
        {"flat, a short climb", [](float, float) { return 40.0f; }, 0, 3},
        {"flat, a long climb", [](float, float) { return 40.0f; }, 30, 5},
        {"20 deg slope, diving down it",
         [](float x, float z) { return testing::Slope(20, x, z, 180); }, 0, 3},
        {"20 deg slope, diving up it", [](float x, float z) { return testing::Slope(20, x, z, 0); },
         0, 3},
    };
    for (const Case& k : cases) {
        for (const bool coreOnGround : {true, false}) {
            SCOPED_TRACE(std::string(k.ground) +
                         (coreOnGround ? "" : ", core kept off the ground"));
            InputSystem::Instance().Reset();
            testing::GroundWorld w(k.shape);
            w.engine.AddModule(std::make_unique<InputModule>());
            Creature& c = w.Place("Ptera", 0, -40, k.heading);
            w.manager->currentPlayerCreature = Ref<Creature>(&c);
            std::vector<BoxCollider*> cores;
            c.GetNode().GetComponentsInChildren(cores, true);
            for (BoxCollider* core : cores) core->SetTouchesTerrain(coreOnGround);
            w.Frames(50);
            ASSERT_TRUE(c.isOnGround);
            auto& input = InputSystem::Instance();
            input.SetAxis(InputAxis::Vertical, 1);
            input.InjectKey(KeyCode::Space, true);
            w.Frames(static_cast<int>(k.climb * 50));
            input.InjectKey(KeyCode::Space, false);
            const Vec3 top = c.GetNode().position();
            EXPECT_GT(top.y - w.GroundAt(top), 4) << "took off and climbed";
            input.InjectKey(KeyCode::LeftControl, true);
            int steps = 0;
            bool landed = false;
            for (; steps < 50 * 12 && !landed; ++steps) {
                w.Frames(1);
                landed = c.isOnGround && !c.isOnLevitation;
            }
            input.InjectKey(KeyCode::LeftControl, false);
            input.SetAxis(InputAxis::Vertical, 0);
            EXPECT_TRUE(landed) << "back on the ground";
            // It stays there, standing on the ground rather than held up by its zones.
            w.Frames(100);
            const Vec3 p = c.GetNode().position();
            EXPECT_TRUE(c.isOnGround);
            EXPECT_FALSE(c.isOnLevitation);
            EXPECT_LT(std::abs(p.y - w.GroundAt(p)), 0.5f);
            InputSystem::Instance().Reset();
        }
    }
}

}  // namespace
}  // namespace dinosim
