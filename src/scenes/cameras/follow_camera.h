#pragma once
// The follow camera: orbits a target node from behind and above. Each frame (LateUpdate, after
// the target has moved and been animated):
//   - mouse look turns the orbit, yaw freely and pitch within [minPitch, maxPitch] (mouse up
//     raises the pitch: the camera climbs and looks down more);
//   - the rotation eases toward (pitch, yaw) by rotationBlend per 0.02 s;
//   - the goal is target + up × withersSize × heightFactor − forward × distance, lifted to at
//     least the active terrain's surface + groundOffset;
//   - the position follows the goal by critically damped smoothing (smoothTime), and never
//     dips below the terrain's surface + groundOffset on the way.
// withersSize is the height of the target's shoulders (a creature's withers); the creature
// manager sets it and the distance from the followed creature. Without a target it holds still.

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/math/types.h"
#include "scenes/cameras/look_input.h"

namespace dinosim {

class Terrain;

class FollowCamera final : public Component {
  public:
    NodeRef target;
    float withersSize = 1;
    float heightFactor = 1.5f;
    float distance = 10;
    float smoothTime = 0.15f;
    float groundOffset = 0.1f;
    float minPitch = -30;
    float maxPitch = 60;
    float sensitivity = 2;
    bool invertY = false;
    float rotationBlend = 0.1f;

    float yaw = 0;     // degrees
    float pitch = 15;  // degrees, positive looks down
    Vec3 smoothVelocity{0};

    // Where the camera wants to be for a target at `targetPosition` when it looks along
    // `forward`; `terrain` may be null.
    static Vec3 Goal(const Vec3& targetPosition, const Vec3& forward, float withersSize,
                     float heightFactor, float distance, const Terrain* terrain,
                     float groundOffset);
    Vec3 CurrentGoal() const;

    // Takes the yaw from the node's rotation (the pitch clamped to the limits) and resets the
    // smoothing, so a hand-over from another camera does not jump.
    void SyncFromNode();
    // Jumps to the goal at the current look angles.
    void SnapToGoal();
    void Step(const CameraInput& input, float dt);

    void OnEnable() override { SyncFromNode(); }
    void LateUpdate() override;
};

}  // namespace dinosim
