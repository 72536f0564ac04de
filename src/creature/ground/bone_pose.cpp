/*
 * Reads and turns single bones for the leg solvers, and loads a creature's limb bones into the
 * cache beforehand. The turn functions write only the bone's local rotation and return the
 * resulting world pose, which the caller passes on as the parent pose of the next bone down. Poses
 * held for bones below a turned one are stale until composed again.
 */
#include "creature/ground/bone_pose.h"

#include <algorithm>

#include "platform/core/node.h"
#include "platform/math/rotation.h"

namespace dinosim::ground {

BonePose WorldPose(const Node& node) {
    const Node::WorldPose& world = node.worldPose();  // cached on the node while it holds still
    return {world.position, world.rotation, world.scale};
}

BonePose TurnAbout(Node& bone, const BonePose& parent, float degrees, const Vec3& axis) {
    return TurnAbout(bone, parent, ChildPose(parent, bone), degrees, axis);
}

BonePose TurnAbout(Node& bone, const BonePose& parent, const BonePose& current, float degrees,
                   const Vec3& axis) {
    // A zero turn leaves the node unwritten, so its local rotation stays exactly as it was.
    if (degrees == 0) return current;
    // The turn is applied on the left because the axis is in world space; removing the parent's
    // rotation then gives the local one. Normalizing keeps rounding errors from building up over
    // repeated turns.
    const Quat world = AngleAxis(degrees, axis) * current.rotation;
    bone.SetLocalRotation(glm::normalize(glm::inverse(parent.rotation) * world));
    return Reoriented(parent, bone, current);
}

BonePose TurnLocal(Node& bone, const BonePose& parent, const BonePose& current, const Quat& by) {
    // Multiplying on the right turns about the bone's own axes, so the parent's rotation is needed
    // only for the returned pose.
    bone.SetLocalRotation(glm::normalize(bone.localRotation() * by));
    return Reoriented(parent, bone, current);
}

void WarmLimbs(const std::array<LimbBones, 4>& limbs) {
    for (const LimbBones& limb : limbs) {
        for (const Node* bone : limb) {
            if (bone) bone->Prefetch();
        }
    }
    // Level by level, since a level's addresses are only known once the level above has
    // arrived: the toes below each foot, and the bones above each upper bone (their world
    // poses are worked out from the root down).
    constexpr std::size_t kToes = 4, kToeChildren = 3;
    std::array<std::array<const Node*, kToes>, 4> toes{};
    std::array<const Node*, 4> above{};
    for (std::size_t i = 0; i < limbs.size(); ++i) {
        above[i] = limbs[i][0];
        if (limbs[i][2]) limbs[i][2]->PrefetchChildren();
    }
    // Moves each limb's pointer one bone up and requests it, returning false once all four have
    // run past the root. A limb without an upper bone starts at null and stays there.
    auto climb = [&] {
        bool any = false;
        for (const Node*& node : above) {
            if (node) node = node->parent();
            if (node) node->Prefetch();
            any = any || node;
        }
        return any;
    };
    // The climbs alternate with the toe steps so that each level's loads can overlap: a pointer is
    // followed only after other requests have been issued in between.
    climb();
    for (std::size_t i = 0; i < limbs.size(); ++i) {
        if (!limbs[i][2]) continue;
        const std::size_t count = std::min(kToes, limbs[i][2]->childCount());
        for (std::size_t t = 0; t < count; ++t) {
            toes[i][t] = limbs[i][2]->GetChild(t);
            toes[i][t]->Prefetch();
        }
    }
    climb();
    for (const auto& foot : toes) {
        for (const Node* toe : foot) {
            if (toe) toe->PrefetchChildren();
        }
    }
    climb();
    for (const auto& foot : toes) {
        for (const Node* toe : foot) {
            if (!toe) continue;
            const std::size_t count = std::min(kToeChildren, toe->childCount());
            for (std::size_t c = 0; c < count; ++c) toe->GetChild(c)->Prefetch();
        }
    }
    // The toes are done, so this finishes whatever remains of the chains up to the root.
    while (climb()) {
    }
}

Node* ChildAt(const Node& foot, ChildPath path) {
    // An empty path means the foot itself; the cast is needed because the result is a mutable
    // node.
    if (path.first < 0) return const_cast<Node*>(&foot);
    Node* child = foot.GetChild(static_cast<std::size_t>(path.first));
    if (!child || path.second < 0) return child;
    return child->GetChild(static_cast<std::size_t>(path.second));
}

}  // namespace dinosim::ground
