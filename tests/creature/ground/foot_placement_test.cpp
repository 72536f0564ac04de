// How well the feet meet the ground: one species of each leg model stands on a 20° slope and on
// rough ground, and the gap between each foot's sole (its lowest point) and the terrain is
// measured with leg IK on and off (the leg length is the hip height). The figures are printed
// for the README; IK never makes the feet worse off than the animation alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "creature/ground/ground_world.h"

namespace dinosim {
namespace {

struct Gaps {
    double mean = 0;   // of |gap|, over feet and frames
    double worst = 0;  // largest |gap|
    float legLength = 0;
};

// The lowest point of the bones under `node` (the node itself left out); a flyer's hand skips
// its wing finger (child 0), which is not what it walks on.
void Lowest(const Node& node, const testing::GroundWorld& w, bool skipFirstChild, float& gap) {
    for (std::size_t i = skipFirstChild ? 1 : 0; i < node.childCount(); ++i) {
        const Node& child = *node.GetChild(i);
        const Vec3 p = child.position();
        gap = std::min(gap, p.y - w.GroundAt(p));
        Lowest(child, w, false, gap);
    }
}

struct LimbNames {
    const char *upper, *middle, *lower;
    bool fore;
};
constexpr LimbNames kLimbs[] = {{"Right_Hips", "Right_Leg", "Right_Foot0", false},
                                {"Left_Hips", "Left_Leg", "Left_Foot0", false},
                                {"Right_Arm0", "Right_Arm1", "Right_Hand", true},
                                {"Left_Arm0", "Left_Arm1", "Left_Hand", true}};

Gaps Measure(const std::string& species, const testing::GroundShape& shape, float heading,
             bool useIK, bool walksOnFour) {
    testing::GroundWorld w(shape);
    w.manager->useIK = useIK;
    Creature& c = w.Place(species, 0, 0, heading);
    const Node& root = c.GetNode();
    const bool flyer = c.canFly;
    w.Frames(150);  // settle on the ground
    Gaps g;
    g.legLength = c.withersSize;  // the hip height
    int samples = 0;
    for (int frame = 0; frame < 50; ++frame) {
        w.Frames(1);
        for (const LimbNames& limb : kLimbs) {
            if (limb.fore && !walksOnFour) continue;
            const Node* foot = root.FindDeep(limb.lower);
            if (!foot) continue;
            float gap = 1e9f;
            Lowest(*foot, w, flyer && limb.fore, gap);
            g.mean += std::abs(gap);
            g.worst = std::max(g.worst, static_cast<double>(std::abs(gap)));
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

TEST(FootPlacement, FeetMeetASlopeAndRoughGroundWithLegIK) {
    struct Ground {
        const char* name;
        testing::GroundShape shape;
    };
    const Ground grounds[] = {
        {"flat", [](float, float) { return 40.0f; }},
        {"uphill 20", [](float x, float z) { return testing::Slope(20, x, z, 0); }},
        {"across 20", [](float x, float z) { return testing::Slope(20, x, z, 90); }},
        {"rough", [](float x, float z) { return testing::Rough(0.3f, x, z); }},
    };
    std::printf("%-8s %-6s %-9s %8s %8s %8s %8s %7s\n", "model", "species", "ground", "off mean",
                "off max", "on mean", "on max", "leg");
    for (const Model& m : kModels) {
        for (const Ground& ground : grounds) {
            const Gaps off = Measure(m.species, ground.shape, 0, false, m.walksOnFour);
            const Gaps on = Measure(m.species, ground.shape, 0, true, m.walksOnFour);
            std::printf("%-8s %-6s %-9s %7.1f%% %7.1f%% %7.1f%% %7.1f%% %6.2fm\n", m.ik, m.species,
                        ground.name, 100 * off.mean / off.legLength,
                        100 * off.worst / off.legLength, 100 * on.mean / on.legLength,
                        100 * on.worst / on.legLength, on.legLength);
            // Leg IK never leaves the feet worse off than the animation alone.
            EXPECT_LE(on.mean, off.mean + 0.01 * on.legLength) << m.species << " " << ground.name;
        }
    }
}

}  // namespace
}  // namespace dinosim
