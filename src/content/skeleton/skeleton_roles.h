#pragma once
// The bone names of one species' skeleton, by role. Species code, ground adaptation, head
// steering, the mesh builders and the tests read bone names from here and never spell them out
// a second time.
//
// Rig conventions (every body plan):
//  - The model node (named after the species, "Carn") has the bone `root` ("Root") as its FIRST
//    child, at the hips (or the body's centre line for legless animals), so the creature's
//    withersSize — the distance from the creature's root node to the first child of its first
//    child — is the hip height.
//  - Every bone's rest local rotation is the identity: at rest each bone's axes are the model's
//    (+X right, +Y up, +Z forward). Turning a bone about its local Y is a yaw, about X a pitch
//    (positive tips the child end down/back), about Z a roll. Clips and steering post-multiply
//    local rotations, so these axes stay meaningful for every bone. The body's forward direction
//    along a bone is its +Z axis, the body's up its +Y.
//  - `head` has `jaw` as its first child, and `headTip` (the mouth's front, the creature's
//    reach point) is the jaw's first child: the head's first grandchild.
//  - Limbs are three bones (1 upper joint, 2 middle joint, 3 foot or hand). The lower bone's
//    children carry the feet, in the child order the leg solvers read:
//      large and small bipeds (LgBiped, SmBiped), quadrupeds (Quad) and sprawlers (Convex):
//        lower → child 0 "ball" bone at the ground → its children are the toes; child 0 is the
//        main toe (for LgBiped children 0, 1, 2 are the inner, middle and outer toe). The foot
//        length is |lower − lower.child0.child0|.
//      flyers (Flying): hind foot `lower` has the four toes as children 0–3 (each with a tip
//        child); fore limb `lower` (the wrist) has child 0 the wing finger (`rightWing`) and
//        child 1 the walking fingers touching the ground (with a tip child).
//  - Legless plans have no limb chains (empty names) and IkType None.

#include <string>
#include <vector>

namespace dinosim {

struct LimbChain {
    std::string upper;   // bone 1: hip or shoulder
    std::string middle;  // bone 2: knee or elbow
    std::string lower;   // bone 3: foot or hand (the solvers' foot bone)

    bool empty() const { return upper.empty(); }
};

struct SkeletonRoles {
    std::string model;               // the model node's name: the species ("Carn")
    std::string root;                // "Root", the model node's first child
    std::vector<std::string> spine;  // "Spine0"… from the hips toward the shoulders
    std::vector<std::string> neck;   // "Neck0"… from the shoulders toward the head
    std::vector<std::string> tail;   // "Tail0"… from the hips toward the tip
    std::string head;                // "Head"
    std::string jaw;                 // the head's first child
    std::string headTip;             // the jaw's first child

    LimbChain rightLeg, leftLeg;  // hind legs: RLeg1..3, LLeg1..3 ("Right_Hips", …)
    LimbChain rightArm,
        leftArm;  // fore limbs: RArm1..3, LArm1..3 (quadrupeds, flyers, bipeds' arms)

    std::vector<std::string> rightWing, leftWing;     // flyers: wing finger, knuckle to tip
    std::vector<std::string> rightFin, leftFin;       // fish pectoral fins, base to tip
    std::vector<std::string> rightFlaps, leftFlaps;   // lateral swimming flaps, front to back
    std::vector<std::vector<std::string>> tentacles;  // shelled swimmers: base to tip each
    std::vector<std::string> dorsalFin;               // base to tip
    std::string tailFin;                              // the last tail bone's fin, if any

    // Whether both hind legs, and both fore limbs (legs, wing arms, bipeds' small arms, or a
    // swimmer's flippers), are there.
    bool HasHindLegs() const { return !rightLeg.empty() && !leftLeg.empty(); }
    bool HasForeLimbs() const { return !rightArm.empty() && !leftArm.empty(); }

    // Every bone name these roles mention, without repeats, in a stable order.
    std::vector<std::string> AllNames() const;
};

}  // namespace dinosim
