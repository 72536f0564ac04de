// SmoothDamp: the Gems 4 step, convergence without overshoot, the speed limit, and the
// degenerate times that must not produce NaN.

#include <gtest/gtest.h>

#include <cmath>

#include "math_expect.h"
#include "platform/math/math.h"

namespace dinosim {
namespace {

TEST(SmoothDamp, OneStepMatchesTheCriticallyDampedFormula) {
    // smoothTime 1, dt 0.5: omega = 2, x = 1, e = 1 / 2.715. From rest, 10 short of the target:
    // output = target - 10 (1 + x) e, velocity = 20 e.
    float velocity = 0;
    float output = SmoothDamp(0, 10, velocity, 1.0f, 0.5f);
    EXPECT_NEAR(output, 10.0f - 20.0f / 2.715f, 1e-4f);
    EXPECT_NEAR(velocity, 20.0f / 2.715f, 1e-4f);
}

TEST(SmoothDamp, ConvergesWithoutOvershooting) {
    struct Row {
        float smoothTime, dt, startVelocity;
    };
    const Row rows[] = {
        {0.3f, 0.02f, 0},   {1.0f, 0.1f, 0}, {0.05f, 1.0f, 0},  // step much longer than smoothTime
        {0.3f, 0.02f, 200},                                     // already rushing toward the target
        {0.3f, 0.02f, -20},                                     // first moving away
        {0.0f, 0.02f, 0},  // zero smoothTime is clamped, not divided by
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message()
                     << row.smoothTime << " " << row.dt << " " << row.startVelocity);
        float value = 0, velocity = row.startVelocity;
        for (float t = 0; t < 10.0f; t += row.dt) {
            value = SmoothDamp(value, 10, velocity, row.smoothTime, row.dt);
            ASSERT_TRUE(std::isfinite(value) && std::isfinite(velocity));
            ASSERT_LE(value, 10.0f);
        }
        EXPECT_NEAR(value, 10.0f, 1e-3f);

        // The same from above, and with vectors.
        float down = 20, downVelocity = -row.startVelocity;
        Vec3 point(0), pointVelocity = Vec3(row.startVelocity, 0, 0);
        const Vec3 goal(10, 0, 0);
        for (float t = 0; t < 10.0f; t += row.dt) {
            down = SmoothDamp(down, 10, downVelocity, row.smoothTime, row.dt);
            ASSERT_GE(down, 10.0f);
            point = SmoothDamp(point, goal, pointVelocity, row.smoothTime, row.dt);
            ASSERT_LE(point.x, 10.0f);
        }
        EXPECT_NEAR(down, 10.0f, 1e-3f);
        EXPECT_TRUE(VecNear(point, goal, 1e-3f));
    }
}

TEST(SmoothDamp, MaxSpeedLimitsTheApproach) {
    const float maxSpeed = 5, dt = 0.02f;
    float value = 0, velocity = 0;
    Vec3 point(0), pointVelocity(0);
    const Vec3 goal(60, 0, 80);               // 100 away
    for (int step = 0; step < 500; ++step) {  // 10 s: about 50 at 5 per second
        value = SmoothDamp(value, 100, velocity, 0.2f, dt, maxSpeed);
        point = SmoothDamp(point, goal, pointVelocity, 0.2f, dt, maxSpeed);
        ASSERT_LE(velocity, maxSpeed * 1.01f);
        ASSERT_LE(glm::length(pointVelocity), maxSpeed * 1.01f);
    }
    EXPECT_GT(value, 45.0f);
    EXPECT_LT(value, 50.0f);
    EXPECT_NEAR(glm::length(point), value, 1e-2f);
    EXPECT_TRUE(VecNear(Normalized(point), Normalized(goal)));  // straight at the goal
}

TEST(SmoothDamp, ZeroDeltaTimeChangesNothing) {
    float velocity = 3;
    EXPECT_EQ(SmoothDamp(2, 10, velocity, 0.3f, 0), 2.0f);
    EXPECT_EQ(velocity, 3.0f);
    // Already on the target: stays, with zero velocity rather than 0 / 0.
    velocity = 0;
    EXPECT_EQ(SmoothDamp(10, 10, velocity, 0.3f, 0), 10.0f);
    EXPECT_EQ(velocity, 0.0f);
    Vec3 pointVelocity(0);
    EXPECT_TRUE(VecNear(SmoothDamp(Vec3(1), Vec3(1), pointVelocity, 0.3f, 0), Vec3(1)));
    EXPECT_TRUE(VecNear(pointVelocity, Vec3(0)));
}

TEST(SmoothDamp, AngleTakesTheShorterTurn) {
    float angle = 350, velocity = 0;
    for (int step = 0; step < 300; ++step) {
        float next = SmoothDampAngle(angle, 10, velocity, 0.3f, 0.02f);
        ASSERT_GE(next, angle);  // up through 360, not down through 180
        angle = next;
    }
    EXPECT_NEAR(DeltaAngle(angle, 10), 0.0f, 1e-3f);
    EXPECT_LE(angle, 370.0f);
}

}  // namespace
}  // namespace dinosim
