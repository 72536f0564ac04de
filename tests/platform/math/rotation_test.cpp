// Rotation helpers beyond the convention table: Euler round trips, gimbal lock, degenerate
// look and from-to directions, interpolation along the short arc.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "math_expect.h"
#include "platform/math/math.h"

namespace dinosim {
namespace {

// Tests the rotation helpers by properties that must hold for many inputs: converting to Euler
// angles and back, turning one direction onto another, and undoing a turn. Sign and scale of a
// quaternion don't change the rotation it stands for, so most results are compared by angle. Exact
// equality is asked only where two routes must agree to the last bit. Zero vectors, opposite
// directions and vertical views get rows of their own because the usual formulas break down there.
TEST(Rotation, EulerAnglesRecoversTheAnglesAwayFromGimbalLock) {
    for (float x : {-85.0f, -45.0f, -10.0f, 0.0f, 30.0f, 60.0f, 89.9f}) {
        for (float y : {0.0f, 45.0f, 135.0f, -170.0f, 270.0f}) {
            for (float z : {0.0f, -30.0f, 90.0f, 179.0f}) {
                Vec3 angles = EulerAngles(Euler(x, y, z));
                // With pitch inside (-90, 90) the decomposition is unique.
                EXPECT_TRUE(AnglesNear(angles, {x, y, z}, 2e-2f)) << x << " " << y << " " << z;
                EXPECT_TRUE(RotationNear(Euler(angles), Euler(x, y, z)));
                // Exact on purpose: code may take the heading alone or the whole triple and must
                // get the same number.
                EXPECT_EQ(EulerYaw(Euler(x, y, z)), angles.y);  // the heading alone, the same
                EXPECT_EQ(EulerPitchRoll(Euler(x, y, z)), Vec2(angles.x, angles.z));  // the tilt
            }
        }
    }
}

TEST(Rotation, GimbalLockReportsTheWholeTurnAsYaw) {
    struct Row {
        Vec3 euler, expected;
    };
    // Straight down only yaw minus roll can be known, so (90, 0, 90) gives 0 - 90 = -90, reported
    // as 270. Straight up it is yaw plus roll: 200 + 30 = 230. The last row gives 10 - 50 = -40,
    // reported as 320.
    const Row rows[] = {
        {{90, 30, 0}, {90, 30, 0}},
        {{90, 0, 90}, {90, 270, 0}},   // nose straight down: roll and yaw counter-turn
        {{-90, 0, 40}, {270, 40, 0}},  // straight up: they turn together
        {{-90, 200, 30}, {270, 230, 0}},
        {{89.999f, 10, 50}, {90, 320, 0}},  // close enough to the pole to count as locked
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(ToString(row.euler));
        Vec3 angles = EulerAngles(Euler(row.euler));
        // The tolerance is wider than usual because a pitch of 89.999 is reported as 90.
        EXPECT_TRUE(AnglesNear(angles, row.expected, 0.1f));
        EXPECT_TRUE(RotationNear(Euler(angles), Euler(row.euler), 0.1f));
        EXPECT_EQ(EulerYaw(Euler(row.euler)), angles.y);
        EXPECT_EQ(EulerPitchRoll(Euler(row.euler)), Vec2(angles.x, angles.z));
    }
}

TEST(Rotation, EulerAnglesOfANonUnitQuaternion) {
    Quat q = Euler(20, 40, 60);
    EXPECT_TRUE(AnglesNear(EulerAngles(q * 3.0f), {20, 40, 60}));
    EXPECT_TRUE(AnglesNear(EulerAngles(-q), {20, 40, 60}));
    EXPECT_EQ(EulerYaw(q * 3.0f), EulerAngles(q * 3.0f).y);
    // A zero quaternion stands for no rotation at all; the yaw must still be a number.
    EXPECT_EQ(EulerYaw(Quat(0, 0, 0, 0)), 0.0f);
}

TEST(Rotation, LookRotationPointsForwardAndKeepsUpInPlane) {
    // The lengths differ from 1 and no direction is vertical, so the default up always fixes the
    // roll.
    const Vec3 forwards[] = {{3, 0, 0}, {0.2f, -0.7f, 1}, {-1, 2, -3}, {0, 0, -5}};
    for (Vec3 forward : forwards) {
        SCOPED_TRACE(ToString(forward));
        Quat q = LookRotation(forward);
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
        EXPECT_TRUE(VecNear(q * kForward, glm::normalize(forward)));
        Vec3 up = q * kUp;
        EXPECT_NEAR(glm::dot(up, glm::normalize(forward)), 0.0f, 1e-5f);
        // Being perpendicular to forward also allows the opposite up, so the sign is checked
        // separately.
        EXPECT_GT(up.y, 0.0f);                     // not upside down
        EXPECT_NEAR((q * kRight).y, 0.0f, 1e-5f);  // no roll with the default up
    }
    // A custom up: lying on the side.
    Quat side = LookRotation(kForward, kRight);
    EXPECT_TRUE(VecNear(side * kUp, kRight));
}

TEST(Rotation, LookRotationDegenerateDirections) {
    // Without a forward or an up there is nothing to build a frame from, and identity is the
    // answer.
    EXPECT_TRUE(RotationNear(LookRotation(Vec3(0)), IdentityQuat()));
    EXPECT_TRUE(RotationNear(LookRotation(kForward, Vec3(0)), IdentityQuat()));
    // Parallel to the default up, the cross product that would give the right axis is zero. The
    // loop checks only where forward ends up; the two Euler checks after it also fix yaw and roll
    // at 0.
    for (Vec3 forward : {Vec3(0, 1, 0), Vec3(0, -2, 0)}) {
        SCOPED_TRACE(ToString(forward));
        Quat q = LookRotation(forward);
        EXPECT_TRUE(VecNear(q * kForward, glm::normalize(forward)));
    }
    EXPECT_TRUE(AnglesNear(EulerAngles(LookRotation(kUp)), {270, 0, 0}));
    EXPECT_TRUE(AnglesNear(EulerAngles(LookRotation(-kUp)), {90, 0, 0}));
}

TEST(Rotation, FromToRotationTurnsAOntoB) {
    struct Row {
        Vec3 a, b;
    };
    // For opposite directions the cross product is zero and any perpendicular axis would do. The
    // last row is only nearly opposite, which leaves a very short cross product to normalise.
    const Row rows[] = {
        {kForward, kRight},          {{1, 2, 3}, {-2, 0.5f, 1}}, {kForward, -kForward},
        {kRight, -kRight},           {kUp, -kUp * 4.0f},         {{1, 1, 0}, {1, 1, 0}},
        {{0, 0, 1}, {1e-4f, 0, -1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(ToString(row.a) + " -> " + ToString(row.b));
        Quat q = FromToRotation(row.a, row.b);
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
        // The loose tolerance leaves room for rounding in the nearly opposite row.
        EXPECT_TRUE(VecNear(q * glm::normalize(row.a), glm::normalize(row.b), 2e-3f));
        // Extra spin about b would still take a to b, so the size of the turn is checked as well.
        EXPECT_NEAR(Angle(IdentityQuat(), q), Angle(row.a, row.b), 0.1f);  // the smallest turn
    }
    EXPECT_TRUE(RotationNear(FromToRotation(Vec3(0), kUp), IdentityQuat()));
}

TEST(Rotation, AngleBetweenRotations) {
    for (float degrees : {0.01f, 1.0f, 30.0f, 179.0f, 180.0f}) {
        SCOPED_TRACE(degrees);
        Quat q = AngleAxis(degrees, Vec3(1, 2, -1));
        // The tolerance is 0.001 degrees up to 1 degree and grows from there, to 0.18 at 180.
        EXPECT_NEAR(Angle(IdentityQuat(), q), degrees, 1e-3f * std::max(1.0f, degrees));
        EXPECT_NEAR(Angle(q, IdentityQuat()), degrees, 1e-3f * std::max(1.0f, degrees));
    }
    Quat q = Euler(10, 20, 30);
    EXPECT_NEAR(Angle(q, -q), 0.0f, 1e-3f);  // the same rotation
    EXPECT_NEAR(Angle(Euler(0, 350, 0), Euler(0, 10, 0)), 20.0f, 1e-3f);
}

// Euler skips the sine and cosine of zero angles: the quaternion stays the turns' product to
// the bit, signed zeros included.
TEST(Rotation, EulerIsTheProductOfItsThreeTurnsToTheBit) {
    // -0.0 equals 0.0 in a comparison but can change the signs in the product. 1e-30 is tiny yet
    // not zero, so it must not be treated as a skipped angle.
    const float angles[] = {0.0f, -0.0f, 30.0f, -145.5f, 1e-30f};
    for (float x : angles) {
        for (float y : angles) {
            for (float z : angles) {
                const Quat q = Euler(x, y, z);
                const Quat turns =
                    AngleAxis(y, kUp) * AngleAxis(x, kRight) * AngleAxis(z, kForward);
                // Compared as bytes because == would let 0.0 pass for -0.0.
                EXPECT_EQ(std::memcmp(&q, &turns, sizeof q), 0) << x << " " << y << " " << z;
            }
        }
    }
}

TEST(Rotation, AngleAxisWithZeroAxisIsIdentity) {
    EXPECT_TRUE(RotationNear(AngleAxis(45, Vec3(0)), IdentityQuat()));
    EXPECT_TRUE(RotationNear(AngleAxis(90, Vec3(0, 5, 0)), AngleAxis(90, kUp)));
    // A unit axis, taken as it is, gives the very rotation its normalised multiple does.
    for (const Vec3& axis : {kUp, kRight, kForward, Vec3(0.6f, 0.8f, 0)}) {
        // Multiplying by 4 changes only the exponent of a float, so the longer axis carries no
        // rounding of its own and exact equality can be asked.
        EXPECT_EQ(AngleAxis(37, axis), AngleAxis(37, axis * 4.0f));
    }
}

TEST(Rotation, InterpolationTakesTheShortArcAndClampsT) {
    Quat from = IdentityQuat(), to = AngleAxis(90, kUp);
    // The list compiles only while the three functions share one signature.
    for (auto interpolate : {&Slerp, &Nlerp, &BlendRotation}) {
        EXPECT_TRUE(RotationNear(interpolate(from, to, 0.5f), AngleAxis(45, kUp)));
        // -to is the same rotation with every component negated. Blending towards it without
        // flipping the sign first would go the long way round.
        EXPECT_TRUE(RotationNear(interpolate(from, -to, 0.5f), AngleAxis(45, kUp)));
        EXPECT_TRUE(RotationNear(interpolate(from, to, 2.0f), to));
        EXPECT_TRUE(RotationNear(interpolate(from, to, -1.0f), from));
    }
    // 300 degrees is 60 the other way, so halfway is -30.
    EXPECT_TRUE(RotationNear(Slerp(from, AngleAxis(300, kUp), 0.5f), AngleAxis(-30, kUp)));
    EXPECT_TRUE(RotationNear(SlerpUnclamped(from, to, 2.0f), AngleAxis(180, kUp)));
    // With equal ends the angle between them is zero, and so is the sine that the slerp formula
    // divides by.
    EXPECT_TRUE(RotationNear(Slerp(to, to, 0.3f), to));
}

TEST(Rotation, BlendRotationKeepsToSlerpWithinAHundredthOfADegreeOrSo) {
    const Quat from = Euler(10, 20, 30);
    for (float apart : {0.5f, 10.0f, 29.0f, 31.0f, 90.0f, 175.0f}) {
        const Quat to = AngleAxis(apart, glm::normalize(Vec3(1, 2, -1))) * from;
        // 0.125 is exact in binary, so the steps add up without error and t reaches exactly 1.
        for (float t = 0; t <= 1.0f; t += 0.125f) {
            SCOPED_TRACE(testing::Message() << apart << " degrees apart, t " << t);
            // The angle between the two from the vector part of their difference: acos of a dot
            // product near 1 is too coarse in floats for a hundredth of a degree.
            const Quat d = Inverse(Slerp(from, to, t)) * BlendRotation(from, to, t);
            // The vector part of a unit quaternion has the length of the sine of half the angle.
            // The min keeps a length rounded to just over 1 from making asin return NaN.
            const float degrees =
                glm::degrees(2 * std::asin(std::min(1.0f, glm::length(Vec3(d.x, d.y, d.z)))));
            EXPECT_LT(degrees, 0.05f);
        }
    }
}

TEST(Rotation, RotateTowardsStepsByAtMostMaxDegrees) {
    Quat from = IdentityQuat(), to = AngleAxis(90, kUp);
    EXPECT_TRUE(RotationNear(RotateTowards(from, to, 30), AngleAxis(30, kUp)));
    EXPECT_TRUE(RotationNear(RotateTowards(from, to, 200), to));
    EXPECT_TRUE(RotationNear(RotateTowards(to, to, 5), to));
    // A negative step moves away from the target: 10 degrees backwards.
    EXPECT_TRUE(RotationNear(RotateTowards(from, to, -10), AngleAxis(-10, kUp)));
}

TEST(Rotation, InverseUndoesTheRotation) {
    Quat q = Euler(25, -60, 140);
    Vec3 v(1, -2, 0.5f);
    EXPECT_TRUE(VecNear(Inverse(q) * (q * v), v));
    // Twice q stands for the same rotation, so its inverse must undo q just as well and not carry
    // the scale into the vector.
    EXPECT_TRUE(VecNear(Inverse(q * 2.0f) * (q * v), v));
}

}  // namespace
}  // namespace dinosim
