#pragma once
// The skeleton as the clip authoring code sees it: bone indices by role (resolved once from the
// SkeletonRoles, so sampling never looks names up), the rest pose, and the species' dimensions
// and gait timings that size every motion.

#include <array>
#include <cstddef>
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

// The walking limbs of a rig, hind legs first; a small value that points into the rig.
struct LegList {
    std::array<const RigLimb*, 4> limbs{};
    std::size_t count = 0;

    std::size_t size() const { return count; }
    const RigLimb* operator[](std::size_t i) const { return limbs[i]; }
    const RigLimb* const* begin() const { return limbs.data(); }
    const RigLimb* const* end() const { return limbs.data() + count; }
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

    // The layout's parents and rest offsets side by side (sampling reads them for every bone
    // of every key), and each bone's subtree: the bone and its descendants in stored order.
    std::vector<int> parents;
    std::vector<Vec3> restLocals;
    std::vector<int> subtreeBones;
    std::vector<int> subtreeStart;  // bone b's subtree is [start[b], start[b + 1])

    std::size_t boneCount() const { return parents.size(); }
    Vec3 RestPosition(int bone) const { return layout->bones[bone].modelPosition; }
    Vec3 RestLocal(int bone) const { return restLocals[bone]; }
    int Parent(int bone) const { return parents[bone]; }
    // The four walking limbs that exist, hind legs first.
    LegList Legs() const;
};

MotionClass MotionClassOf(BodyPlan plan);

// Both referenced objects must outlive the rig.
Rig MakeRig(const SkeletonLayout& layout, const SpeciesData& species);

}  // namespace dinosim::anim
