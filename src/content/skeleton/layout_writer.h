#pragma once
// Internal helpers of the body-plan skeleton builders: a writer that places bones by their
// position in the model frame, the species' dimensions with fallbacks, and the chains every
// plan shares (spine, neck and head with jaw and tip, tail, limbs). Not for use outside
// content/skeleton.

#include <string>
#include <vector>

#include "content/skeleton/skeleton_layout.h"

namespace dinosim::skeleton_detail {

// Proportions at size 1 with every missing value filled from the body length.
struct Dimensions {
    float length = 1;
    float width = 0.2f;
    float hip = 0.5f;  // hip height, or the centre line of legless bodies
    float neck = 0.1f;
    float tail = 0.3f;
    float head = 0.15f;
    float leg = 0.5f;
    float arm = 0.3f;
    float span = 0;   // flyers: wing tip to wing tip
    float fin = 0;    // main fin or flipper
    float shell = 0;  // shell length
};

Dimensions ResolveDimensions(const SpeciesData& species);

class LayoutWriter {
  public:
    explicit LayoutWriter(SkeletonLayout& layout) : layout_(layout) {}

    // Adds a bone at `modelPosition` under `parent` (-1: the model node); returns its index.
    int Add(const std::string& name, int parent, Vec3 modelPosition);
    Vec3 Pos(int bone) const;
    const std::string& Name(int bone) const;

  private:
    SkeletonLayout& layout_;
};

enum class Side { Right, Left };
inline float Sign(Side side) {
    return side == Side::Right ? 1.0f : -1.0f;
}
inline std::string SideName(Side side, const std::string& bone) {
    return (side == Side::Right ? "Right_" : "Left_") + bone;
}

// Spine0..n-1 from `start` to `end` (each the child of the previous one, the first of
// `parent`). Returns the last spine bone.
int AddSpine(LayoutWriter& w, SkeletonRoles& roles, int parent, int count, Vec3 start, Vec3 end);

// Neck0..n-1 from `base` along `direction` over `neckLength`, then Head at the neck's end with
// Jaw (first child) and Head_Tip (the jaw's first child) `headLength` ahead. `headPitchDown`
// tips the head line down (degrees). Returns the head.
int AddNeckAndHead(LayoutWriter& w, SkeletonRoles& roles, int parent, int neckCount, Vec3 base,
                   Vec3 direction, float neckLength, float headLength, float headPitchDown);

// Tail0..n-1 behind `start` over `length`, drooping by `droop` (a share of the length) at the
// tip. Returns the last tail bone.
int AddTail(LayoutWriter& w, SkeletonRoles& roles, int parent, int count, Vec3 start, float length,
            float droop);

// One limb: upper → middle → lower at the given joints, then the foot of a walker: a ball bone
// at `ball` and toes at `toes` (first = main toe), each toe a child of the ball. Names are
// "<Side>_<upper>", …; returns the lower bone.
struct LimbNames {
    std::string upper, middle, lower, ball, toe;  // toe names get 0, 1, 2… appended
};
int AddWalkingLimb(LayoutWriter& w, Side side, int parent, const LimbNames& names, Vec3 upper,
                   Vec3 middle, Vec3 lower, Vec3 ball, const std::vector<Vec3>& toes,
                   LimbChain& chain);

// The standard walking-limb names.
LimbNames HindLegNames();  // Hips, Leg, Foot0, Foot1, Toe
LimbNames ForeLegNames();  // Arm0, Arm1, Hand, Hand1, Finger

}  // namespace dinosim::skeleton_detail
