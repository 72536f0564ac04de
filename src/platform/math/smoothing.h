#pragma once
// Critically damped smoothing toward a moving target (Game Programming Gems 4, "Critically
// Damped Ease-In/Ease-Out Smoothing"): ω = 2 / smoothTime, x = ω·dt,
// e = 1 / (1 + x + 0.48x² + 0.235x³). `velocity` is the caller's state, carried from call to call.
// The change per call is limited to maxSpeed·smoothTime, and the result never passes the target:
// on reaching it the value stops there with zero velocity. smoothTime is at least 0.0001 so 0
// cannot divide by zero; dt may be 0 (nothing moves).

#include <limits>

#include "platform/math/types.h"

namespace dinosim {

inline constexpr float kUnlimitedSpeed = std::numeric_limits<float>::infinity();

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt,
                 float maxSpeed = kUnlimitedSpeed);

// Limits the length of the change, so direction is kept.
Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt,
                float maxSpeed = kUnlimitedSpeed);

// Smooths an angle in degrees along the shorter turn; the result is not wrapped.
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt,
                      float maxSpeed = kUnlimitedSpeed);

}  // namespace dinosim
