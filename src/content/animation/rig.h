#pragma once
// The skeleton as the clip authoring code sees it: bone indices by role (resolved once from the
// SkeletonRoles, so sampling never looks names up), the rest pose, and the species' dimensions
// and gait timings that size every motion.

#include <vector>

#include "content/skeleton/skeleton_layout.h"
#include "content/species_data.h"

namespace dinosim::anim {

enum class MotionClass { Biped, Quadruped, Sprawler, Flyer, Swimmer, Fish, Shelled };

struct RigLimb {
    int upper = -1, middle = -1, lower = -1;
    int contact = -1;  // the bone that touches the ground (ball of the foot, knuckles, fingers)
    float side = 1;    // +1 right, -1 left
    bool fore = false;
    float reach = 0;  // rest length from the upper joint to the ground contact
    bool present() const { return upper >= 0; }
};

// Gait timings at size 1, in seconds and world units.
struct Timings {
    float scale = 1;      // slows everything of big animals: idles, attacks, lying down
    float walkCycle = 1;  // one full stride (both feet)
    float runCycle = 0.6f;
    float walkStride = 1;  // foot travel during one stance
    float runStride = 1;
    float swimCycle = 1.5f;
    float flapCycle = 0.8f;
};

struct Rig {
    const SkeletonLayout* layout = nullptr;
    const SpeciesData* species = nullptr;
    MotionClass motion = MotionClass::Biped;

    int root = -1;
    std::vector<int> spine, neck, tail;
    int head = -1, jaw = -1, headTip = -1;
    RigLimb rightLeg, leftLeg, rightArm, leftArm;
    std::vector<int> rightWing, leftWing, rightFin, leftFin, rightFlaps, leftFlaps, dorsal;
    std::vector<std::vector<int>> tentacles;
    int tailFin = -1;

    float hip = 1;     // Root height at rest
    float length = 1;  // body length
    float legLength = 1;
    float reach = 1;  // the shortest walking limb's reach: gaits are sized to it
    Timings timings;

    std::size_t boneCount() const { return layout->bones.size(); }
    Vec3 RestPosition(int bone) const { return layout->bones[bone].modelPosition; }
    Vec3 RestLocal(int bone) const { return layout->bones[bone].localPosition; }
    int Parent(int bone) const { return layout->bones[bone].parent; }
    // The four walking limbs that exist, hind legs first.
    std::vector<const RigLimb*> Legs() const;
};

MotionClass MotionClassOf(BodyPlan plan);

// Both referenced objects must outlive the rig.
Rig MakeRig(const SkeletonLayout& layout, const SpeciesData& species);

}  // namespace dinosim::anim
