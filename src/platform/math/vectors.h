#pragma once
// Vector helpers with the usual game-engine meaning. Degenerate input (zero vectors, zero
// normals) gives a harmless result — zero, the input unchanged, or an angle of 0 — never NaN.

#include "platform/math/types.h"

namespace dinosim {

// Unit vector along v, or zero when v is (nearly) zero.
Vec3 Normalized(Vec3 v);

float Distance(Vec3 a, Vec3 b);

// Degrees between two directions, in [0, 180]; 0 if either is zero.
float Angle(Vec3 from, Vec3 to);

// Angle(from, to), signed by the turn about `axis`: positive when rotating `from` by that many
// degrees about `axis` (see AngleAxis) gives `to`. SignedAngle(forward, right, up) == 90.
float SignedAngle(Vec3 from, Vec3 to, Vec3 axis);

// Component of v along `onNormal` (need not be unit); zero for a zero normal.
Vec3 Project(Vec3 v, Vec3 onNormal);

// v with its component along `planeNormal` removed; v itself for a zero normal.
Vec3 ProjectOnPlane(Vec3 v, Vec3 planeNormal);

// Mirror of `direction` off a surface with unit normal `normal`.
Vec3 Reflect(Vec3 direction, Vec3 normal);

// v shortened to at most maxLength.
Vec3 ClampMagnitude(Vec3 v, float maxLength);

// t is clamped to [0, 1].
Vec3 Lerp(Vec3 a, Vec3 b, float t);

// Steps from current toward target by at most maxDistanceDelta.
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistanceDelta);

}  // namespace dinosim
