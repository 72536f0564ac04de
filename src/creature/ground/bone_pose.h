#pragma once
// World poses of a limb's bones for the leg solvers. A solver reads and turns a handful of
// bones every frame; walking the hierarchy up to the scene root for every query would cost a
// chain of transforms each time, so a solver takes the pose of the limb's parent once and
// composes the bones below it from their local transforms. Nothing here allocates.

#include <array>
#include <cstdint>

#include "platform/core/node.h"
#include "platform/math/types.h"

namespace dinosim {
namespace ground {

struct BonePose {
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1};

    Vec3 Point(const Vec3& local) const { return position + rotation * (scale * local); }
    Vec3 Axis(const Vec3& local) const { return rotation * local; }
};

// The node's world pose.
BonePose WorldPose(const Node& node);
// The world pose of `child` under a parent whose world pose is `parent`.
inline BonePose ChildPose(const BonePose& parent, const Node& child) {
    BonePose pose;
    pose.position = parent.Point(child.localPosition());
    pose.rotation = parent.rotation * child.localRotation();
    pose.scale = parent.scale * child.localScale();
    return pose;
}
// The world rotation of `child` alone, the same as ChildPose's.
inline Quat ChildRotation(const Quat& parent, const Node& child) {
    return parent * child.localRotation();
}
// The pose of a bone that turned about its own joint: `current` (its pose under `parent`
// before the turn) with the rotation its new local rotation gives; place and scale stay.
inline BonePose Reoriented(const BonePose& parent, const Node& bone, BonePose current) {
    current.rotation = ChildRotation(parent.rotation, bone);
    return current;
}

// Turns `bone` by `degrees` about the world direction `axis` through its joint; `parent` is the
// world pose of the bone's parent. Returns the bone's new world pose.
BonePose TurnAbout(Node& bone, const BonePose& parent, float degrees, const Vec3& axis);
// The same for a bone whose current world pose is already known.
BonePose TurnAbout(Node& bone, const BonePose& parent, const BonePose& current, float degrees,
                   const Vec3& axis);
// Post-multiplies the bone's local rotation by `by` (a turn about the bone's own axes);
// `current` is its world pose before.
BonePose TurnLocal(Node& bone, const BonePose& parent, const BonePose& current, const Quat& by);

// Starts loading up to four limbs into the CPU cache: each limb's three bones (upper, middle,
// foot; any may be null), every bone above the upper one, and the foot's first four children
// and their first three children (the toes the solvers measure and turn, a walker's ball and
// its three toes, a flyer's four toes and their tips). After animation these
// nodes are cold; walked one by one, each read would wait for the last. Here every level is
// asked for across all limbs at once, so a creature costs a few memory waits instead of dozens.
using LimbBones = std::array<Node*, 3>;
void WarmLimbs(const std::array<LimbBones, 4>& limbs);

// A bone below the foot bone by child indices: {} is the foot bone itself, {0} its first child,
// {0, 1} the second child of its first child.
struct ChildPath {
    std::int8_t first = -1;
    std::int8_t second = -1;
};
// The node at `path` under `foot`, or null when the rig has no such child.
Node* ChildAt(const Node& foot, ChildPath path);

}  // namespace ground
}  // namespace dinosim
