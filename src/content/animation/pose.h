#pragma once
// One sampled pose of a rig and the tools that shape it: local rotations (post-multiplied, so
// several motions can add up on one bone), root offsets, forward kinematics in the model frame,
// aiming a bone and a two-bone limb solver with a pole. SampleClip turns a pose function of
// normalized time into an AnimationClip.

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "content/animation/rig.h"
#include "platform/animation/animation_clip.h"

namespace dinosim::anim {

class Pose {
  public:
    explicit Pose(const Rig& rig);

    const Rig& rig() const { return *rig_; }
    void Reset();

    // Post-multiplies the bone's local rotation by Euler(degrees) (pitch x, yaw y, roll z).
    // A bone index of -1 is ignored, so optional bones need no test.
    void Rotate(int bone, Vec3 eulerDegrees);
    void RotateBy(int bone, const Quat& q);
    void SetRotation(int bone, const Quat& local);
    const Quat& Rotation(int bone) const { return rotations_[bone]; }
    // Adds to the bone's local position (relative to its rest position).
    void Move(int bone, Vec3 offset);
    Vec3 LocalPosition(int bone) const;
    bool Touched(int bone) const { return touched_[bone]; }
    bool Moved(int bone) const { return moved_[bone]; }

    // Spreads a total bend over a chain; `taper` > 0 gives the later bones more of it.
    void Bend(const std::vector<int>& chain, Vec3 totalDegrees, float taper = 0);

    // Model-frame positions and rotations of every bone for the current local pose, or of one
    // bone's subtree (its parent's must be current).
    void SolveWorld();
    void SolveSubtree(int bone);
    // SolveWorld but for the subtrees of `skipped`: for callers that solve those themselves
    // before anything reads them.
    void SolveWorldExcept(std::span<const int> skipped);
    Vec3 WorldPosition(int bone) const { return worldPositions_[bone]; }
    const Quat& WorldRotation(int bone) const { return worldRotations_[bone]; }
    Quat ParentWorldRotation(int bone) const;
    Vec3 ParentWorldPosition(int bone) const;

    // Turns `bone` so that `child` lies along `direction` (model frame). Needs SolveWorld for
    // the bone's parent; updates the world pose of the bone's subtree.
    void Aim(int bone, int child, Vec3 direction);

    // Two-bone limb solve: places `limb.lower` at `target` (model frame), bending the middle
    // joint toward `pole`, and gives the lower bone the model-frame rotation `lowerWorld`.
    // Needs SolveWorld for the limb's parent; updates the world pose afterwards. False, with
    // the pose left as it was, for a limb without length or a target on its joint.
    bool SolveLimb(const RigLimb& limb, Vec3 target, Vec3 pole, const Quat& lowerWorld);

    // Moves this pose toward `other` by `t` (rotations slerped, offsets lerped); bones either
    // pose touches count as touched.
    void BlendToward(const Pose& other, float t);

  private:
    // The bone's model-frame pose from its parent's (which must be current).
    void SolveBone(int bone);

    const Rig* rig_;
    std::vector<Quat> rotations_;
    std::vector<Vec3> offsets_;
    std::vector<char> touched_;
    std::vector<char> moved_;
    std::vector<Vec3> worldPositions_;
    std::vector<Quat> worldRotations_;
    std::vector<char> skip_;  // scratch of SolveWorldExcept
};

// Samples `pose(u, p)` at `keys` + 1 evenly spaced normalized times u in [0, 1] into a clip of
// `length` seconds. A looping clip's last key is its first, so the loop closes exactly. Bones a
// pose never touches are left out (they keep their rest pose); bones that hold still get two
// keys.
using PoseFunction = std::function<void(float u, Pose& pose)>;
AnimationClipPtr SampleClip(const Rig& rig, std::string name, float length, bool loop, int keys,
                            const PoseFunction& pose);

}  // namespace dinosim::anim
