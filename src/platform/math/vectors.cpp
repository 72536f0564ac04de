/*
 * Vec3 geometry as free functions that keep no state. SignedAngle takes its size from Angle and
 * adds only the sign. Angle and the two projections share one cutoff on squared length and return
 * early below it, while Normalized tests the plain length.
 */
#include "platform/math/vectors.h"

#include <cmath>

#include "platform/math/scalar.h"

namespace dinosim {

namespace {
// Below this squared length a vector counts as zero.
constexpr float kTinySqrLength = 1e-15f;
}  // namespace

Vec3 Normalized(Vec3 v) {
    float length = glm::length(v);
    return length > 1e-5f ? v / length : Vec3(0.0f);
}

float Distance(Vec3 a, Vec3 b) {
    return glm::length(a - b);
}

float Angle(Vec3 from, Vec3 to) {
    if (glm::dot(from, from) < kTinySqrLength || glm::dot(to, to) < kTinySqrLength) return 0.0f;
    // atan2 of |cross| and dot stays accurate near 0 and 180, where acos(dot) does not.
    return std::atan2(glm::length(glm::cross(from, to)), glm::dot(from, to)) * Rad2Deg;
}

float SignedAngle(Vec3 from, Vec3 to, Vec3 axis) {
    return Angle(from, to) * Sign(glm::dot(axis, glm::cross(from, to)));
}

Vec3 Project(Vec3 v, Vec3 onNormal) {
    float sqrLength = glm::dot(onNormal, onNormal);
    if (sqrLength < kTinySqrLength) return Vec3(0.0f);
    // Dividing by the squared length makes up for a normal that is not unit: v (3, 4, 0) on (2, 0,
    // 0) gives 6 / 4 = 1.5, hence (3, 0, 0).
    return onNormal * (glm::dot(v, onNormal) / sqrLength);
}

Vec3 ProjectOnPlane(Vec3 v, Vec3 planeNormal) {
    float sqrLength = glm::dot(planeNormal, planeNormal);
    if (sqrLength < kTinySqrLength) return v;
    return v - planeNormal * (glm::dot(v, planeNormal) / sqrLength);
}

Vec3 Reflect(Vec3 direction, Vec3 normal) {
    return direction - 2.0f * glm::dot(normal, direction) * normal;
}

Vec3 ClampMagnitude(Vec3 v, float maxLength) {
    float sqrLength = glm::dot(v, v);
    // For a non-negative limit, a zero vector returns here, before the division below.
    if (sqrLength <= maxLength * maxLength) return v;
    return v * (maxLength / std::sqrt(sqrLength));
}

Vec3 Lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * Clamp01(t);
}

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistanceDelta) {
    Vec3 toTarget = target - current;
    float sqrDistance = glm::dot(toTarget, toTarget);
    // Squaring drops the sign, so a negative step is kept out of the snap to target; it moves
    // current away instead. Equal points return before the division by distance.
    if (sqrDistance == 0.0f ||
        (maxDistanceDelta >= 0.0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta)) {
        return target;
    }
    return current + toTarget * (maxDistanceDelta / std::sqrt(sqrDistance));
}

}  // namespace dinosim
