// Which zones of a creature meet the terrain, seen from what it does: a swimmer driven along
// the seabed where it rises more steeply than the swimmer climbs stays on it, not inside it; a
// walker running up a slope touches it with its core alone and stays on top of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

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

// Names the creature's zones that touched the terrain.
class TerrainTouches : public Component {
  public:
    std::set<std::string> zones;
    void OnCollisionEnter(const Collision& c) override { Note(c); }
    void OnCollisionStay(const Collision& c) override { Note(c); }

  private:
    void Note(const Collision& c) {
        if (c.thisCollider && c.node().name() == "Terrain")
            zones.insert(c.thisCollider->GetNode().name());
    }
};

TEST(ZoneContacts, AWalkerRunningOverSlopesAndBumpsMeetsThemWithItsCoreAloneAndStaysOnTop) {
    const struct {
        const char* name;
        testing::GroundShape shape;
    } grounds[] = {
        {"uphill 25", [](float x, float z) { return testing::Slope(25, x, z, 0); }},
        {"rough", [](float x, float z) { return testing::Rough(0.45f, x, z); }},
    };
    for (const auto& ground : grounds) {
        // A large and a small biped, a quadruped and a sprawler (low legs and belly).
        for (const char* species : {"Carn", "Troo", "Tric", "Dime"}) {
            SCOPED_TRACE(std::string(ground.name) + " " + species);
            testing::GroundWorld w(ground.shape);
            Creature& c = w.Place(species, 0, -60, 0);
            c.SetDirector(&c.GetNode().AddComponent<testing::HandsOffDirector>());
            auto& touches = c.GetNode().AddComponent<TerrainTouches>();
            float lowest = 0;
            for (int i = 0; i < 120; ++i) {
                c.anm.Get()->SetInteger("Move", 2);
                w.Frames(1);
                const Vec3 p = c.GetNode().position();
                lowest = std::min(lowest, p.y - w.GroundAt(p));
            }
            EXPECT_GT(c.GetNode().position().z, -50.0f) << "it ran";
            EXPECT_GT(lowest, -0.5f);
            for (const std::string& zone : touches.zones) EXPECT_EQ(zone, "root");
        }
    }
}

}  // namespace
}  // namespace dinosim
