#pragma once
// How a creature moves itself: its mass and turning, the animation speed and the walking
// speed-up, and the per-step posture flags the species' state mapping sets (jumping, crouching,
// held in place, hovering). The pushes and the support against gravity in
// creature_locomotion.cpp own these fields.

namespace dinosim {

struct CreatureLocomotion {
    float baseMass = 1;    // rigid-body mass at size 1
    float ang_T = 0.025f;  // share of the way to the goal rotation turned per step
    float jumpMultiplier = 1;
    float animSpeed = 1;
    float speed = 1;  // scales every push
    float crouch_Max = 0;
    float walkingSpeedChange = 1;  // countdown before a long walk starts to speed up

    bool onJump = false, onCrouch = false, onReset = false;
    bool isConstrained = false;   // held in place (eating, sleeping): posture resets
    bool isOnLevitation = false;  // in the air on purpose (a jump, a hover)
};

}  // namespace dinosim
