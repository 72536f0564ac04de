// The leg solvers' joint turns on our rigs (docs/ground.md): on one species of each leg model,
// a knee angle lifts every sole, and the foot angles lay each foot flat on a tilted ground.
#include <gtest/gtest.h>

#include <string>

#include "creature/ground/ground_world.h"
#include "creature/ground/leg_solvers.h"
#include "platform/physics/rigidbody.h"

namespace dinosim {
namespace {

struct Kind {
    const char* species;
    IkType ik;
    bool fourLegs;
    // The bones whose right and forward axes the foot angles lay along the ground (child
    // indices under the foot bone, -1 for the foot bone itself).
    int roll[2], pitch[2];
};
constexpr Kind kKinds[] = {{"Tric", IkType::Quad, true, {-1, -1}, {-1, -1}},
                           {"Dime", IkType::Convex, true, {0, -1}, {0, -1}},
                           {"Troo", IkType::SmBiped, false, {0, 0}, {0, -1}},
                           {"Carn", IkType::LgBiped, false, {0, 1}, {0, -1}}};

struct Legs {
    ground::Limbs limbs;
    ground::Limb* each[4];
    int count;

    Legs(Node& root, bool fourLegs) {
        auto limb = [&root](const char* a, const char* b, const char* c) {
            return ground::Limb{root.FindDeep(a), root.FindDeep(b), root.FindDeep(c)};
        };
        limbs.backRight = limb("Right_Hips", "Right_Leg", "Right_Foot0");
        limbs.backLeft = limb("Left_Hips", "Left_Leg", "Left_Foot0");
        if (fourLegs) {
            limbs.frontRight = limb("Right_Arm0", "Right_Arm1", "Right_Hand");
            limbs.frontLeft = limb("Left_Arm0", "Left_Arm1", "Left_Hand");
        }
        each[0] = &limbs.backRight, each[1] = &limbs.backLeft;
        each[2] = &limbs.frontRight, each[3] = &limbs.frontLeft;
        count = fourLegs ? 4 : 2;
    }
};

Node* Below(Node* foot, const int (&path)[2]) {
    Node* n = foot;
    for (int i : path) {
        if (i >= 0 && n) n = n->GetChild(static_cast<std::size_t>(i));
    }
    return n;
}

void SetAll(Creature& c, float x1, float x2, float x3, const Vec3& normal) {
    for (float* v : {&c.FR1, &c.FL1, &c.BR1, &c.BL1}) *v = x1;
    for (float* v : {&c.FR2, &c.FL2, &c.BR2, &c.BL2}) *v = x2;
    for (float* v : {&c.FR3, &c.FL3, &c.BR3, &c.BL3}) *v = x3;
    for (float* v : {&c.FR_Add, &c.FL_Add, &c.BR_Add, &c.BL_Add}) *v = 0;
    for (Vec3* n : {&c.FR_Norm, &c.FL_Norm, &c.BR_Norm, &c.BL_Norm}) *n = normal;
}

TEST(LegAxes, AKneeAngleLiftsEverySoleAndFootAnglesLayTheFootOnTheGround) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.species);
        testing::GroundWorld w([](float, float) { return 40.0f; });
        w.manager->useIK = false;  // the solver runs only when this test calls it
        Creature& c = w.Place(k.species, 0, 0, 0);
        w.Frames(30);
        Legs legs(c.GetNode(), k.fourLegs);
        const ground::GroundProbe probe{w.manager, c.body.Get(), false, 0, 0, {}};

        // Bending: every sole rises above its animated place.
        float before[4];
        for (int i = 0; i < legs.count; ++i) {
            before[i] = ground::SolePoint(k.ik, i >= 2, *legs.each[i]->lower).y;
        }
        SetAll(c, -15, 0, 0, kUp);
        ground::SolveLegs(c, k.ik, legs.limbs, 0, probe);
        for (int i = 0; i < legs.count; ++i) {
            const float after = ground::SolePoint(k.ik, i >= 2, *legs.each[i]->lower).y;
            EXPECT_GT(after - before[i], 0.01f * c.withersSize) << "leg " << i;
        }

        // Laying the feet: measure the tilt against a ground leaning 8° forward and 6° to
        // the side, then turn the feet by what was measured.
        const Vec3 tilted = Euler(8, 0, 6) * kUp;
        w.Frames(1);
        SetAll(c, 0, 0, 0, tilted);
        ground::SolveLegs(c, k.ik, legs.limbs, 0, probe);
        const float b[4] = {c.b3, c.b4, c.b1, c.b2};
        const float cc[4] = {c.c3, c.c4, c.c1, c.c2};
        const bool biped = !k.fourLegs;
        w.Frames(1);
        SetAll(c, 0, 0, 0, tilted);
        c.BR2 = biped ? c.b1 : b[0], c.BL2 = biped ? c.b2 : b[1], c.FR2 = b[2], c.FL2 = b[3];
        c.BR3 = biped ? c.c1 : cc[0], c.BL3 = biped ? c.c2 : cc[1], c.FR3 = cc[2], c.FL3 = cc[3];
        ground::SolveLegs(c, k.ik, legs.limbs, 0, probe);
        for (int i = 0; i < legs.count; ++i) {
            const Node* rolled = Below(legs.each[i]->lower, k.roll);
            const Node* pitched = Below(legs.each[i]->lower, k.pitch);
            ASSERT_TRUE(rolled && pitched);
            EXPECT_NEAR(Angle(rolled->rotation() * kRight, tilted), 90, 1.5f) << "leg " << i;
            EXPECT_NEAR(Angle(pitched->rotation() * kForward, tilted), 90, 1.5f) << "leg " << i;
        }
    }
}

}  // namespace
}  // namespace dinosim
