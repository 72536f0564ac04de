#pragma once
// The building blocks clips are made of: a body pose (hips, spine, neck, head, jaw, tail and
// travelling waves), feet placed by target (so planted feet stay planted while the body moves),
// gait foot paths, the resting stance of every motion class (a flyer on the ground stands on
// its folded wings), arms and wings. Angles are degrees about the model axes at rest: +pitch
// tips the nose (or a bone's far end) down, +yaw turns right, +roll turns right into up.

#include <array>
#include <vector>

#include "content/animation/pose.h"

namespace dinosim::anim {

inline constexpr float kPi = 3.14159265f;
inline float Wave(float u) {  // one sine period over u in [0, 1]
    return std::sin(2 * kPi * u);
}
inline float Bump(float u) {  // 0 → 1 → 0 over u in [0, 1], smooth at both ends
    return u <= 0 || u >= 1 ? 0.0f : 0.5f - 0.5f * std::cos(2 * kPi * u);
}
// 0 before a, 1 after b, smooth in between.
float Ease(float u, float a, float b);
// 0 outside [a, d], rising over [a, b], holding to c, falling over [c, d].
float Window(float u, float a, float b, float c, float d);

struct BodyPose {
    Vec3 rootOffset{0};  // hips, model frame
    Vec3 rootTurn{0};    // whole body at the hips
    Vec3 spine{0};       // spread over the spine bones
    Vec3 neck{0};        // spread over the neck bones
    Vec3 head{0};
    float jaw = 0;  // opening, degrees
    Vec3 tail{0};   // spread over the tail, more toward the tip
    // Travelling side-to-side wave from the chest to the tail tip (swimming, sprawling).
    float waveSpine = 0;   // amplitude per spine bone
    float waveTail = 0;    // amplitude at the tail tip
    float wavePhase = 0;   // 0..1
    float waveLength = 1;  // waves along the whole body
};

void ApplyBody(Pose& pose, const BodyPose& body);

// Where a foot (the limb's contact bone) goes, model frame, and the foot's pitch. A foot that
// is not planted hangs free instead: its limb swings by `swing` at the upper joint and bends by
// `bend` at the middle one (legs tucked in a jump, limp in death, pawing while rearing).
struct Foot {
    Vec3 contact{0};
    float pitch = 0;
    bool planted = true;
    float swing = 0;
    float bend = 0;
};

// The contact bone's rest position: the foot planted in the standing pose.
Vec3 RestContact(const Rig& rig, const RigLimb& limb);
// Standing feet for the rig's legs (Rig::Legs order); flyers put their wrists down beside the
// chest.
std::vector<Foot> StandingFeet(const Rig& rig);
// Solves every leg toward its foot; call after ApplyBody (it solves the world pose first).
void PlaceFeet(Pose& pose, const std::vector<Foot>& feet);

// Foot path of a gait. `phase` is the leg's own phase in [0, 1): stance first (foot on the
// ground sliding back by `stride`), then swing (lifted by `lift`, carried forward).
struct Gait {
    float stance = 0.6f;
    float stride = 1;
    float lift = 0.1f;
    float heelLift = 20;      // foot pitch at toe-off
    Vec3 direction{0, 0, 1};  // the way the body travels (feet slide the other way)
};
Foot GaitFoot(const Foot& standing, float phase, const Gait& gait);
// Per-leg phase offsets (Rig::Legs order) of a walk and of a run for the rig's motion class.
std::vector<float> WalkPhases(const Rig& rig);
std::vector<float> RunPhases(const Rig& rig);
// The resting posture of the class on the ground (flyers: torso raised on the folded wings).
void GroundStance(const Rig& rig, BodyPose& body);

// Bipeds' arms: forward swing, elbow bend and the hands' reach (claws out).
void ApplyArms(Pose& pose, float swing, float bend, float reach);

// Flyers' wings in the air: 0 folded … 1 spread, flap (+ up), sweep (+ back), and the fold of
// elbow and wrist during an upstroke (0..1).
struct Wings {
    float spread = 1;
    float flap = 0;
    float sweep = 0;
    float fold = 0;
    float fingerBend = 0;
};
void ApplyWings(Pose& pose, const Wings& wings);
// On the ground: the wing finger folds back along the forearm (after PlaceFeet).
void FoldWingFingers(Pose& pose);

// Swimmers' paddles and fins: flap (+ up), sweep (+ back) and twist for each side.
void ApplyPaddles(Pose& pose, float flapFore, float flapHind, float sweep, float twist);

}  // namespace dinosim::anim
