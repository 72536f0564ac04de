#include "platform/math/rotation.h"

#include <algorithm>
#include <cmath>

#include "platform/math/scalar.h"

namespace dinosim {

namespace {

constexpr float kTinyLength = 1e-7f;

// Into [0, 360) in double, so that a value just below 0 cannot round to 360 as a float.
float WrapDegrees360(double degrees) {
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped < 0.0) wrapped += 360.0;
    float result = static_cast<float>(wrapped);
    return result >= 360.0f ? 0.0f : result;
}

// Below this cos(pitch) (within ~0.006 degrees of straight up or down) the decomposition treats
// the rotation as gimbal-locked. A float quaternion built at exactly ±90 pitch reads as up to
// ~3e-7 away from the pole, with yaw and roll split by rounding noise; snapping reports such
// rotations the way they were built.
constexpr double kGimbalLockCos = 1e-4;

}  // namespace

Quat Euler(float x, float y, float z) {
    return AngleAxis(y, kUp) * AngleAxis(x, kRight) * AngleAxis(z, kForward);
}

Vec3 EulerAngles(Quat q) {
    double w = q.w, x = q.x, y = q.y, z = q.z;
    double norm = std::sqrt(w * w + x * x + y * y + z * z);
    if (norm == 0.0) return Vec3(0.0f);
    w /= norm, x /= norm, y /= norm, z /= norm;

    // Entries m[row][col] of the rotation matrix Ry(yaw) · Rx(pitch) · Rz(roll):
    // m12 = -sin(pitch), (m10, m11) = cos(pitch)·(sin, cos)(roll),
    // (m02, m22) = cos(pitch)·(sin, cos)(yaw).
    double m00 = 1 - 2 * (y * y + z * z);
    double m02 = 2 * (x * z + w * y);
    double m10 = 2 * (x * y + w * z);
    double m11 = 1 - 2 * (x * x + z * z);
    double m12 = 2 * (y * z - w * x);
    double m20 = 2 * (x * z - w * y);
    double m22 = 1 - 2 * (x * x + y * y);

    constexpr double kRad2Deg = 180.0 / 3.14159265358979323846;
    double cosPitch = std::sqrt(m10 * m10 + m11 * m11);
    double pitch, yaw, roll;
    if (cosPitch < kGimbalLockCos) {
        // Yaw and roll turn about the same axis: with roll 0, m00 = cos(yaw), m20 = -sin(yaw).
        pitch = m12 < 0 ? 90.0 : -90.0;
        yaw = std::atan2(-m20, m00) * kRad2Deg;
        roll = 0.0;
    } else {
        pitch = std::atan2(-m12, cosPitch) * kRad2Deg;
        yaw = std::atan2(m02, m22) * kRad2Deg;
        roll = std::atan2(m10, m11) * kRad2Deg;
    }
    return Vec3(WrapDegrees360(pitch), WrapDegrees360(yaw), WrapDegrees360(roll));
}

Quat AngleAxis(float degrees, Vec3 axis) {
    float length = glm::length(axis);
    if (length < kTinyLength) return IdentityQuat();
    return glm::angleAxis(degrees * Deg2Rad, axis / length);
}

Vec3 Rotate(Quat q, Vec3 v) {
    return q * v;
}

Quat Inverse(Quat q) {
    return glm::conjugate(glm::normalize(q));
}

float Angle(Quat a, Quat b) {
    // The angle of the relative rotation; atan2 keeps small angles accurate.
    Quat relative = glm::conjugate(a) * b;
    float sinHalf = glm::length(Vec3(relative.x, relative.y, relative.z));
    return 2.0f * std::atan2(sinHalf, std::fabs(relative.w)) * Rad2Deg;
}

Quat LookRotation(Vec3 forward, Vec3 up) {
    float length = glm::length(forward);
    if (length < kTinyLength) return IdentityQuat();
    Vec3 f = forward / length;
    Vec3 right = glm::cross(up, f);
    float rightLength = glm::length(right);
    if (rightLength < 1e-6f) return FromToRotation(kForward, f);
    right /= rightLength;
    Vec3 trueUp = glm::cross(f, right);
    return glm::normalize(glm::quat_cast(glm::mat3(right, trueUp, f)));
}

Quat FromToRotation(Vec3 a, Vec3 b) {
    float lengthA = glm::length(a), lengthB = glm::length(b);
    if (lengthA < kTinyLength || lengthB < kTinyLength) return IdentityQuat();
    Vec3 from = a / lengthA, to = b / lengthB;
    float cosAngle = glm::dot(from, to);
    if (cosAngle >= 1.0f - 1e-6f) return IdentityQuat();
    if (cosAngle <= -1.0f + 1e-6f) {
        Vec3 axis = glm::cross(kRight, from);
        if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(kUp, from);
        return glm::angleAxis(kPi, glm::normalize(axis));
    }
    // Half-way quaternion: w = cos(angle/2), xyz = axis·sin(angle/2).
    float s = std::sqrt((1.0f + cosAngle) * 2.0f);
    Vec3 axis = glm::cross(from, to) / s;
    return glm::normalize(Quat(s * 0.5f, axis.x, axis.y, axis.z));
}

Quat Slerp(Quat a, Quat b, float t) {
    return SlerpUnclamped(a, b, Clamp01(t));
}

Quat SlerpUnclamped(Quat a, Quat b, float t) {
    a = glm::normalize(a);
    b = glm::normalize(b);
    float cosAngle = glm::dot(a, b);
    if (cosAngle < 0.0f) {
        b = -b;
        cosAngle = -cosAngle;
    }
    if (cosAngle > 1.0f - 1e-6f) return glm::normalize(a * (1.0f - t) + b * t);
    float angle = std::acos(cosAngle);
    float sinAngle = std::sin(angle);
    Quat mixed =
        a * (std::sin((1.0f - t) * angle) / sinAngle) + b * (std::sin(t * angle) / sinAngle);
    return glm::normalize(mixed);
}

Quat Nlerp(Quat a, Quat b, float t) {
    t = Clamp01(t);
    if (glm::dot(a, b) < 0.0f) b = -b;
    Quat mixed = a * (1.0f - t) + b * t;
    if (glm::length(mixed) < kTinyLength) return IdentityQuat();
    return glm::normalize(mixed);
}

Quat RotateTowards(Quat from, Quat to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return glm::normalize(to);
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

}  // namespace dinosim
