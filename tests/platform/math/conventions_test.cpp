// Every known value of the coordinate and angle conventions (shared/CONVENTIONS.md), one table
// per section. Game formulas rely on these signs; a failure here means a convention changed.

#include <gtest/gtest.h>

#include <cmath>

#include "math_expect.h"
#include "platform/math/math.h"

namespace dinosim {
namespace {

// Checks rotations, Euler angles, headings and rounding against values that can be worked out by
// hand. Most tests walk a table of rows, name the row with SCOPED_TRACE and compare through the
// tolerant helpers of math_expect.h. The constants here are the sine and cosine of 30 degrees and
// the sine of 45, which is also its cosine.
const float kS30 = 0.5f, kC30 = std::sqrt(3.0f) / 2.0f, kS45 = std::sqrt(0.5f);

TEST(Conventions, ElementaryRotations) {
    struct Row {
        const char* name;
        Quat rotation;
        Vec3 vector, expected;
    };
    // Positive yaw takes forward (+z) to right (+x), positive pitch tips forward downwards, and
    // positive roll lifts right (+x) to up (+y). Pitch +30 therefore gives y = -0.5 and z = 0.866.
    const Row rows[] = {
        {"yaw +90", AngleAxis(90, kUp), kForward, {1, 0, 0}},
        {"yaw +180", AngleAxis(180, kUp), kForward, {0, 0, -1}},
        {"pitch +30", AngleAxis(30, kRight), kForward, {0, -kS30, kC30}},
        {"pitch -45", AngleAxis(-45, kRight), kForward, {0, kS45, kS45}},
        {"roll +90", AngleAxis(90, kForward), kRight, {0, 1, 0}},
        // The same rotations through Euler, which must agree with the elementary ones.
        {"Euler yaw +90", Euler(0, 90, 0), kForward, {1, 0, 0}},
        {"Euler pitch +30", Euler(30, 0, 0), kForward, {0, -kS30, kC30}},
        {"Euler roll +90", Euler(0, 0, 90), kRight, {0, 1, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(VecNear(Rotate(row.rotation, row.vector), row.expected));
        EXPECT_TRUE(VecNear(row.rotation * row.vector, row.expected));
    }
}

TEST(Conventions, RotationMatrices) {
    // The components differ in size and none is zero, so a swapped axis or a flipped sign in a
    // matrix can't cancel out.
    const Vec3 v(0.3f, -1.2f, 2.5f);
    for (float degrees : {30.0f, -75.0f, 130.0f}) {
        SCOPED_TRACE(degrees);
        float c = std::cos(degrees * Deg2Rad), s = std::sin(degrees * Deg2Rad);
        EXPECT_TRUE(
            VecNear(AngleAxis(degrees, kUp) * v, {v.x * c + v.z * s, v.y, -v.x * s + v.z * c}));
        EXPECT_TRUE(
            VecNear(AngleAxis(degrees, kRight) * v, {v.x, v.y * c - v.z * s, v.y * s + v.z * c}));
        EXPECT_TRUE(
            VecNear(AngleAxis(degrees, kForward) * v, {v.x * c - v.y * s, v.x * s + v.y * c, v.z}));
    }
}

TEST(Conventions, EulerOrder) {
    struct Row {
        Vec3 euler, vector, expected;
    };
    // First row: pitch 30 takes forward to (0, -0.5, 0.866), then yaw 90 carries the z part over
    // to x, giving (0.866, -0.5, 0). Second row: roll 90 takes right to up, then pitch 90 takes up
    // to forward. In the other order these would come out differently.
    const Row rows[] = {
        {{30, 90, 0}, kForward, {kC30, -kS30, 0}},
        {{90, 0, 90}, kRight, {0, 0, 1}},
        {{0, 90, 90}, kRight, {0, 1, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(ToString(row.euler));
        EXPECT_TRUE(VecNear(Euler(row.euler) * row.vector, row.expected));
        // Written out: roll first, then pitch, then yaw.
        Quat composed = AngleAxis(row.euler.y, kUp) * AngleAxis(row.euler.x, kRight) *
                        AngleAxis(row.euler.z, kForward);
        // A quaternion product applies its rightmost factor first, which is why roll stands last
        // in it.
        EXPECT_TRUE(RotationNear(Euler(row.euler), composed));
    }
}

TEST(Conventions, EulerAnglesLieInZeroTo360) {
    for (float x : {-170.0f, -90.0f, -30.0f, 0.0f, 45.0f, 90.0f, 200.0f}) {
        for (float y : {-720.0f, -90.0f, -0.001f, 0.0f, 180.0f, 359.999f, 400.0f}) {
            for (float z : {-45.0f, 0.0f, 270.0f}) {
                Vec3 angles = EulerAngles(Euler(x, y, z));
                for (int i = 0; i < 3; ++i) {
                    EXPECT_GE(angles[i], 0.0f) << x << " " << y << " " << z;
                    // The upper end is open and needs its own check: a tiny negative angle such as
                    // -1e-6 plus 360 rounds to exactly 360 in a float, where neighbouring values
                    // lie about 3e-5 apart.
                    EXPECT_LT(angles[i], 360.0f) << x << " " << y << " " << z;
                }
            }
        }
    }
}

TEST(Conventions, LookRotations) {
    struct Row {
        Vec3 forward, expectedEuler;
    };
    // Looking up by 45 degrees is a pitch of -45, which EulerAngles reports as 315.
    const Row rows[] = {
        {{1, 0, 0}, {0, 90, 0}},
        {{0, -1, 1}, {45, 0, 0}},
        {{0, 1, 1}, {315, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(ToString(row.forward));
        EXPECT_TRUE(AnglesNear(EulerAngles(LookRotation(row.forward)), row.expectedEuler));
    }
}

TEST(Conventions, Headings) {
    struct Row {
        Vec3 direction;
        float heading;
    };
    // Headings are signed, so left is -90 and not 270. The last row shows that height is ignored:
    // (1, 5, 1) has the heading of (1, 0, 1).
    const Row rows[] = {
        {{0, 0, 1}, 0}, {{1, 0, 0}, 90}, {{0, 0, -1}, 180}, {{-1, 0, 0}, -90}, {{1, 5, 1}, 45},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(ToString(row.direction));
        EXPECT_NEAR(HeadingOf(row.direction), row.heading, 1e-4f);
        // The heading is the yaw that turns forward onto the horizontal direction.
        Vec3 flat = glm::normalize(Vec3(row.direction.x, 0, row.direction.z));
        EXPECT_TRUE(VecNear(Euler(0, row.heading, 0) * kForward, flat));
    }
}

TEST(Conventions, StickTurnIsCameraHeadingPlusStickHeading) {
    const float cameraHeading = 30, h = 1, v = 0;
    // A stick pushed right has heading 90, so the turn is 30 + 90 = 120. The sum isn't wrapped; it
    // can be compared directly with a heading below because it stays under 180.
    float turn = cameraHeading + HeadingOf(Vec3(h, 0, v));
    EXPECT_NEAR(turn, 120.0f, 1e-4f);
    // Same as turning the stick direction by the camera's yaw.
    EXPECT_NEAR(HeadingOf(AngleAxis(cameraHeading, kUp) * Vec3(h, 0, v)), turn, 1e-4f);
}

TEST(Conventions, AngleHelpers) {
    // 10 - 350 is -340, which wraps to the short way round, +20.
    EXPECT_NEAR(DeltaAngle(350, 10), 20, 1e-4f);
    EXPECT_NEAR(DeltaAngle(10, 350), -20, 1e-4f);
    EXPECT_NEAR(DeltaAngle(0, 180), 180, 1e-4f);
    EXPECT_NEAR(MoveTowardsAngle(350, 10, 5), 355, 1e-4f);
    // Only 20 degrees remain, less than the step of 30, so the result is the target as given: 10,
    // not 370.
    EXPECT_NEAR(MoveTowardsAngle(350, 10, 30), 10, 1e-4f);
    // 350 plus half of the 20 degree difference; the result isn't wrapped back to 0.
    EXPECT_NEAR(LerpAngle(350, 10, 0.5f), 360, 1e-4f);
    EXPECT_NEAR(Angle(Vec3(1, 0, 0), Vec3(0, 1, 0)), 90, 1e-4f);
}

TEST(Conventions, RoundHalfToEven) {
    struct Row {
        float value, rounded;
    };
    // Rounding halves away from zero, as std::round does, would give 1, 2, 3 and -1 here.
    const Row rows[] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {-0.5f, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(RoundHalfEven(row.value), row.rounded);
        EXPECT_EQ(RoundToInt(row.value), static_cast<int>(row.rounded));
    }
}

}  // namespace
}  // namespace dinosim
