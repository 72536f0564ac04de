#pragma once
// The measured shape of one creature's body, worked out once from its skeleton (in the bind
// pose) and its species data, and read by both the mesh builder and the zone colliders so the
// two always agree: the trunk (tail tip → hips → chest → neck → head) with its cross-sections,
// the head's mouth line and skull size, and the limb thicknesses.
//
// It works from the bone nodes and the SkeletonRoles's role names, not from one particular
// skeleton: a role the skeleton lacks (no tail, no neck, no limbs) is simply left out.

#include <string>
#include <unordered_map>
#include <vector>

#include "content/skeleton/skeleton_roles.h"
#include "content/species_data.h"
#include "content/template/mesh_shapes.h"

namespace dinosim {

class Node;

// The bones of a skeleton (the root bone and everything under it, depth first), with their
// bind-pose positions in the space of the model node.
class BoneSet {
  public:
    BoneSet(const Node& model, Node& rootBone);

    int Find(const std::string& name) const;  // -1 when absent (or empty)
    Vec3 Pos(int bone) const { return positions_[bone]; }
    Node* NodeAt(int bone) const { return nodes_[bone]; }
    int Parent(int bone) const { return parents_[bone]; }
    std::vector<int> Children(int bone) const;
    const std::vector<Node*>& nodes() const { return nodes_; }
    std::size_t size() const { return nodes_.size(); }

  private:
    std::vector<Node*> nodes_;
    std::vector<Vec3> positions_;
    std::vector<int> parents_;
    std::unordered_map<std::string, int> index_;
};

// One point of the trunk's centre line. `owner` is the bone that carries the stretch from this
// point to the next (the bone at its start in the skeleton's parent order).
struct TrunkPoint {
    Vec3 position{0};
    int owner = -1;
    Section size;
    float s = 0;  // arc-length fraction along the trunk, 0 tail tip … 1 head
};

// A point sampled anywhere along the trunk.
struct TrunkSample {
    Vec3 centre{0}, side{1, 0, 0}, up{0, 1, 0}, forward{0, 0, 1};
    Section size;
    BoneBlend blend;
    float t = 0;  // texture coordinate along the hide

    Vec3 Dorsal() const { return centre + up * size.above; }
    Vec3 Ventral() const { return centre - up * size.below; }
};

struct HeadShape {
    int head = -1, jaw = -1, tip = -1;
    Vec3 hinge{0};  // the jaw bone: the back of the mouth line
    Vec3 snout{0};  // the head tip: its front
    Vec3 forward{0, 0, 1}, side{1, 0, 0}, up{0, 1, 0};
    float length = 1;                    // of the mouth line
    float height = 0.4f, width = 0.35f;  // of the skull at its back, above the mouth line
    float t = 0.9f;                      // hide coordinate where the head begins

    // The mouth line at fraction s of its length (s may run past 0 and 1).
    Vec3 Mouth(float s) const { return hinge + forward * (s * length); }
};

struct BodyShape {
    const SpeciesData* species = nullptr;
    const SkeletonRoles* roles = nullptr;
    BoneSet bones;

    float halfWidth = 0.5f;  // of the body at its widest
    std::vector<TrunkPoint> trunk;
    HeadShape head;
    // Trunk fractions of the landmarks: the hips (root bone), the chest (last spine bone) and
    // the base of the neck (first neck bone, or the head when there is no neck).
    float hipsS = 0, chestS = 1, neckBaseS = 1;

    BodyShape(const SpeciesData& s, const SkeletonRoles& sp, const Node& model, Node& rootBone)
        : species(&s), roles(&sp), bones(model, rootBone) {}

    int Bone(const std::string& name) const { return bones.Find(name); }
    // The trunk at arc-length fraction s (clamped to 0..1).
    TrunkSample Sample(float s) const;
    // The trunk fraction nearest to the point (by its projection on the centre line).
    float NearestS(const Vec3& point) const;
    bool HasTrunk() const { return trunk.size() >= 2; }
};

// Measures the body. `rootBone` is the skeleton's root (the model node's first child).
BodyShape MeasureBody(const SpeciesData& species, const SkeletonRoles& roles, const Node& model,
                      Node& rootBone);

}  // namespace dinosim
