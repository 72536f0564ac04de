#pragma once
// Rotations as quaternions, in degrees, with the engine's conventions: Y up, +Z forward, +X
// right, left-handed. A positive angle about an axis turns clockwise when looking along the axis
// (yaw +90 turns forward into right; pitch +30 tips the nose down; roll +90 turns right into up).
//
// Rotate a vector with Rotate(q, v) or simply q * v (both expect a unit quaternion, which every
// function here returns); q1 * q2 applies q2 first, then q1. The other functions accept a
// quaternion of any non-zero length.

#include "platform/math/scalar.h"
#include "platform/math/types.h"

namespace dinosim {

// yaw(y) · pitch(x) · roll(z): roll about Z is applied first, then pitch about X, then yaw about Y.
Quat Euler(float x, float y, float z);
inline Quat Euler(Vec3 degrees) {
    return Euler(degrees.x, degrees.y, degrees.z);
}

// Euler angles (pitch x, yaw y, roll z) of q, each in [0, 360), such that Euler(result) == q.
// At pitch ±90 (gimbal lock) yaw and roll turn about the same axis; the whole turn is then
// reported as yaw and roll is 0.
Vec3 EulerAngles(Quat q);
// EulerAngles(q).y alone, for code that needs only the heading (two arc tangents fewer).
float EulerYaw(Quat q);
// EulerAngles(q).x and .z alone (pitch, roll), for code that needs only the tilt.
Vec2 EulerPitchRoll(Quat q);

// `degrees` about `axis` (need not be unit); identity for a zero axis.
Quat AngleAxis(float degrees, Vec3 axis);

Vec3 Rotate(Quat q, Vec3 v);
Quat Inverse(Quat q);

// Degrees of the smallest rotation taking a to b, in [0, 180].
float Angle(Quat a, Quat b);

// The rotation whose forward (+Z) points along `forward` and whose up (+Y) lies in the plane of
// forward and `up`. Identity for a zero forward; when forward is parallel to up, the smallest
// turn from +Z to forward.
Quat LookRotation(Vec3 forward, Vec3 up = kUp);

// The smallest rotation turning direction a into direction b; identity if either is zero;
// for opposite directions, 180 degrees about some axis perpendicular to a.
Quat FromToRotation(Vec3 a, Vec3 b);

// Spherical and normalised-linear interpolation along the shorter arc; t is clamped to [0, 1]
// except in SlerpUnclamped.
Quat Slerp(Quat a, Quat b, float t);
Quat SlerpUnclamped(Quat a, Quat b, float t);
Quat Nlerp(Quat a, Quat b, float t);
// Slerp of unit quaternions at a lerp's price when they are close (animation keys, pose
// blends): within 0.04° of Slerp; past 30° apart it is Slerp. Inline: animators call it for
// every bone key of every frame.
inline Quat BlendRotation(Quat a, Quat b, float t) {
    // Up to 30 degrees apart (quaternions' dot product at least cos 15°) a normalised lerp stays
    // within 0.04° of the slerp, without its acos and sines.
    constexpr float kNlerpCos = 0.966f;
    float cosAngle = glm::dot(a, b);
    if (cosAngle < 0.0f) {
        b = -b;
        cosAngle = -cosAngle;
    }
    if (cosAngle < kNlerpCos) return Slerp(a, b, t);
    t = Clamp01(t);
    return glm::normalize(a * (1.0f - t) + b * t);
}

// Turns `from` toward `to` by at most maxDegrees; returns `to` once within reach. A negative
// maxDegrees turns away.
Quat RotateTowards(Quat from, Quat to, float maxDegrees);

}  // namespace dinosim
