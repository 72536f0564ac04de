/*
 * Advances a value one step along a damped spring, whose speed lives in the caller's velocity
 * between calls. Both SmoothDamp forms limit the distance, aim at a target brought that near, take
 * the step, then stop on the real target if it was passed. SmoothDampAngle only picks the
 * equivalent target angle nearest to current and leaves the rest to the scalar form.
 */
#include "platform/math/smoothing.h"

#include <algorithm>
#include <cmath>

#include "platform/math/angles.h"
#include "platform/math/scalar.h"

namespace dinosim {

namespace {

constexpr float kMinSmoothTime = 0.0001f;

// The decay factor e of the critically damped spring over one step.
float Decay(float omega, float dt) {
    float x = omega * dt;
    return 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
}

}  // namespace

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt,
                 float maxSpeed) {
    smoothTime = std::max(kMinSmoothTime, smoothTime);
    float omega = 2.0f / smoothTime;
    float decay = Decay(omega, dt);

    float originalTarget = target;
    float maxChange = maxSpeed * smoothTime;
    float change = Clamp(current - target, -maxChange, maxChange);
    // From 0 toward 10 with maxSpeed 2 and smoothTime 1, change is -2 and this step aims at 2.
    target = current - change;

    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;

    // Arrived or passed the target: stop on it.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        output = originalTarget;
        velocity = 0.0f;
    }
    return output;
}

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt,
                float maxSpeed) {
    smoothTime = std::max(kMinSmoothTime, smoothTime);
    float omega = 2.0f / smoothTime;
    float decay = Decay(omega, dt);

    Vec3 originalTarget = target;
    float maxChange = maxSpeed * smoothTime;
    Vec3 change = current - target;
    float sqrChange = glm::dot(change, change);
    // Scaling only beyond the limit keeps an infinite maxChange and a zero sqrChange out of the
    // division.
    if (sqrChange > maxChange * maxChange) change *= maxChange / std::sqrt(sqrChange);
    target = current - change;

    Vec3 temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    Vec3 output = target + (change + temp) * decay;

    // Passed the target (it now lies behind us along the way we came): stop on it.
    if (glm::dot(originalTarget - current, output - originalTarget) > 0.0f) {
        output = originalTarget;
        velocity = Vec3(0.0f);
    }
    return output;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt,
                      float maxSpeed) {
    // From 350 toward 10 the target becomes 370, so the value rises through 360.
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, velocity, smoothTime, dt, maxSpeed);
}

}  // namespace dinosim
