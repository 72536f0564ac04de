// Ground adaptation on a bare creature with four three-bone legs: the "no ground" marker, a
// foot without ground, a degenerate ground normal, the tilt limits of walkers and flyers, the
// constrained creature and the water flags; and on the game's own species, the two ways of
// finding the ground agree.
#include <gtest/gtest.h>

#include <cmath>

#include "creature/ground/ground_world.h"
#include "creature/ground/leg_solvers.h"
#include "creature/test_creature.h"
#include "platform/physics/box_collider.h"

namespace dinosim {
namespace {

using testing::BareCreature;

// Four legs hanging 1 m from the body, feet `spread` to the sides and ahead/behind.
struct Legged {
    Node* bones[12] = {};  // RLeg1..3, LLeg1..3, RArm1..3, LArm1..3

    explicit Legged(Creature& c, float spread = 0.5f, float reach = 0.8f) {
        Node& rootBone = *c.GetNode().GetChild(0)->GetChild(0);
        const float x[] = {spread, -spread, spread, -spread};
        const float z[] = {-reach, -reach, reach, reach};
        for (int leg = 0; leg < 4; ++leg) {
            Node& upper = rootBone.CreateChild("upper");
            upper.SetLocalPosition({x[leg], 0, z[leg]});
            Node& middle = upper.CreateChild("middle");
            middle.SetLocalPosition({0, -0.5f, 0.05f});
            Node& lower = middle.CreateChild("lower");
            lower.SetLocalPosition({0, -0.45f, -0.05f});
            lower.CreateChild("ball").CreateChild("toe").SetLocalPosition({0, -0.05f, 0.1f});
            bones[leg * 3] = &upper;
            bones[leg * 3 + 1] = &middle;
            bones[leg * 3 + 2] = &lower;
        }
    }

    void Ground(Creature& c, IkType kind) const {
        const auto* b = bones;
        c.GetGroundPos(kind, b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10],
                       b[11]);
    }
};

struct BoxGround : testing::CreatureWorld {
    explicit BoxGround(float top = 0, Vec3 size = {40, 1, 40}, Vec3 centre = {0, 0, 0},
                       Quat tilt = Quat(1, 0, 0, 0)) {
        manager->useRaycast = true;
        manager->waterAlt = -1000;
        Node& ground = engine.activeScene().CreateNode("Ground");
        ground.SetPosition(centre + Vec3(0, top - size.y / 2, 0));
        ground.SetRotation(tilt);
        ground.AddComponent<BoxCollider>().SetSize(size);
    }

    BareCreature& Standing(const Vec3& at) {
        BareCreature& c = Spawn(at);
        Steps(1);  // Start: the manager, withersSize (1 m) and the water surface
        c.isOnGround = true;
        return c;
    }
};

TEST(GroundAdaptation, NoGroundUnderAnyFootIsTheMarkerAndNotGround) {
    // High above nothing, and below height 0 above nothing: minus the height would lie above
    // the second creature, which must still not count as grounded.
    for (float y : {30.0f, -20.0f}) {
        SCOPED_TRACE(y);
        BoxGround w(-500);
        BareCreature& c = w.Standing({0, y, 0});
        Legged legs(c);
        legs.Ground(c, IkType::Quad);
        EXPECT_LT(c.posY, y - c.size);
        if (y > 0) {
            EXPECT_FLOAT_EQ(c.posY, -y);
        }
        EXPECT_FALSE(c.isOnGround);
    }
}

TEST(GroundAdaptation, AFootOverAHoleNeitherDropsTheBodyNorFlipsItsGroundFlag) {
    // The ground ends just behind the front feet... of the right side only: the back-left foot
    // hangs over nothing.
    BoxGround w(0, {10, 1, 10}, {4.7f, 0, 4.3f});
    BareCreature& c = w.Standing({0, 0.02f, 0});
    Legged legs(c);
    for (int frame = 0; frame < 5; ++frame) {
        c.isOnGround = true;
        legs.Ground(c, IkType::Convex);
        EXPECT_NEAR(c.posY, 0, 0.02f);
        EXPECT_TRUE(c.isOnGround);
    }
}

TEST(GroundAdaptation, FeetAtOnePointGiveAZeroNormal) {
    BoxGround w;
    BareCreature& c = w.Standing({0, 0.02f, 0});
    Legged legs(c, 0, 0);
    legs.Ground(c, IkType::Quad);
    EXPECT_EQ(c.normal, Vec3(0));
}

TEST(GroundAdaptation, WalkersTiltAtMost45ForwardAnd10SidewaysFlyersFollowTheGround) {
    struct Case {
        Quat slope;  // the ground's turn
        bool canFly;
        float pitch, roll;  // expected tilt, signed degrees
    };
    const Case cases[] = {
        {Euler(-60, 0, 0), false, -45, 0}, {Euler(-60, 0, 0), true, -60, 0},
        {Euler(60, 0, 0), false, 45, 0},   {Euler(0, 0, 60), false, 0, 10},
        {Euler(0, 0, 60), true, 0, 60},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.canFly) + " " + std::to_string(k.pitch) + " " +
                     std::to_string(k.roll));
        BoxGround w(0, {40, 1, 40}, {0, 0, 0}, k.slope);
        BareCreature& c = w.Standing({0, 0.01f, 0});
        c.canFly = k.canFly;
        c.GetGroundPos(IkType::None);
        ASSERT_TRUE(c.isOnGround);
        const Vec3 e = EulerAngles(c.normAng);
        EXPECT_NEAR(DeltaAngle(0, e.x), k.pitch, 0.5f);
        EXPECT_NEAR(DeltaAngle(0, e.z), k.roll, 0.5f);
    }
}

