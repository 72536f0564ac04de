// Which zones of a creature meet the terrain, seen from what it does: a swimmer driven along
// the seabed where it rises more steeply than the swimmer climbs stays on it, not inside it.
#include <gtest/gtest.h>

#include <algorithm>

#include "creature/ground/ground_world.h"
#include "creature/test_creature.h"
#include "platform/animation/animator.h"

namespace dinosim {
namespace {

TEST(ZoneContacts, ASwimmerMeetsARisingSeabedInsteadOfSlidingIntoIt) {
    // The seabed rises by 15 degrees toward +z, the water's surface lies far above it, and the
    // swimmer sprints ahead, climbing by 9 degrees.
    testing::GroundWorld w([](float x, float z) { return testing::Slope(15, x, z, 0); });
    w.manager->waterAlt = 1000;
    Creature& c = w.Place("Anom", 0, -40, 0);
    c.SetDirector(&c.GetNode().AddComponent<testing::HandsOffDirector>());
    float lowest = 0;
    for (int i = 0; i < 300; ++i) {
        Animator& a = *c.anm.Get();
        a.SetInteger("Move", 2);
        a.SetFloat("Pitch", -0.1f);
        w.Frames(1);
        const Vec3 p = c.GetNode().position();
        lowest = std::min(lowest, p.y - w.GroundAt(p));
    }
    EXPECT_GT(lowest, -1.0f);
}

}  // namespace
}  // namespace dinosim
