#pragma once
// A species' skeleton as plain data: every bone with its parent and rest pose, plus the
// SkeletonRoles naming the bones by role. MakeSkeletonLayout derives it from the species' body
// plan and proportions (assets/species); BuildSkeleton turns it into bone nodes under the
// creature's model node. The animation clips of the species are authored against the same
// layout, so the clips and the nodes always agree.
//
//   SkeletonLayout layout = MakeSkeletonLayout(species);
//   Node* root = BuildSkeleton(modelNode, layout, error);  // "Root", first child of the model
//
// Positions are in world units at size 1, in the model node's frame (the model node sits at
// the creature's root, on the ground under the hips). Rest rotations are all the identity
// (see skeleton_roles.h for the rig conventions).

#include <string>
#include <vector>

#include "content/skeleton/skeleton_roles.h"
#include "content/species_data.h"
#include "platform/math/types.h"

namespace dinosim {

class Node;

struct BoneDef {
    std::string name;
    int parent = -1;     // index into SkeletonLayout::bones; -1 = the model node
    Vec3 localPosition;  // relative to the parent at rest
    Vec3 modelPosition;  // in the model node's frame at rest
};

struct SkeletonLayout {
    BodyPlan plan = BodyPlan::LargeBiped;
    std::vector<BoneDef> bones;  // parents always come before their children
    SkeletonRoles roles;

    // Index of the bone, or -1.
    int Find(const std::string& name) const;
    const BoneDef* Bone(const std::string& name) const;
    // Indices of the bone's children in child order.
    std::vector<int> Children(int bone) const;
    // The bone's name path from the model node ("Root/Spine0/…"), "" for -1.
    std::string PathOf(int bone) const;
};

// The skeleton of `species` from its body plan and proportions. Never fails: missing or zero
// proportions fall back to shares of the body length.
SkeletonLayout MakeSkeletonLayout(const SpeciesData& species);

// Just the bone names by role of the species' skeleton.
inline SkeletonRoles SkeletonRolesOf(const SpeciesData& species) {
    return MakeSkeletonLayout(species).roles;
}

// Problems of a layout: duplicate or empty names, a parent after its child, a role naming a bone
// that is not a bone, a broken head → jaw → tip chain, the root not the first bone. Empty when
// sound.
std::vector<std::string> CheckSkeletonLayout(const SkeletonLayout& layout);

// Creates the bone nodes under `model` (which must have no children yet, so that the root bone
// becomes its first child) with their rest poses. Returns the root bone, or null with `error`
// set when `model` already has children or the layout is unsound.
Node* BuildSkeleton(Node& model, const SkeletonLayout& layout, std::string& error);

}  // namespace dinosim
