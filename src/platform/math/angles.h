#pragma once
// Angle helpers in degrees. Headings are clockwise seen from above: the heading of a horizontal
// direction (x, z) is atan2(x, z), so +Z is 0, +X is 90 and -Z is 180. Signed results lie in
// (-180, 180].

#include "platform/math/types.h"

namespace dinosim {

// Heading of the horizontal part of `dir` in (-180, 180]; 0 for a vertical or zero direction.
float HeadingOf(Vec3 dir);

// The angle wrapped into (-180, 180].
float WrapAngle(float degrees);

// Shortest signed turn from `current` to `target`, in (-180, 180]: DeltaAngle(350, 10) == 20.
float DeltaAngle(float current, float target);

// Lerp along the shortest turn, t clamped to [0, 1]. The result is not wrapped:
// LerpAngle(350, 10, 0.5) == 360.
float LerpAngle(float a, float b, float t);

// Turns current toward target along the shortest way by at most maxDelta degrees; returns
// target itself once within reach.
float MoveTowardsAngle(float current, float target, float maxDelta);

}  // namespace dinosim
