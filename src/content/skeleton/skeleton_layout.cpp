/*
 * Derives a species' bone list from its body plan, checks it and turns it into nodes.
 * MakeSkeletonLayout resolves the dimensions once and hands them to the builder for the plan,
 * which fills both bones and roles. BuildSkeleton runs CheckSkeletonLayout before creating
 * anything, and its single pass over the bones relies on the parent-first order verified there.
 * Lookups are linear scans over the bone list, with indices serving as bone identities.
 */
#include "content/skeleton/skeleton_layout.h"

#include <set>

#include "content/skeleton/body_plan_layouts.h"
#include "platform/core/node.h"

namespace dinosim {

// The set only filters repeats; the vector keeps first-seen order. Empty names are skipped, so
// absent limbs or fins add nothing. `model` is left out because it names the model node, not a
// bone.
std::vector<std::string> SkeletonRoles::AllNames() const {
    std::vector<std::string> names;
    std::set<std::string> seen;
    auto add = [&](const std::string& name) {
        if (!name.empty() && seen.insert(name).second) names.push_back(name);
    };
    auto addAll = [&](const std::vector<std::string>& list) {
        for (const std::string& name : list) add(name);
    };
    add(root);
    addAll(spine);
    addAll(neck);
    add(head);
    add(jaw);
    add(headTip);
    addAll(tail);
    for (const LimbChain* limb : {&rightLeg, &leftLeg, &rightArm, &leftArm}) {
        add(limb->upper);
        add(limb->middle);
        add(limb->lower);
    }
    addAll(rightWing);
    addAll(leftWing);
    addAll(rightFin);
    addAll(leftFin);
    addAll(rightFlaps);
    addAll(leftFlaps);
    for (const auto& tentacle : tentacles) addAll(tentacle);
    addAll(dorsalFin);
    add(tailFin);
    return names;
}

// If a name occurs twice, the lowest index wins.
int SkeletonLayout::Find(const std::string& name) const {
    for (std::size_t i = 0; i < bones.size(); ++i) {
        if (bones[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

// The pointer refers into `bones` and becomes invalid if that vector reallocates. An unknown name
// gives null.
const BoneDef* SkeletonLayout::Bone(const std::string& name) const {
    const int i = Find(name);
    return i < 0 ? nullptr : &bones[i];
}

// Ascending index is also the order in which BuildSkeleton creates siblings, so the first entry
// here matches the first child node. Passing -1 lists the bones directly under the model node.
std::vector<int> SkeletonLayout::Children(int bone) const {
    std::vector<int> children;
    for (std::size_t i = 0; i < bones.size(); ++i) {
        if (bones[i].parent == bone) children.push_back(static_cast<int>(i));
    }
    return children;
}

std::string SkeletonLayout::PathOf(int bone) const {
    std::string path;
    // Climbs towards the root, prepending each name: "Spine1", then "Spine0/Spine1", then
    // "Root/Spine0/Spine1". The climb ends because a parent's index is lower than its child's.
    for (int b = bone; b >= 0; b = bones[b].parent) {
        path = path.empty() ? bones[b].name : bones[b].name + "/" + path;
    }
    return path;
}

SkeletonLayout MakeSkeletonLayout(const SpeciesData& species) {
    using namespace skeleton_detail;
    SkeletonLayout layout;
    layout.plan = species.bodyPlan;
    layout.roles.model = species.name;
    const Dimensions d = ResolveDimensions(species);
    // A plan value matching no case leaves the bone list empty, which CheckSkeletonLayout reports
    // as a missing root.
    switch (species.bodyPlan) {
        case BodyPlan::LargeBiped:
            LayoutBiped(species, d, true, layout);
            break;
        case BodyPlan::SmallBiped:
            LayoutBiped(species, d, false, layout);
            break;
        case BodyPlan::Quadruped:
            LayoutQuadruped(species, d, false, layout);
            break;
        // Sauropods share the quadruped builder; the flag selects longer neck and tail chains,
        // straighter legs and an unclamped shoulder height.
        case BodyPlan::Sauropod:
            LayoutQuadruped(species, d, true, layout);
            break;
        case BodyPlan::Sprawler:
            LayoutSprawler(species, d, layout);
            break;
        case BodyPlan::Flyer:
            LayoutFlyer(species, d, layout);
            break;
        case BodyPlan::Swimmer:
            LayoutSwimmer(species, d, layout);
            break;
        case BodyPlan::Fish:
            LayoutFish(species, d, layout);
            break;
        case BodyPlan::ShelledSwimmer:
            LayoutShelled(species, d, layout);
            break;
    }
    return layout;
}

std::vector<std::string> CheckSkeletonLayout(const SkeletonLayout& layout) {
    std::vector<std::string> problems;
    std::set<std::string> names;
    for (std::size_t i = 0; i < layout.bones.size(); ++i) {
        const BoneDef& bone = layout.bones[i];
        if (bone.name.empty()) problems.push_back("bone " + std::to_string(i) + " has no name");
        if (!names.insert(bone.name).second) problems.push_back("bone '" + bone.name + "' twice");
        // Also rejects a bone that is its own parent: for bone 3, parents 3 and 5 fail while 2
        // passes. This guarantee lets BuildSkeleton index its node list without a check.
        if (bone.parent >= static_cast<int>(i)) {
            problems.push_back("bone '" + bone.name + "' comes before its parent");
        }
    }
    const SkeletonRoles& roles = layout.roles;
    if (layout.bones.empty() || layout.bones.front().name != roles.root ||
        layout.bones.front().parent != -1) {
        problems.push_back("the root bone '" + roles.root + "' is not the first bone");
    }
    // Limbs without names never reach this test, so legless plans pass.
    for (const std::string& name : roles.AllNames()) {
        if (layout.Find(name) < 0) problems.push_back("roles names '" + name + "', not a bone");
    }
    const int head = layout.Find(roles.head);
    // A missing head yields an empty child list, so the test below stops before calling front(). A
    // head and jaw are therefore required of every body plan.
    const std::vector<int> headChildren = head < 0 ? std::vector<int>{} : layout.Children(head);
    if (headChildren.empty() || layout.bones[headChildren.front()].name != roles.jaw) {
        problems.push_back("the jaw '" + roles.jaw + "' is not the head's first child");
    } else {
        const std::vector<int> jawChildren = layout.Children(headChildren.front());
        if (jawChildren.empty() || layout.bones[jawChildren.front()].name != roles.headTip) {
            problems.push_back("the head tip '" + roles.headTip + "' is not the jaw's first child");
        }
    }
    return problems;
}

Node* BuildSkeleton(Node& model, const SkeletonLayout& layout, std::string& error) {
    // Tested before any node is created, as is the layout below, so a failed call leaves the model
    // unchanged.
    if (model.childCount() != 0) {
        error = "model node '" + model.name() +
                "' already has children; the root bone must become its first child";
        return nullptr;
    }
    if (const auto problems = CheckSkeletonLayout(layout); !problems.empty()) {
        // Only the first problem is passed on; call CheckSkeletonLayout directly to see the full
        // list.
        error = "skeleton of '" + layout.roles.model + "': " + problems.front();
        return nullptr;
    }
    std::vector<Node*> nodes;
    nodes.reserve(layout.bones.size());
    for (const BoneDef& bone : layout.bones) {
        // `nodes` runs parallel to `layout.bones`, so a parent's bone index finds its node,
        // already created in an earlier pass of the loop.
        Node& parent = bone.parent < 0 ? model : *nodes[bone.parent];
        Node& node = parent.CreateChild(bone.name);
        node.SetLocalPosition(bone.localPosition);
        node.SetLocalRotation(IdentityQuat());
        nodes.push_back(&node);
    }
    // The check has ruled out an empty list and confirmed that the first bone is the root.
    return nodes.front();
}

}  // namespace dinosim
