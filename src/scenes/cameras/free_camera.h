#pragma once
// Free flight: the camera flies where it looks. "Horizontal"/"Vertical" move it sideways and
// forward, Space up and Left Control down (along the camera's own axes), Left Shift four times
// faster; mouse look turns it (yaw unlimited, pitch within ±89.9°) while look input counts
// (see look_input.h). It never goes below the active terrain's surface + floorHeight.
//
// Motion follows the game's camera rig: the push d = rotation × (h, lift, v) acts as a force
// d·|d| on a body of `mass` (fastMass with Shift) with linear drag 1, so flight eases in and
// out and tops out at |d| / (mass · drag): 10 m/s, or 40 m/s fast. Rotation eases toward the
// look angles by `rotationBlend` per 0.02 s. Runs in LateUpdate on the frame's game time, so
// it is smooth at any frame rate and stands still while the game is paused.

#include "platform/core/component.h"
#include "platform/math/types.h"
#include "scenes/cameras/look_input.h"

namespace dinosim {

class FreeCamera final : public Component {
  public:
    float sensitivity = 2;  // degrees per unit of look input
    bool invertY = false;
    float mass = 0.1f;
    float fastMass = 0.025f;
    float drag = 1;
    float floorHeight = 1;  // least height above the terrain
    float rotationBlend = 0.1f;
    float maxPitch = 89.9f;

    float yaw = 0;    // degrees
    float pitch = 0;  // degrees, positive looks down
    Vec3 velocity{0};

    // Takes the look angles from the node's current rotation and stops (on enable, and when
    // another camera hands over).
    void SyncFromNode();
    // Advances flight by `dt` seconds of input.
    void Step(const CameraInput& input, float dt);

    void OnEnable() override { SyncFromNode(); }
    void LateUpdate() override;
};

}  // namespace dinosim