TEST(GroundAdaptation, AConstrainedCreatureLosesItsCrouchAndIsHeldInPlace) {
    BoxGround w;
    BareCreature& c = w.Standing({0, 0.02f, 0});
    c.isConstrained = true;
    c.crouch = 0.4f;
    c.GetGroundPos(IkType::None);
    EXPECT_EQ(c.crouch, 0);
    EXPECT_EQ(c.body->constraints(), RigidbodyConstraints::FreezeRotation |
                                         RigidbodyConstraints::FreezePositionX |
                                         RigidbodyConstraints::FreezePositionZ);
    c.isConstrained = false;
    c.GetGroundPos(IkType::None);
    EXPECT_EQ(c.body->constraints(), RigidbodyConstraints::FreezeRotationZ);
}

TEST(GroundAdaptation, TheWaterFlagsFollowTheCreaturesOwnWaterSurface) {
    // The manager's altitude is far below; the water the creature is in says otherwise.
    BoxGround w(-5);
    BareCreature& c = w.Standing({0, 0, 0});
    c.crouch = 0.25f;
    struct Case {
        float surface;
        bool onWater, inWater;
    };
    for (const Case& k : {Case{-1, false, false}, Case{0.5f, true, false}, Case{3, false, true}}) {
        c.waterSurfaceY = k.surface;
        c.GetGroundPos(IkType::None);
        EXPECT_FLOAT_EQ(c.waterY, k.surface - 0.25f);
        EXPECT_EQ(c.isOnWater, k.onWater) << k.surface;
        EXPECT_EQ(c.isInWater, k.inWater) << k.surface;
    }
}

TEST(LegAngles, KneeTargetsBendByTheErrorUpToTheLimitAndNeverStretch) {
    struct Case {
        float alt, limit, target;
    };
    for (const Case& k : {Case{80, 50, -50}, Case{-10, 50, 0}, Case{30, 50, -30},
                          Case{120, 100, -100}, Case{0, 55, 0}}) {
        EXPECT_FLOAT_EQ(ground::KneeTarget(k.alt, k.limit), k.target) << k.alt;
    }
}

TEST(LegAngles, PlantedLegsEaseTowardTheMeasurementsOthersDecayToZero) {
    BoxGround w;
    BareCreature& c = w.Standing({0, 0.02f, 0});
    c.alt3 = 80, c.b3 = 10, c.c3 = -6, c.BR_Add = 4;
    ground::UpdateLegAngles(c, IkType::Quad);
    EXPECT_FLOAT_EQ(c.BR1, -5);  // a tenth of the way to −50
    EXPECT_FLOAT_EQ(c.BR2, 1);
    EXPECT_FLOAT_EQ(c.BR3, -0.6f);
    EXPECT_FLOAT_EQ(c.BR_Add, 4);  // kept while planted

    c.isDead = true;
    ground::UpdateLegAngles(c, IkType::Quad);
    EXPECT_FLOAT_EQ(c.BR1, -4.5f);
    EXPECT_FLOAT_EQ(c.BR_Add, 3.6f);

    // A biped's angles come from sets 1 and 2 and its decay leaves the fore legs alone.
    c.isDead = false;
    c.alt1 = 30, c.FR1 = 7;
    ground::UpdateLegAngles(c, IkType::SmBiped);
    EXPECT_FLOAT_EQ(c.BR1, -4.5f + (-30 + 4.5f) * 0.25f);
    c.isOnGround = false;
    ground::UpdateLegAngles(c, IkType::SmBiped);
    EXPECT_FLOAT_EQ(c.FR1, 7);
}

// --- on the game's own species ------------------------------------------------------------------

struct SpeciesCase {
    const char* species;
    IkType kind;
};
constexpr SpeciesCase kOneOfEachKind[] = {{"Tric", IkType::Quad},
                                          {"Dime", IkType::Convex},
                                          {"Quet", IkType::Flying},
                                          {"Troo", IkType::SmBiped},
                                          {"Carn", IkType::LgBiped}};

TEST(GroundSampling, RaysAndTheHeightFieldGiveTheSameBodyHeight) {
    // A 20° slope and long, gentle swells: the height field's collider is flat within each
    // cell where the sampled height is bilinear, so sharp bumps would part them by more.
    const testing::GroundShape shapes[] = {
        [](float x, float z) { return testing::Slope(20, x, z, 30); },
        [](float x, float z) { return 40 + 1.5f * std::sin(0.1f * x) * std::cos(0.08f * z); },
    };
    for (const auto& shape : shapes) {
        for (const SpeciesCase& k : kOneOfEachKind) {
            SCOPED_TRACE(k.species);
            testing::GroundWorld w(shape);
            w.manager->useIK = false;  // the legs keep their animated pose between the two
            Creature& c = w.Place(k.species, 3, -2, 20);
            w.Frames(40);
            ASSERT_TRUE(c.isOnGround);
            const float byTerrain = c.posY;
            const Vec3 terrainNormal = c.normal;
            w.manager->useRaycast = true;
            c.LateUpdate();
            EXPECT_NEAR(c.posY, byTerrain, 0.01f);
            EXPECT_NEAR(glm::dot(c.normal, terrainNormal),
                        glm::length(c.normal) * glm::length(terrainNormal), 1e-3f);
        }
    }
}

}  // namespace
}  // namespace dinosim
