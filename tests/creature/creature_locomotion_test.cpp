// Locomotion: Move's divisors, turning and attack boost; the goal-height pull; slope sliding;
// the walking speed-up.
#include <gtest/gtest.h>

#include <memory>

#include "creature/test_creature.h"
#include "platform/math/math.h"
#include "platform/terrain/terrain.h"
#include "platform/terrain/terrain_data.h"

namespace dinosim {
namespace {

using testing::CreatureWorld;

constexpr float kStep = 0.02f;

// Velocity after one step of an acceleration `a` on a body with linear drag `drag`.
float AfterStep(float a, float drag) {
    return a * kStep / (1 + drag * kStep);
}

TEST(Move, DivisorDependsOnWhereTheCreatureIs) {
    struct Case {
        const char* name;
        bool canSwim, onGround, inWater, canFly, onJump;
        float drag, divisor;
    };
    const Case cases[] = {
        {"walker on the ground", false, true, false, false, false, 4, 1},
        {"walker falling", false, false, false, false, false, 4, 8},
        {"walker in the water", false, false, true, false, false, 4, 8},
        {"flyer in the air", false, false, false, true, false, 1, 4},
        {"jumper in a jump", false, false, false, false, true, 1, 4},
        {"swimmer anywhere", true, false, false, false, false, 1, 4},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CreatureWorld w;
        auto& c = w.Spawn({0, 5, 0});
        w.Steps(1);
        c.body->SetVelocity(Vec3(0));
        c.body->SetDrag(k.drag);
        c.canSwim = k.canSwim;
        c.isOnGround = k.onGround;
        c.isInWater = k.inWater;
        c.canFly = k.canFly;
        c.onJump = k.onJump;
        c.Move(kForward, 50);
        w.Steps(1);
        EXPECT_NEAR(c.body->velocity().z, AfterStep(50 / k.divisor, k.drag), 1e-4);
    }
}

TEST(Move, ZeroDirectionOnlyTurnsAndAnAttackTurnsTwiceAsFastWithMorePush) {
    CreatureWorld w;
    auto& c = w.Spawn({0, 5, 0});
    w.Steps(1);
    c.ang_T = 0.1f;
    c.normAng = Euler(0, 90, 0);
    c.Move(Vec3(0), 0);
    const Quat once = Nlerp(Quat(1, 0, 0, 0), c.normAng, 0.1f);
    EXPECT_NEAR(Angle(c.GetNode().rotation(), once), 0, 0.01);
    EXPECT_EQ(c.body->velocity(), Vec3(0));

    c.GetNode().SetRotation(Quat(1, 0, 0, 0));
    c.canAttack = true;
    c.anm->SetBool("Attack", true);
    c.isOnGround = true;
    c.body->SetDrag(4);
    c.Move(kForward, 50);
    EXPECT_NEAR(Angle(c.GetNode().rotation(), Nlerp(Quat(1, 0, 0, 0), c.normAng, 0.2f)), 0, 0.01);
    w.Steps(1);
    const Vec3 v = c.body->velocity();
    EXPECT_NEAR(glm::length(v), AfterStep(75, 4), 1e-3);
}

// The support aims the vertical velocity at closing the gap to the goal height (at most `size`
// of it) in a tenth of a second, whatever velocity the body had: a gap that stays open does not
// wind it up. A body pushed up on purpose keeps its rise and is pulled back by the gap, as ever.
TEST(ApplyYPos, AimsAtClosingTheGapAndKeepsATakeOffsRise) {
    const struct {
        float goalAbove, size, startVelocity;
        bool pushedUp;
        float expected;
    } cases[] = {
        {10, 1, 0, false, 10},        // the gap, clamped to size, closed in 0.1 s
        {-10, 1, 0, false, -10},      //
        {0.25f, 1, 0, false, 2.5f},   //
        {10, 2.5f, 0, false, 25},     //
        {0.25f, 1, 30, false, 2.5f},  // no wind-up: what it had does not count
        {0.25f, 1, -8, false, 2.5f},  // a fall stops at the ground
        {-0.25f, 1, 6, true, 5.75f},  // a jump above its goal is pulled back by the gap
        {0.25f, 1, 6, true, 6},       // and below it is never slowed
        {0.25f, 1, -8, true, 2.5f},   // a dive at the ground is lifted to the aim
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.goalAbove << " " << k.startVelocity);
        CreatureWorld w;
        auto& c = w.Spawn({0, 5, 0});
        w.Steps(1);
        c.size = k.size;
        c.body->SetDrag(0);
        c.body->SetVelocity({0, k.startVelocity, 0});
        c.posY = 5 + k.goalAbove;
        c.isOnLevitation = k.pushedUp;
        c.ApplyYPos();
        c.SettleSupport();
        w.Steps(1);
        EXPECT_NEAR(c.body->velocity().y, k.expected, 1e-3);
    }
}

// The hold on the goal height is settled after the species' state code of the step: a landing
// that stops the fall keeps its stop, and a take-off push comes on top of the support's aim.
TEST(ApplyYPos, SettlesAfterTheStateCodeOfTheStep) {
    CreatureWorld w;
    auto& c = w.Spawn({0, 5, 0});
    w.Steps(1);
    c.body->SetDrag(4);
    c.isOnGround = true;
    c.posY = 5;  // at its goal height
    c.body->SetVelocity({0, -6, 0});
    c.ApplyYPos();
    c.body->SetVelocity({0, 0, 0});  // the landing
    c.SettleSupport();
    w.Steps(1);
    EXPECT_NEAR(c.body->velocity().y, 0, 0.05f);

    c.body->SetVelocity(Vec3(0));
    c.ApplyYPos();
    c.Move(kUp, 8, true);  // the take-off: a velocity change of 8 on the ground's drag
    c.SettleSupport();
    w.Steps(1);
    EXPECT_NEAR(c.body->velocity().y, AfterStep(8 / kStep, 4), 0.2f);
}

// A body moving over sloping ground keeps up with the ground rising or falling under it.
TEST(ApplyYPos, FollowsTheGroundUnderTheMovingBody) {
    for (const bool heightField : {false, true}) {
        for (const float vx : {10.0f, -10.0f}) {
            SCOPED_TRACE(::testing::Message() << (heightField ? "height field " : "normal ") << vx);
            CreatureWorld w;
            // Ground rising toward +x by half a unit per unit.
            Node& ground = w.engine.activeScene().CreateNode("Terrain");
            ground.SetPosition({-50, 0, -50});
            auto& terrain = ground.AddComponent<Terrain>();
            auto data = std::make_shared<TerrainData>(33, Vec3(100, 100, 100));
            for (int z = 0; z < 33; ++z) {
                for (int x = 0; x < 33; ++x) data->SetHeight(x, z, 0.5f * 100 * x / 32.0f);
            }
            terrain.SetTerrainData(data);
            w.manager->t = &terrain;
            w.manager->useRaycast = !heightField;  // by ray, the ground's normal tells the rise
            auto& c = w.Spawn({0, 25, 0});
            w.Steps(1);
            c.body->SetDrag(0);
            c.isOnGround = true;
            c.normal = glm::normalize(Vec3(-0.5f, 1, 0));
            c.body->SetVelocity({vx, 0, 0});
            c.posY = 25;  // the ground under the root
            c.ApplyYPos();
            c.SettleSupport();
            w.Steps(1);
            EXPECT_NEAR(c.body->velocity().y, 0.5f * vx, 0.05f);
        }
    }
}

// A body whose centre of mass (one unit above the root) is under the terrain goes back on top
// and stops sinking, in the water or out of it. A root well under the ground is caught where it
// is the body's bottom: out of the water, or where the support stands the body on its feet at
// a goal height; a little under (the contacts' give), or on that goal (the lowest foot on a
// slope, without leg IK), it is left where it is. A body the water holds up (a swimmer lying
// on the seabed) keeps its root wherever its centre of mass above the ground puts it.
TEST(SettleSupport, LiftsABodyCaughtUnderTheTerrain) {
    constexpr float kNone = 100;  // no goal held
    const struct {
        const char* what;
        bool inWater;
        float rootY, goal, expectedY;
        bool onItsSide = false;  // the centre of mass beside the root, not above it
    } cases[] = {
        {"out of the water, root well under", false, -2, kNone, 0},
        {"sunk deep", false, -6, kNone, 0},
        {"a little under", false, -0.3f, kNone, -0.3f},
        {"above the ground", false, 1, kNone, 1},
        {"in the water, sinking", true, -2, kNone, 0},
        {"in the water, lying on the seabed", true, -0.7f, kNone, -0.7f},
        {"standing in the water, root well under", true, -0.7f, 0, 0},
        {"standing on its lower goal", false, -0.7f, -0.7f, -0.7f},
        {"standing, centre under the ground", false, -2, -0.7f, 0},
        // Lifted as it lies: its centre a tenth of its size above the ground, not a unit.
        {"on its side, centre under the ground", false, -0.45f, kNone, 0.1f, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        CreatureWorld w;
        Node& ground = w.engine.activeScene().CreateNode("Terrain");
        ground.SetPosition({-50, 0, -50});
        auto& terrain = ground.AddComponent<Terrain>();
        terrain.SetTerrainData(std::make_shared<TerrainData>(33, Vec3(100, 20, 100)));
        w.manager->t = &terrain;
        auto& c = w.Spawn({0, k.rootY, 0});
        w.Steps(1);
        if (k.onItsSide) c.GetNode().SetRotation(AngleAxis(90, kForward));
        c.body->SetVelocity({1, -3, 0});
        c.isInWater = k.inWater;
        if (k.goal != kNone) {
            w.manager->useIK = false;
            c.isOnGround = true;
            c.posY = k.goal;
            c.ApplyYPos();
        }
        c.SettleSupport();
        EXPECT_NEAR(c.GetNode().position().y, k.expectedY, 1e-3);
        const Vec3 v = c.body->velocity();
        EXPECT_EQ(v.y, k.rootY == k.expectedY ? -3 : 0);
        EXPECT_EQ(v.x, 1);
    }
}

TEST(ApplyYPos, SteepGroundSlidesAndDropsTheBehaviour) {
    CreatureWorld w;
    auto& c = w.Spawn({0, 5, 0});
    w.Steps(1);
    c.body->SetDrag(0);
    c.body->SetVelocity(Vec3(0));
    c.isOnGround = true;
    c.posY = 5;  // at its goal height: only the slide moves it
    c.behaviorCount = 300;
    c.normal = Vec3(0.8f, 0.6f, 0);
    c.ApplyYPos();
    EXPECT_EQ(c.behaviorCount, 0);
    w.Steps(1);
    EXPECT_NEAR(c.body->velocity().x, 64 * 0.8f * kStep, 1e-3);

    c.behaviorCount = 300;
    c.normal = Vec3(0.5f, 0.866f, 0);  // gentler than the limit
    c.ApplyYPos();
    EXPECT_EQ(c.behaviorCount, 300);
}

TEST(WalkingSpeedUp, StartsAfterTheDelayCapsAtOneAndAHalfAndResetsOnStopping) {
    CreatureWorld w;
    auto& c = w.Spawn({0, 5, 0}, false);
    w.Steps(1);
    c.anm->SetInteger("Move", 1);
    for (int i = 0; i < 99; ++i) c.IncreaseSpeedWhileWalking();
    EXPECT_EQ(c.animSpeed, 1) << "the delay has not run out";
    EXPECT_FALSE(c.CanIncreaseWalkingSpeed());
    for (int i = 0; i < 30; ++i) c.IncreaseSpeedWhileWalking();
    EXPECT_GT(c.animSpeed, 1);
    EXPECT_TRUE(c.CanIncreaseWalkingSpeed());
    for (int i = 0; i < 100; ++i) c.IncreaseSpeedWhileWalking();
    EXPECT_NEAR(c.animSpeed, 1.5f, 0.011f);
    const float capped = c.animSpeed;
    c.IncreaseSpeedWhileWalking();
    EXPECT_EQ(c.animSpeed, capped);

    c.anm->SetInteger("Move", 0);
    c.IncreaseSpeedWhileWalking();
    EXPECT_EQ(c.animSpeed, 1);
    EXPECT_EQ(c.walkingSpeedChange, 1);
    EXPECT_EQ(c.anm->speed(), 1);
}

}  // namespace
}  // namespace dinosim
