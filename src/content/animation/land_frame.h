#pragma once
// Internal: one sample of a walker's clip, built up by overlays (breathing, a call, a bite, the
// head lowered to graze, lying down, falling over, rearing, a gait) and then finished onto the
// pose: body first, feet placed by target, arms, folded wing fingers. Shared by the land and
// the flyers' ground clips.

#include <vector>

#include "content/animation/body_motion.h"

namespace dinosim::anim {

struct Frame {
    BodyPose body;
    std::vector<Foot> feet;  // Rig::Legs order
    float armSwing = 0;
    float armBend = 20;
    float armReach = 0;
    bool foldWings = true;  // flyers on the ground
    // Bends the neck further so the mouth comes down to `headHeight` above the ground, by this
    // weight (0 leaves the neck as the overlays set it): grazing, drinking, lying, fallen.
    float headToGround = 0;
    float headHeight = 0;
    // Lifts the whole body out of the ground where a limp pose would sink into it.
    bool keepAboveGround = false;
};

// Standing at rest in the class's ground stance.
Frame Standing(const Rig& rig);
void Finish(Pose& pose, Frame& frame);

// Overlays; `w` is a 0..1 weight, `u` the clip's normalized time.
void Breathe(const Rig& rig, Frame& f, float u, float cycles, float amount = 1);
void CallPose(const Rig& rig, Frame& f, float w);  // head up, jaw open
void LookPose(const Rig& rig, Frame& f, float yaw, float pitch);
void BitePose(const Rig& rig, Frame& f, float windUp, float strike, float open);
void GrazePose(const Rig& rig, Frame& f, float w, bool drinking);
void CrouchPose(const Rig& rig, Frame& f, float w);
// Lowered onto the belly by `down`; `headDown` lays the head on the ground (sleep) or keeps
// it up (sitting).
void LiePose(const Rig& rig, Frame& f, float down, float headDown);
// Fallen on its side (`side` +1 right, -1 left) by `w`.
void FallenPose(const Rig& rig, Frame& f, float w, float side);
// Up on the hind legs by `w`.
void RearPose(const Rig& rig, Frame& f, float w);
// Legs drawn up under the body, off the ground (jumps).
void TuckPose(const Rig& rig, Frame& f, float w);

// Gait: feet on their paths, body bob, sway, tail and arm swing. `speed` 0 walk … 1 run picks
// the cycle's shape; `direction` the way the body travels; `amount` scales the whole motion.
void GaitPose(const Rig& rig, Frame& f, float phase, float speed, Vec3 direction, float amount = 1);

// Lifts the body so no bone is below the ground (after the world pose is solved), and solves
// the world pose again unless `resolve` is false (the last step of a key, which reads only the
// local pose).
void KeepAboveGround(Pose& pose, bool resolve = true);

// Keys for a clip of `seconds` holding `motions` fast cycles (strides, beats, snaps).
int KeysFor(float seconds, float motions);

}  // namespace dinosim::anim
