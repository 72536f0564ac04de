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

// A turn about one of the model's unit axes. Most Euler rotations turn about one or two axes
// only: for a zero angle the sine and cosine are exactly the half angle (its sign kept) and 1,
// so the quaternion is built without them, the same to the bit.
Quat AxisTurn(float degrees, Vec3 unitAxis) {
    if (degrees != 0) return glm::angleAxis(degrees * Deg2Rad, unitAxis);
    const float half = degrees * Deg2Rad * 0.5f;
    return Quat(1.0f, unitAxis * half);
}

}  // namespace

Quat Euler(float x, float y, float z) {
    return AxisTurn(y, kUp) * AxisTurn(x, kRight) * AxisTurn(z, kForward);
}

namespace {

// The entries m[row][col] of q's rotation matrix Ry(yaw) · Rx(pitch) · Rz(roll) that the Euler
// angles are read from: m12 = -sin(pitch), (m10, m11) = cos(pitch)·(sin, cos)(roll),
// (m02, m22) = cos(pitch)·(sin, cos)(yaw).
struct EulerBasis {
    double m00, m02, m10, m11, m12, m20, m22;
    double cosPitch;
    bool locked;  // yaw and roll turn about the same axis: m00 = cos(yaw), m20 = -sin(yaw)
};

// False for a zero quaternion.
bool BasisOf(Quat q, EulerBasis& m) {
    double w = q.w, x = q.x, y = q.y, z = q.z;
    double norm = std::sqrt(w * w + x * x + y * y + z * z);
    if (norm == 0.0) return false;
    w /= norm, x /= norm, y /= norm, z /= norm;
    m.m00 = 1 - 2 * (y * y + z * z);
    m.m02 = 2 * (x * z + w * y);
    m.m10 = 2 * (x * y + w * z);
    m.m11 = 1 - 2 * (x * x + z * z);
    m.m12 = 2 * (y * z - w * x);
    m.m20 = 2 * (x * z - w * y);
    m.m22 = 1 - 2 * (x * x + y * y);
    m.cosPitch = std::sqrt(m.m10 * m.m10 + m.m11 * m.m11);
    m.locked = m.cosPitch < kGimbalLockCos;
    return true;
}

constexpr double kRad2Deg = 180.0 / 3.14159265358979323846;

double YawOf(const EulerBasis& m) {
    return (m.locked ? std::atan2(-m.m20, m.m00) : std::atan2(m.m02, m.m22)) * kRad2Deg;
}

// Locked, the whole turn is reported as yaw (with roll 0).
double PitchOf(const EulerBasis& m) {
    return m.locked ? (m.m12 < 0 ? 90.0 : -90.0) : std::atan2(-m.m12, m.cosPitch) * kRad2Deg;
}
double RollOf(const EulerBasis& m) {
    return m.locked ? 0.0 : std::atan2(m.m10, m.m11) * kRad2Deg;
}

}  // namespace

Vec3 EulerAngles(Quat q) {
    EulerBasis m;
    if (!BasisOf(q, m)) return Vec3(0.0f);
    return Vec3(WrapDegrees360(PitchOf(m)), WrapDegrees360(YawOf(m)), WrapDegrees360(RollOf(m)));
}

Vec2 EulerPitchRoll(Quat q) {
    EulerBasis m;
    if (!BasisOf(q, m)) return Vec2(0.0f);
    return Vec2(WrapDegrees360(PitchOf(m)), WrapDegrees360(RollOf(m)));
}

float EulerYaw(Quat q) {
    EulerBasis m;
    return BasisOf(q, m) ? WrapDegrees360(YawOf(m)) : 0.0f;
}

Quat AngleAxis(float degrees, Vec3 axis) {
    // A unit axis (most are: the model's own axes) skips the normalising; its length is then
    // exactly 1, and dividing by it would change nothing.
    if (glm::dot(axis, axis) == 1.0f) return glm::angleAxis(degrees * Deg2Rad, axis);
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
