// Head and spine steering: what one RotateBone step does to the speed factor, the crouch, the
// avoidance angle, the spine and the head, for walkers and for swimmers.
#include <gtest/gtest.h>

#include "creature/test_creature.h"
#include "platform/math/math.h"

namespace dinosim {
namespace {

using testing::BareCreature;

struct Steering : testing::CreatureWorld {
    BareCreature& c;
    Steering() : c(Spawn({0, 0, 0})) {
        c.SetDirector(&c.GetNode().AddComponent<testing::HandsOffDirector>());
        Steps(1);
        c.yaw_Max = 60;
        c.pitch_Max = 30;
        c.canWalk = true;
        c.isOnGround = true;
    }
    void Want(float turn, int move = 1) {
        c.anm->SetFloat(Creature::kTurn, turn);
        c.anm->SetInteger(Creature::kMove, move);
    }
    void Step(int n = 1, bool walker = true) {
        for (int i = 0; i < n; ++i) c.RotateBone(IkType::Quad, 40, 0, walker, 0.5f);
    }
};

TEST(Steering, AFrozenAnimationFreezesEveryAngle) {
    Steering s;
    s.Want(90);
    s.c.animSpeed = 0;
    s.c.BR1 = -3, s.c.alt3 = 40, s.c.spineX = 5, s.c.speed = 0.7f;
    s.Step(10);
    EXPECT_EQ(s.c.spineX, 5);
    EXPECT_EQ(s.c.BR1, -3);
    EXPECT_EQ(s.c.speed, 0.7f);
}

TEST(Steering, SpeedFallsWithTheTurnStillToMake) {
    Steering s;
    struct Case {
        float turn, speed;
    };
    for (const Case& k : {Case{0, 1}, Case{67.5f, 0.5f}, Case{-135, 0}, Case{360, 1}}) {
        s.Want(k.turn);
        s.Step();
        EXPECT_NEAR(s.c.speed, k.speed, 1e-5f) << k.turn;
    }
}

TEST(Steering, AHitCrouchesAWalkerAtOnceAndTheCrouchThenRelaxes) {
    Steering s;
    s.c.crouch_Max = 2;
    s.c.lastHit = 2;
    s.Step();
    EXPECT_FLOAT_EQ(s.c.lastHit, 1);
    EXPECT_FLOAT_EQ(s.c.crouch, 1 * (1 - 0.05f));  // half of crouch_Max × size, then eased
    s.Step(2);
    EXPECT_EQ(s.c.lastHit, 0);
    EXPECT_FLOAT_EQ(s.c.crouch, 0.95f * 0.95f);  // the cooldown is over: only easing now
}

TEST(Steering, AvoidancePastNinetyDropsTheSideAndSwingsBack) {
    Steering s;
    s.c.avoidDelta = 1;
    s.c.avoidAdd = 91;
    s.Step();
    EXPECT_EQ(s.c.avoidDelta, 0);
    EXPECT_FLOAT_EQ(s.c.avoidAdd, 91.5f);  // toward −135 by t, the short way round
    s.Step();
    EXPECT_FLOAT_EQ(s.c.avoidAdd, 91);  // and from then on back toward 0
}

TEST(Steering, AStandingWalkerStraightensItsSpineByATenthOfTheStep) {
    Steering s;
    s.Want(0, 0);
    s.c.spineX = 10;
    s.Step();
    EXPECT_FLOAT_EQ(s.c.spineX, 9.95f);
    s.Want(-90, 1);  // moving and turning: the spine bends toward the turn
    s.Step(200);
    EXPECT_NEAR(s.c.spineX, 90.0f / 360 * 40, 1e-4f);
}

TEST(Steering, TheHeadTurnsTowardATargetWithinItsLimit) {
    struct Case {
        float bearing;  // of the target from the body, degrees
        float yaw_Max;
        float headX;
    };
    // 60 × 30 / 120 = 15; far to the side the limit holds; a head that turns all the way
    // round aims straight at the target.
    for (const Case& k :
         {Case{30, 60, 15}, Case{-30, 60, -15}, Case{150, 60, 60}, Case{100, 180, 100}}) {
        Steering s;
        s.Want(0, 0);
        s.c.yaw_Max = k.yaw_Max;
        s.c.headPos = {0, 1, 0};
        const float a = glm::radians(k.bearing);
        s.c.lookTGT = {20 * std::sin(a), 1, 20 * std::cos(a)};
        s.c.loop = 5;  // keeps lookTGT
        s.Step(400);
        EXPECT_NEAR(s.c.headX, k.headX, 1e-3f) << k.bearing << " " << k.yaw_Max;
    }
}

TEST(Steering, ANearlyFullTurnCountsAsStandingStill) {
    // "Turn" 370 with the body at 10 leaves nothing to turn: the head goes to its idle target
    // (−20) rather than following the bent spine (+20).
    Steering s;
    s.c.GetNode().SetRotation(Euler(0, 10, 0));
    s.Want(370, 0);
    s.c.loop = 1;  // no new idle target this step
    s.c.rndX = -20;
    s.c.spineX = 20;
    s.Step();
    EXPECT_LT(s.c.headX, 0);
    s.Want(200, 0);  // a real turn: the head follows the spine
    s.c.headX = 0;
    s.Step();
    EXPECT_GT(s.c.headX, 0);
}

TEST(Steering, SwimmersBendIntoTheTurnBankAndClimbWithThePitch) {
    Steering s;
    s.c.isOnGround = false;
    s.c.isInWater = true;
    s.Want(-60, 1);
    s.c.anm->SetFloat(Creature::kPitch, -1);  // climb
    for (int i = 0; i < 300; ++i) s.c.RotateBone(IkType::None, 30, 20, false, 0.5f);
    EXPECT_NEAR(s.c.spineX, 60.0f / 360 * 30, 0.05f);
    EXPECT_NEAR(s.c.roll, -s.c.spineX, 0.05f);  // banked into the turn
    EXPECT_NEAR(s.c.spineY, 90.0f / 180 * 20, 0.05f);
    EXPECT_NEAR(s.c.headX, s.c.spineX, 0.05f);
}

}  // namespace
}  // namespace dinosim
