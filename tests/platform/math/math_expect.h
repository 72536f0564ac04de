/*
 * Gives the math tests comparisons that return a gtest AssertionResult, so that a failing
 * EXPECT_TRUE prints both values and not just "false". VecNear goes by distance, AnglesNear by
 * each angle around the circle, and RotationNear by the turn that separates two rotations.
 */
#pragma once
// Tolerant comparisons for the math tests, with readable failure messages.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "platform/math/math.h"

namespace dinosim {

inline std::string ToString(Vec3 v) {
    std::ostringstream out;
    out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return out.str();
}

inline ::testing::AssertionResult VecNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    // A NaN distance fails this test and so falls through to the failure.
    if (glm::length(actual - expected) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got " << ToString(actual) << ", expected " << ToString(expected);
}

// Euler angle triples compared modulo 360.
inline ::testing::AssertionResult AnglesNear(Vec3 actual, Vec3 expected, float tolerance = 1e-3f) {
    for (int i = 0; i < 3; ++i) {
        // Negated rather than written with >, so that a NaN difference counts as a mismatch.
        // Angles of 359.9995 and 0 are about 0.0005 apart and pass.
        if (!(std::fabs(DeltaAngle(actual[i], expected[i])) <= tolerance)) {
            return ::testing::AssertionFailure()
                   << "got " << ToString(actual) << ", expected " << ToString(expected);
        }
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult RotationNear(Quat actual, Quat expected,
                                               float toleranceDegrees = 1e-2f) {
    float angle = Angle(actual, expected);
    if (angle <= toleranceDegrees) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "rotations differ by " << angle << " degrees; got Euler "
           << ToString(EulerAngles(actual)) << ", expected " << ToString(EulerAngles(expected));
}

}  // namespace dinosim
