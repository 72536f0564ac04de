#include "creature/ground/bone_pose.h"

#include "platform/core/node.h"
#include "platform/math/rotation.h"

namespace dinosim::ground {

BonePose ChildPose(const BonePose& parent, const Node& child) {
    BonePose pose;
    pose.position = parent.Point(child.localPosition());
    pose.rotation = parent.rotation * child.localRotation();
    pose.scale = parent.scale * child.localScale();
    return pose;
}

BonePose WorldPose(const Node& node) {
    const Node::WorldPose& world = node.worldPose();  // cached on the node while it holds still
    return {world.position, world.rotation, world.scale};
}

BonePose TurnAbout(Node& bone, const BonePose& parent, float degrees, const Vec3& axis) {
    return TurnAbout(bone, parent, ChildPose(parent, bone), degrees, axis);
}

BonePose TurnAbout(Node& bone, const BonePose& parent, const BonePose& current, float degrees,
                   const Vec3& axis) {
    if (degrees == 0) return current;
    const Quat world = AngleAxis(degrees, axis) * current.rotation;
    bone.SetLocalRotation(glm::normalize(glm::inverse(parent.rotation) * world));
    return ChildPose(parent, bone);
}

BonePose TurnLocal(Node& bone, const BonePose& parent, const Quat& by) {
    bone.SetLocalRotation(glm::normalize(bone.localRotation() * by));
    return ChildPose(parent, bone);
}

Node* ChildAt(const Node& foot, ChildPath path) {
    if (path.first < 0) return const_cast<Node*>(&foot);
    Node* child = foot.GetChild(static_cast<std::size_t>(path.first));
    if (!child || path.second < 0) return child;
    return child->GetChild(static_cast<std::size_t>(path.second));
}

}  // namespace dinosim::ground
