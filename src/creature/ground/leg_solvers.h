#pragma once
// The five leg solvers of ground adaptation and the per-step leg-angle update that feeds them.
//
// Once per frame, after animation, a solver bends each animated leg by the creature's current
// leg angles (FR1…BL_Add), so the feet meet the ground found under them (FR_HIT…, FR_Norm…),
// and measures what is left: the hip-to-foot angle change the knee caused (`a`, kept in
// `_Add`), the foot's tilt against the ground (`b` sideways, `c` fore and aft) and the
// altitude error `alt` in percent (positive while the ground is closer than the leg reaches).
// Every physics step UpdateLegAngles eases the angles toward those measurements, so the next
// frame's pose comes closer. A planted leg then reaches: its hip and knee set the foot, as the
// angles turned it, on the ground (or as high over it as the animation lifts it), and the
// body comes down where a leg is too short. docs/ground.md maps the solvers' joint turns onto
// our bones.
//
// Nothing here allocates; a leg whose bones are missing is skipped.

#include "creature/creature.h"
#include "creature/ground/bone_pose.h"
#include "creature/ground/ground_probe.h"

namespace dinosim::ground {

// One limb: bone 1 (hip or shoulder), bone 2 (knee or elbow), bone 3 (foot or hand).
struct Limb {
    Limb() = default;
    Limb(Node* upperBone, Node* middleBone, Node* lowerBone)
        : upper(upperBone), middle(middleBone), lower(lowerBone) {}

    Node* upper = nullptr;
    Node* middle = nullptr;
    Node* lower = nullptr;
    // As animated, filled by PoseLimbs: the world poses of the upper bone's parent and of the
    // limb's three bones.
    bool posed = false;
    BonePose parent, upperPose, middlePose, foot;

    bool complete() const;
};

// The limbs in the solvers' order: front right, front left, back right, back left. The
// bipeds use only the back pair (right and left leg).
struct Limbs {
    Limb frontRight, frontLeft, backRight, backLeft;
};

// Starts loading the limbs' bones into the CPU cache (WarmLimbs), for a caller that has other
// work to do before it poses them.
void WarmLimbs(const Limbs& limbs);
// Fills the limbs' animated poses; limbs hanging from the same bone share one walk up the
// hierarchy. Warm the limbs first.
void PoseLimbs(Limbs& limbs);

// Runs the solver of `kind` on `c`'s legs; `probe` finds the ground under each sole. `floor` is
// a point of the plane the animation stands the feet on (the model's origin): with it, the
// planted legs then reach for the ground and the solver measures how far the body should come
// down for them (`bodyDropGoal`); without, the legs only take their angles.
// `feetOffset` (world units, Quad only) is not needed by our rigs, whose toes end on the sole.
void SolveLegs(Creature& c, IkType kind, const Limbs& limbs, float feetOffset,
               const GroundProbe& probe, const Vec3* floor = nullptr);

// The body comes down by at most this share of its hip height for its legs to reach: a
// walker's belly and thighs, colliders that stand on the terrain, would otherwise meet a slope
// and throw it; a flyer stands on long arms far from its body.
inline constexpr float kMostBodyDrop = 0.1f, kMostFlyerBodyDrop = 0.25f;

// One physics step of the leg angles and the body drop: toward the last measurements while the
// kind's legs are planted, decaying to zero otherwise.
void UpdateLegAngles(Creature& c, IkType kind);

// Where a foot meets the ground on our rigs, the point its ground is sampled under: a walker's
// toe (bone 3's first child's first child), a flyer's walking-finger tip or hind toe tip. The
// foot bone itself when the rig lacks that child.
Vec3 SolePoint(IkType kind, bool fore, const Node& foot);

// The knee target of an altitude error: bend (negative) by the error, up to `limit`, never
// stretch: −clamp(alt, 0, limit).
float KneeTarget(float alt, float limit);

}  // namespace dinosim::ground
