/*
 * Gathers one frame of player input for the cameras and supplies their blending and angle
 * conversions. AnglesOf reads pitch and yaw back from a rotation and drops any roll, which lets a
 * camera take over the view another one left.
 */
#include "scenes/cameras/look_input.h"

#include <cmath>

#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/math/angles.h"
#include "platform/math/rotation.h"
#include "platform/math/scalar.h"

namespace dinosim {

CameraInput CameraInput::Sample() {
    CameraInput in;
    in.horizontal = Input::GetAxis("Horizontal");
    in.vertical = Input::GetAxis("Vertical");
    if (Input::GetKey(KeyCode::Space))
        in.lift = 1;
    else if (Input::GetKey(KeyCode::LeftControl))
        in.lift = -1;
    in.fast = Input::GetKey(KeyCode::LeftShift);
    if (Input::CursorLocked() || Input::GetMouseButton(2)) {
        in.lookX = Input::GetAxis("Mouse X");
        in.lookY = Input::GetAxis("Mouse Y");
    }
    return in;
}

float BlendShare(float perStep, float dt) {
    const float keep = 1.0f - Clamp01(perStep);
    if (dt <= 0) return 0;
    if (keep <= 0) return 1;
    // The remaining distance shrinks by keep per step: perStep 0.1 over 0.04 s leaves 0.9 squared,
    // 0.81, so the share is 0.19.
    return 1.0f - std::pow(keep, dt / static_cast<float>(kFixedStepSeconds));
}

Quat LookAngles(float pitch, float yaw) {
    return Euler(pitch, yaw, 0);
}

// The clamp stops a forward y that rounding pushed slightly past 1 from making asin return NaN.
void AnglesOf(const Quat& rotation, float& pitch, float& yaw) {
    const Vec3 f = Rotate(rotation, kForward);
    yaw = HeadingOf(f);
    // Positive pitch looks down.
    pitch = -std::asin(Clamp(f.y, -1.0f, 1.0f)) * Rad2Deg;
}

}  // namespace dinosim
