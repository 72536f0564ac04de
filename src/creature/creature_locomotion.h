#pragma once
// How a creature moves itself: its mass and turning, the animation speed and the walking
// speed-up, and the per-step posture flags the species' state mapping sets (jumping, crouching,
// held in place, hovering). The pushes and the support against gravity in
// creature_locomotion.cpp own these fields.

namespace dinosim {

// The pushes (accelerations) of a species' gaits, from its species data; 0 for a gait it lacks.
struct GaitSpeeds {
    float walk = 0, run = 0, back = 0, strafe = 0;
    // Swimming ("Move" -1, 1, ±10, any other) and flopping when stranded.
    float swimBack = 0, swimForward = 0, swimSide = 0, swimFast = 0, stranded = 0;
    // Flying: take-off lift and the flight push flight + flightPitch × |"Pitch"|.
    float takeoff = 0, flight = 0, flightPitch = 0;
};

// A jumper's take-off and the horizontal carry through the air.
struct JumpPushes {
    float impulse = 0;                  // upward velocity change of the take-off
    bool scalesWithMultiplier = false;  // × jumpMultiplier
    float carryRun = 0, carryWalk = 0;
};

struct CreatureLocomotion {
    // Linear and angular drag of a body standing on the ground or in the water: a steady push
    // p settles at p / kGroundDrag units per second.
    static constexpr float kGroundDrag = 4;

    GaitSpeeds gaits;
    JumpPushes jump;

    float baseMass = 1;    // rigid-body mass at size 1
    float ang_T = 0.025f;  // share of the way to the goal rotation turned per step
    float jumpMultiplier = 1;
    float animSpeed = 1;
    float speed = 1;  // scales every push
    float crouch_Max = 0;
    float walkingSpeedChange = 1;  // countdown before a long walk starts to speed up

    bool onJump = false, onCrouch = false, onReset = false;
    // The support's hold on the goal height, asked for by the species' support and settled once
    // the state code of the same step has run (Creature::SettleSupport); and whether that state
    // code pushed the body up on purpose (a take-off) in this step.
    bool holdsGoalHeight = false, pushedUpThisStep = false;
    bool isConstrained = false;   // held in place (eating, sleeping): posture resets
    bool isOnLevitation = false;  // in the air on purpose (a jump, a hover)
};

}  // namespace dinosim
