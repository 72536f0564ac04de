// Scalar, angle, vector and rounding helpers: range edges and degenerate input.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "math_expect.h"
#include "platform/math/math.h"

namespace dinosim {
namespace {

// Pins down what the helpers return at the edges of their ranges and for input that has no proper
// answer, such as a zero vector, an empty interval or NaN. Angles wrap into (-180, 180], so a half
// turn always comes out positive. Directions and divisions that don't exist give a fixed plain
// value instead of NaN. The tests share no state.
TEST(AngleHelpers, WrapIntoTheHalfOpenRange) {
    struct Row {
        float in, out;
    };
    const Row rows[] = {{180, 180},  {-180, 180}, {540, 180}, {190, -170},
                        {-190, 170}, {360, 0},    {-720, 0},  {45.5f, 45.5f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.in);
        EXPECT_NEAR(WrapAngle(row.in), row.out, 1e-4f);
    }
    // The plain difference is -180, the excluded end, so it comes out as +180.
    EXPECT_NEAR(DeltaAngle(180, 0), 180, 1e-4f);
    // 725 + 720 is 1445, four full turns and 5 degrees.
    EXPECT_NEAR(DeltaAngle(-720, 725), 5, 1e-3f);
    // atan2 of -0.0 and -1 is -pi, so a minus zero in x has to be folded to the positive end.
    EXPECT_EQ(HeadingOf(Vec3(-0.0f, 0, -1)), 180.0f);  // not -180
    EXPECT_EQ(HeadingOf(Vec3(0, 1, 0)), 0.0f);
    // The short way from 10 to 350 is down by 20, so a step of 5 lands on 5.
    EXPECT_NEAR(MoveTowardsAngle(10, 350, 5), 5, 1e-4f);
    EXPECT_NEAR(LerpAngle(10, 350, 2.0f), -10, 1e-4f);  // t clamped
}

TEST(ScalarHelpers, RangesAndSteps) {
    EXPECT_EQ(Repeat(370, 360), 10);
    // Unlike fmod, which keeps the sign and would give -10.
    EXPECT_EQ(Repeat(-10, 360), 350);
    // The value climbs to 2 and comes back: 3.5 gives 4 - 3.5 = 0.5, and 5.0 is 1.0 into the next
    // round.
    EXPECT_NEAR(PingPong(3.5f, 2), 0.5f, 1e-5f);
    EXPECT_NEAR(PingPong(5.0f, 2), 1.0f, 1e-5f);
    EXPECT_EQ(Clamp(5, 0, 3), 3);
    EXPECT_EQ(Clamp(-1.5f, 0.0f, 3.0f), 0.0f);
    EXPECT_EQ(Clamp01(1.5f), 1.0f);
    EXPECT_EQ(Lerp(2, 4, 1.5f), 4.0f);
    EXPECT_EQ(LerpUnclamped(2, 4, 1.5f), 5.0f);
    EXPECT_EQ(InverseLerp(2, 4, 3), 0.5f);
    EXPECT_EQ(InverseLerp(2, 4, 9), 1.0f);
    // An interval of no length would divide by zero; it gives 0.
    EXPECT_EQ(InverseLerp(2, 2, 3), 0.0f);
    EXPECT_EQ(MoveTowards(0, 10, 3), 3.0f);
    EXPECT_EQ(MoveTowards(0, -10, 3), -3.0f);
    EXPECT_EQ(MoveTowards(9, 10, 3), 10.0f);
    // Zero counts as positive, so the result is never 0 here.
    EXPECT_EQ(Sign(0), 1.0f);
    EXPECT_EQ(Sign(-0.1f), -1.0f);
    EXPECT_TRUE(Approximately(0.1f + 0.2f, 0.3f));
    // The tolerance grows with the values: 0.5 passes at a million, while 0.001 fails at 1.
    EXPECT_TRUE(Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_FALSE(Approximately(1.0f, 1.001f));
    EXPECT_NEAR(90 * Deg2Rad, kPi / 2, 1e-6f);
    EXPECT_NEAR(kPi * Rad2Deg, 180, 1e-4f);
}

TEST(VectorHelpers, ProjectionsAndReflection) {
    const Vec3 v(3, 4, 5);
    // The axis isn't of unit length, so its squared length must be divided out: 8 / 4 times (0, 2,
    // 0) is (0, 4, 0).
    EXPECT_TRUE(VecNear(Project(v, Vec3(0, 2, 0)), {0, 4, 0}));
    EXPECT_TRUE(VecNear(ProjectOnPlane(v, Vec3(0, 2, 0)), {3, 0, 5}));
    // Nothing projects onto a zero axis, so the matching plane projection below returns v whole.
    EXPECT_TRUE(VecNear(Project(v, Vec3(0)), Vec3(0)));
    EXPECT_TRUE(VecNear(ProjectOnPlane(v, Vec3(0)), v));
    EXPECT_TRUE(VecNear(Reflect(Vec3(1, -1, 0), kUp), {1, 1, 0}));
    EXPECT_TRUE(VecNear(ClampMagnitude(v, 1), glm::normalize(v)));
    EXPECT_TRUE(VecNear(ClampMagnitude(v, 100), v));
    EXPECT_NEAR(Distance(Vec3(1, 1, 1), Vec3(4, 5, 1)), 5, 1e-5f);
    EXPECT_TRUE(VecNear(Normalized(Vec3(0)), Vec3(0)));
    EXPECT_TRUE(VecNear(Normalized(Vec3(0, 0, 7)), kForward));
    EXPECT_TRUE(VecNear(Lerp(Vec3(0), v, 0.5f), v * 0.5f));
    EXPECT_TRUE(VecNear(MoveTowards(Vec3(0), Vec3(10, 0, 0), 4), {4, 0, 0}));
    EXPECT_TRUE(VecNear(MoveTowards(Vec3(0), Vec3(1, 0, 0), 4), {1, 0, 0}));
}

TEST(VectorHelpers, AnglesBetweenVectors) {
    EXPECT_EQ(Angle(Vec3(0), kUp), 0.0f);
    EXPECT_NEAR(Angle(kForward, -kForward), 180, 1e-4f);
    // The cosine of 0.01 degrees rounds to 1 in a float, so an acos of the dot product would give
    // 0 and fail.
    EXPECT_NEAR(Angle(kForward, AngleAxis(0.01f, kUp) * kForward), 0.01f, 1e-4f);
    EXPECT_NEAR(Angle(Vec3(2, 0, 0), Vec3(1, 1, 0)), 45, 1e-4f);
    // The sign follows the rotation convention: positive about the axis as AngleAxis turns.
    EXPECT_NEAR(SignedAngle(kForward, kRight, kUp), 90, 1e-4f);
    for (float degrees : {-150.0f, -30.0f, 10.0f, 170.0f}) {
        Vec3 axis = glm::normalize(Vec3(1, 2, 3));
        // The cross product makes the start perpendicular to the axis; otherwise the angle between
        // the vectors would be smaller than the turn.
        Vec3 from = glm::normalize(glm::cross(axis, Vec3(0, 0, 1)));
        EXPECT_NEAR(SignedAngle(from, AngleAxis(degrees, axis) * from, axis), degrees, 1e-3f);
    }
}

TEST(Rounding, HalvesToEvenAndSafeConversions) {
    struct Row {
        float value, rounded;
    };
    // 8388609 is 2^23 + 1, where floats have no fractions left. Adding 0.5 before a floor would
    // round it up to 8388610.
    const Row rows[] = {{-1.5f, -2},
                        {-2.5f, -2},
                        {3.5f, 4},
                        {2.4999f, 2},
                        {2.5001f, 3},
                        {-0.4f, 0},
                        {8388609.0f, 8388609.0f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(RoundHalfEven(row.value), row.rounded);
        EXPECT_EQ(RoundToInt(row.value), static_cast<int>(row.rounded));
    }
    // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign needs its own check.
    EXPECT_FALSE(std::signbit(RoundHalfEven(-0.5f)));
    // Converting a float outside the int range, or NaN, is undefined in C++, so these results must
    // be chosen before the cast.
    EXPECT_EQ(RoundToInt(3e9f), INT_MAX);
    EXPECT_EQ(RoundToInt(-3e9f), INT_MIN);
    EXPECT_EQ(RoundToInt(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(FloorToInt(-0.5f), -1);
    EXPECT_EQ(CeilToInt(-0.5f), 0);
    EXPECT_EQ(CeilToInt(1.2f), 2);
}

}  // namespace
}  // namespace dinosim
