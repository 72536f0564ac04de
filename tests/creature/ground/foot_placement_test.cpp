// How well the feet meet the ground: one species of each leg model stands on a 20° slope and on
// rough ground, and the gap between each foot's sole and the terrain is measured with leg IK
// on and off. A foot's sole is its lowest point: the lowest of the bones under the foot bone
// (the ball, the toes and their tips; a flyer's hand without its wing finger), each against the
// terrain right under it, so a foot that digs in counts as much as one that hangs. The gaps are
// shares of the leg length, taken as the hip height. The figures are printed for the README.
// A walking creature is measured too: on uneven ground its feet keep the gait they have on flat
// ground (the swinging foot stays up, the planted one down).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "creature/ground/ground_world.h"
#include "creature/ground/leg_solvers.h"
#include "creature/test_creature.h"

namespace dinosim {
namespace {

// The lowest point of the bones under `node` (the node itself left out) against the terrain;
// a flyer's hand skips its wing finger (child 0), which is not what it walks on.
void Lowest(const Node& node, const testing::GroundWorld& w, bool skipFirstChild, float& gap) {
    for (std::size_t i = skipFirstChild ? 1 : 0; i < node.childCount(); ++i) {
        const Node& child = *node.GetChild(i);
        const Vec3 p = child.position();
        gap = std::min(gap, p.y - w.GroundAt(p));
        Lowest(child, w, false, gap);
    }
}

constexpr const char* kHind[] = {"Right_Foot0", "Left_Foot0"};
constexpr const char* kFore[] = {"Right_Hand", "Left_Hand"};

// The signed sole gap of each foot a creature walks on, this frame.
std::vector<float> SoleGaps(const Creature& c, const testing::GroundWorld& w, bool walksOnFour) {
    std::vector<float> gaps;
    for (int fore = 0; fore < (walksOnFour ? 2 : 1); ++fore) {
        for (const char* name : fore ? kFore : kHind) {
            const Node* foot = c.GetNode().FindDeep(name);
            if (!foot) continue;
            float gap = 1e9f;
            Lowest(*foot, w, c.canFly && fore, gap);
            gaps.push_back(gap);
        }
    }
    return gaps;
}

struct Gaps {
    double mean = 0;     // of |gap|, over feet and frames
    double worst = 0;    // largest |gap|
    double deepest = 0;  // the most a sole went into the ground (≤ 0)
    float legLength = 0;
};

// Stands the creature (or walks it, `walk`) for 3 s, then measures over the next second, or
// three for a walk.
Gaps Measure(const char* species, const testing::GroundShape& shape, bool useIK, bool byRay,
             bool walksOnFour, bool walk = false) {
    testing::GroundWorld w(shape);
    w.manager->useIK = useIK;
    w.manager->useRaycast = byRay;
    Creature& c = w.Place(species, 0, 0, 0);
    if (walk) c.SetDirector(&c.GetNode().AddComponent<testing::HandsOffDirector>());
    w.Frames(150);
    if (walk) c.anm->SetInteger("Move", 1);
    Gaps g;
    g.legLength = c.withersSize;
    int samples = 0;
    for (int frame = 0; frame < (walk ? 150 : 50); ++frame) {
        w.Frames(1);
        for (float gap : SoleGaps(c, w, walksOnFour)) {
            g.mean += std::abs(gap);
            g.worst = std::max(g.worst, static_cast<double>(std::abs(gap)));
            g.deepest = std::min(g.deepest, static_cast<double>(gap));
            ++samples;
        }
    }
    g.mean /= std::max(samples, 1);
    return g;
}

struct Model {
    const char* ik;
    const char* species;
    bool walksOnFour;
};
constexpr Model kModels[] = {{"Quad", "Tric", true},
                             {"Convex", "Dime", true},
                             {"Flying", "Quet", true},
                             {"SmBiped", "Troo", false},
                             {"LgBiped", "Carn", false}};

struct Ground {
    const char* name;
    testing::GroundShape shape;
};
const Ground kFlat{"flat", [](float, float) { return 40.0f; }};
const Ground kGrounds[] = {
    kFlat,
    {"uphill 20", [](float x, float z) { return testing::Slope(20, x, z, 0); }},
    {"across 20", [](float x, float z) { return testing::Slope(20, x, z, 90); }},
    {"rough", [](float x, float z) { return testing::Rough(0.3f, x, z); }},
};

double Share(double metres, float legLength) {
    return 100 * metres / legLength;
}

TEST(FootPlacement, FeetMeetASlopeAndRoughGroundWithLegIK) {
    std::printf("%-8s %-6s %-9s %8s %8s %8s %8s %9s %7s\n", "model", "species", "ground",
                "off mean", "off max", "on mean", "on max", "rays mean", "leg");
    for (const Model& m : kModels) {
        for (const Ground& ground : kGrounds) {
            SCOPED_TRACE(std::string(m.species) + " " + ground.name);
            const Gaps off = Measure(m.species, ground.shape, false, false, m.walksOnFour);
            const Gaps on = Measure(m.species, ground.shape, true, false, m.walksOnFour);
            const Gaps rays = Measure(m.species, ground.shape, true, true, m.walksOnFour);
            const float leg = on.legLength;
            std::printf("%-8s %-6s %-9s %7.1f%% %7.1f%% %7.1f%% %7.1f%% %8.1f%% %6.2fm\n", m.ik,
                        m.species, ground.name, Share(off.mean, leg), Share(off.worst, leg),
                        Share(on.mean, leg), Share(on.worst, leg), Share(rays.mean, leg), leg);
            // The goal: a mean gap of at most 3 % of the leg, whichever way the ground is found.
            EXPECT_LE(Share(on.mean, leg), 3.0);
            EXPECT_LE(Share(rays.mean, leg), 3.0);
            // Leg IK never leaves the feet worse off than the animation alone.
            EXPECT_LE(on.mean, off.mean + 0.01 * leg);
        }
    }
}

TEST(FootPlacement, AWalkOnUnevenGroundKeepsTheGaitItHasOnTheFlat) {
    // A four-legged walker, a sprawler and a large biped: the mean gap of a walk across the
    // slope or over rough ground, with leg IK, is that of the same walk on flat ground (the
    // feet that swing are up by as much), and no sole sinks into the ground.
    for (const Model& m : {kModels[0], kModels[1], kModels[4]}) {
        const Gaps flat = Measure(m.species, kFlat.shape, true, false, m.walksOnFour, true);
        const float leg = flat.legLength;
        for (const Ground& ground : {kGrounds[2], kGrounds[3]}) {
            SCOPED_TRACE(std::string(m.species) + " " + ground.name);
            const Gaps off = Measure(m.species, ground.shape, false, false, m.walksOnFour, true);
            const Gaps on = Measure(m.species, ground.shape, true, false, m.walksOnFour, true);
            std::printf("walk %-6s %-9s flat %.1f%%, off %.1f%% -> on %.1f%% (deepest %.1f%%)\n",
                        m.species, ground.name, Share(flat.mean, leg), Share(off.mean, leg),
                        Share(on.mean, leg), Share(on.deepest, leg));
            EXPECT_NEAR(Share(on.mean, leg), Share(flat.mean, leg), 1.0);
            EXPECT_GE(Share(on.deepest, leg), -1.0);
        }
    }
}

TEST(FootPlacement, TheBodyComesDownForTheDownhillFeetAndBackWithoutLegIK) {
    // Across the slope the four-legged walker's downhill legs are too short for their ground:
    // the model comes down (a little, never more than a tenth of the hip height), the rigid
    // body stays on the ground under the root; without leg IK the model is back in place.
    testing::GroundWorld w(kGrounds[2].shape);
    Creature& c = w.Place("Tric", 0, 0, 0);
    w.Frames(150);
    const Node& model = *c.GetNode().GetChild(0);
    EXPECT_GT(c.bodyDrop, 0.02f * c.withersSize);
    EXPECT_LE(c.bodyDrop, ground::kMostBodyDrop * c.withersSize + 1e-5f);
    EXPECT_NEAR(model.localPosition().y, -c.bodyDropApplied, 1e-4f);
    EXPECT_NEAR(c.GetNode().position().y, w.GroundAt(c.GetNode().position()), 0.05f);

    w.manager->useIK = false;
    w.Frames(1);
    EXPECT_EQ(c.bodyDrop, 0);
    EXPECT_NEAR(model.localPosition().y, 0, 1e-5f);
}

double MeanGap(const Creature& c, const testing::GroundWorld& w) {
    const std::vector<float> gaps = SoleGaps(c, w, true);
    double sum = 0;
    for (float gap : gaps) sum += std::abs(gap);
    return gaps.empty() ? 1e9 : sum / double(gaps.size());
}

TEST(FootPlacement, ACreatureOutOfViewStandsOnTheGroundTheFrameItIsSeenAgain) {
    // Unseen, a creature's legs are not solved (far and unseen in a game that is not real
    // time, it freezes, its animator culled); seen again, its feet meet the slope on the first
    // frame it counts as seen. Far off and seen, it is posed one frame in four, and its feet
    // stay on the ground on the frames between; the player's own is posed every frame.
    struct Case {
        const char* name;
        bool realtime;
        float away;  // how far the camera goes while it looks away, in withers heights
    };
    for (const Case& k : {Case{"turned away", true, 0}, Case{"far and frozen", false, 40}}) {
        SCOPED_TRACE(k.name);
        testing::GroundWorld w(kGrounds[2].shape);
        w.manager->realtimeGame = k.realtime;
        w.manager->useManager = false;  // the camera stays where the test puts it
        Creature& c = w.Place("Tric", 0, 0, 0);
        const Vec3 eye = w.camera->position();
        w.Frames(150);
        const float leg = c.withersSize;
        ASSERT_TRUE(c.isVisible);
        EXPECT_LE(Share(MeanGap(c, w), leg), 3.0);

        w.camera->SetPosition(eye + Vec3(0, 0, -k.away * leg));
        w.camera->LookAt(w.camera->position() + Vec3(0, 0, -10));  // away from it
        w.Frames(60);
        EXPECT_FALSE(c.isVisible);
        EXPECT_EQ(c.frozen, !k.realtime);
        if (k.realtime) {
            EXPECT_GT(Share(MeanGap(c, w), leg), 5.0);  // as animated, unbent
        }

        w.camera->SetPosition(eye);
        w.camera->LookAt(c.GetNode().position() + Vec3(0, 1, 0));
        int frames = 0;
        while (!c.isVisible && frames < 20) {
            w.Frames(1);
            ++frames;
        }
        ASSERT_TRUE(c.isVisible);
        EXPECT_LE(Share(MeanGap(c, w), leg), 3.0) << "after " << frames << " frames";
    }
    {
        SCOPED_TRACE("far");
        testing::GroundWorld w(kGrounds[2].shape);
        w.manager->useManager = false;
        Creature& c = w.Place("Tric", 0, 0, 0);
        w.Frames(1);
        const float leg = c.withersSize;
        const Vec3 at = c.GetNode().position();
        w.camera->SetPosition(at + Vec3(60 * leg, 10 * leg, 0));
        w.camera->LookAt(at);
        w.Frames(150);
        ASSERT_TRUE(c.isVisible);
        EXPECT_EQ(c.anm->poseInterval(), 4);
        const std::uint64_t poses = c.anm->poseCount();
        for (int frame = 0; frame < 8; ++frame) {
            SCOPED_TRACE(frame);
            w.Frames(1);
            EXPECT_LE(Share(MeanGap(c, w), leg), 3.0);
        }
        EXPECT_EQ(c.anm->poseCount(), poses + 2);

        // The player's own creature is what the player watches: posed every frame, however far.
        w.manager->currentPlayerCreature = &c;
        w.Frames(1);
        EXPECT_EQ(c.anm->poseInterval(), 1);
        w.manager->currentPlayerCreature = {};

        // How far it is is how far it looks: the same 61 withers heights through a zoomed-in
        // camera look like 33 (a 35° view) or 19 (20°).
        struct Zoom {
            float fieldOfView;
            int interval;
        };
        for (const Zoom z : {Zoom{35, 2}, Zoom{20, 1}, Zoom{60, 4}}) {
            SCOPED_TRACE(z.fieldOfView);
            w.camera->GetComponent<Camera>()->fieldOfView = z.fieldOfView;
            w.Frames(1);
            EXPECT_EQ(c.anm->poseInterval(), z.interval);
        }
    }
}

}  // namespace
}  // namespace dinosim
