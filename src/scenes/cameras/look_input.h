#pragma once
// What the scene cameras read from the player each frame, and the smoothing they share.
// Look input counts while the cursor is locked or the middle mouse button is held, as in the
// game's camera rig. Camera components take a CameraInput so tests and the creature manager can
// drive them without a device.

#include "platform/math/types.h"

namespace dinosim {

struct CameraInput {
    float horizontal = 0;  // "Horizontal": strafe, −1..1
    float vertical = 0;    // "Vertical": forward / back
    float lift = 0;        // +1 Space (up), −1 Left Control (down)
    bool fast = false;     // Left Shift
    float lookX = 0;       // "Mouse X", when look input counts; else 0
    float lookY = 0;       // "Mouse Y", up positive

    // This frame's input from the input registry.
    static CameraInput Sample();
};

// The share of the way to its goal a value moves in `dt` seconds when it moves `perStep` of the
// way every 0.02 s step: frame-rate independent blending.
float BlendShare(float perStep, float dt);

// The rotation of a camera at pitch (degrees, positive looks down) and yaw (degrees clockwise
// from +Z), no roll.
Quat LookAngles(float pitch, float yaw);
// Pitch (−90..90) and yaw (−180..180) of the direction a rotation looks along.
void AnglesOf(const Quat& rotation, float& pitch, float& yaw);

}  // namespace dinosim
