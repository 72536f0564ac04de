// Locomotion: Move's divisors, turning and attack boost; the goal-height pull; slope sliding;
// the walking speed-up.
#include <gtest/gtest.h>

#include "creature/test_creature.h"
#include "platform/math/math.h"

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

TEST(ApplyYPos, NeverMovesMoreThanSizeTowardTheGoalHeight) {
    const struct {
        float goalAbove, size, expected;
    } cases[] = {{10, 1, 1}, {-10, 1, -1}, {0.25f, 1, 0.25f}, {10, 2.5f, 2.5f}};
    for (const auto& k : cases) {
        CreatureWorld w;
        auto& c = w.Spawn({0, 5, 0});
        w.Steps(1);
        c.size = k.size;
        c.body->SetDrag(0);
        c.body->SetVelocity(Vec3(0));
        c.posY = 5 + k.goalAbove;
        c.ApplyYPos();
        w.Steps(1);
        EXPECT_NEAR(c.body->velocity().y, k.expected, 1e-4);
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
