/*
 * Reduces angle work to WrapAngle, which DeltaAngle uses to get the signed turn that LerpAngle and
 * MoveTowardsAngle then follow.
 */
#include "platform/math/angles.h"

#include <cmath>

#include "platform/math/scalar.h"

namespace dinosim {

float HeadingOf(Vec3 dir) {
    if (dir.x == 0.0f && dir.z == 0.0f) return 0.0f;
    // atan2(-0, -1) is -180; keep the half-open range (-180, 180].
    return WrapAngle(std::atan2(dir.x, dir.z) * Rad2Deg);
}

float WrapAngle(float degrees) {
    float wrapped = Repeat(degrees, 360.0f);
    // 190 becomes -170, while -180 arrives here as 180 and stays.
    return wrapped > 180.0f ? wrapped - 360.0f : wrapped;
}

float DeltaAngle(float current, float target) {
    return WrapAngle(target - current);
}

float LerpAngle(float a, float b, float t) {
    return a + DeltaAngle(a, b) * Clamp01(t);
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
    float delta = DeltaAngle(current, target);
    // A negative maxDelta cannot pass this test, so MoveTowards then turns away.
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}

}  // namespace dinosim
