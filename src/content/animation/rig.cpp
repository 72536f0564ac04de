#include "content/animation/rig.h"

#include <algorithm>
#include <cmath>

#include "creature/creature_locomotion.h"

namespace dinosim::anim {

namespace {

int Index(const SkeletonLayout& layout, const std::string& name) {
    return name.empty() ? -1 : layout.Find(name);
}

std::vector<int> Indices(const SkeletonLayout& layout, const std::vector<std::string>& names) {
    std::vector<int> out;
    for (const std::string& name : names) {
        if (const int i = Index(layout, name); i >= 0) out.push_back(i);
    }
    return out;
}

// The ground contact of a limb: the flyers' wrists touch down with the walking fingers (the
// wrist's child 1); every other limb with the ball bone (the lower bone's first child).
RigLimb MakeLimb(const SkeletonLayout& layout, const LimbChain& chain, float side, bool fore,
                 bool flyerArm) {
    RigLimb limb;
    limb.upper = Index(layout, chain.upper);
    limb.middle = Index(layout, chain.middle);
    limb.lower = Index(layout, chain.lower);
    limb.side = side;
    limb.fore = fore;
    if (limb.lower >= 0) {
        const std::vector<int> children = layout.Children(limb.lower);
        const std::size_t pick = flyerArm ? 1 : 0;
        if (children.size() > pick) limb.contact = children[pick];
    }
    if (limb.contact >= 0) {
        auto length = [&](int bone) { return glm::length(layout.bones[bone].localPosition); };
        limb.reach = length(limb.middle) + length(limb.lower) + length(limb.contact);
    }
    return limb;
}

float Speed(float push) {
    // On the ground, at the drag locomotion sets there, a steady push settles at push / drag
    // units per second.
    return std::max(push, 1.0f) / CreatureLocomotion::kGroundDrag;
}

Timings MakeTimings(const SpeciesData& s, float hip, float leg, float length) {
    // `leg` is the shortest walking limb's reach: every foot must keep up with the others.
    Timings t;
    t.scale = std::clamp(std::sqrt(hip / 3.0f), 0.6f, 1.4f);
    // A stance covers at most about a leg length walking and 1.4 running; the cycle follows
    // from the gait's speed so planted feet keep pace with the ground.
    constexpr float kWalkStance = 0.6f, kRunStance = 0.38f;
    const float walkSpeed = Speed(s.pushes.walk);
    const float runSpeed = Speed(std::max(s.pushes.run, s.pushes.walk));
    t.walkCycle = std::clamp(0.8f * leg / (walkSpeed * kWalkStance), 0.45f, 3.0f);
    t.runCycle = std::clamp(1.1f * leg / (runSpeed * kRunStance), 0.3f, 0.85f * t.walkCycle);
    t.walkStride = std::min(walkSpeed * kWalkStance * t.walkCycle, 0.8f * leg);
    t.runStride = std::min(runSpeed * kRunStance * t.runCycle, 1.1f * leg);
    t.swimCycle = std::clamp(0.45f * std::sqrt(length), 0.6f, 3.5f);
    const float span = s.proportions.wingSpan > 0 ? s.proportions.wingSpan : length;
    t.flapCycle = std::clamp(0.26f * std::sqrt(span), 0.3f, 1.4f);
    return t;
}

}  // namespace

MotionClass MotionClassOf(BodyPlan plan) {
    switch (plan) {
        case BodyPlan::LargeBiped:
        case BodyPlan::SmallBiped:
            return MotionClass::Biped;
        case BodyPlan::Quadruped:
        case BodyPlan::Sauropod:
            return MotionClass::Quadruped;
        case BodyPlan::Sprawler:
            return MotionClass::Sprawler;
        case BodyPlan::Flyer:
            return MotionClass::Flyer;
        case BodyPlan::Swimmer:
            return MotionClass::Swimmer;
        case BodyPlan::Fish:
            return MotionClass::Fish;
        case BodyPlan::ShelledSwimmer:
            return MotionClass::Shelled;
    }
    return MotionClass::Biped;
}

LegList Rig::Legs() const {
    LegList legs;
    for (const RigLimb* limb : {&rightLeg, &leftLeg, &rightArm, &leftArm}) {
        if (limb->present() && limb->contact >= 0) legs.limbs[legs.count++] = limb;
    }
    return legs;
}

Rig MakeRig(const SkeletonLayout& layout, const SpeciesData& species) {
    const SkeletonRoles& roles = layout.roles;
    Rig rig;
    rig.layout = &layout;
    const std::size_t n = layout.bones.size();
    for (const auto& bone : layout.bones) {
        rig.parents.push_back(bone.parent);
        rig.restLocals.push_back(bone.localPosition);
    }
    // Bones are stored parents first, so a bone's descendants follow it: one pass from the bone
    // on, keeping those whose parent was kept, lists its subtree in stored order.
    std::vector<char> inside(n);
    for (std::size_t b = 0; b < n; ++b) {
        rig.subtreeStart.push_back(static_cast<int>(rig.subtreeBones.size()));
        std::fill(inside.begin(), inside.end(), 0);
        inside[b] = 1;
        rig.subtreeBones.push_back(static_cast<int>(b));
        for (std::size_t i = b + 1; i < n; ++i) {
            const int parent = rig.parents[i];
            if (parent < 0 || !inside[parent]) continue;
            inside[i] = 1;
            rig.subtreeBones.push_back(static_cast<int>(i));
        }
    }
    rig.subtreeStart.push_back(static_cast<int>(rig.subtreeBones.size()));
    rig.species = &species;
    rig.motion = MotionClassOf(layout.plan);
    rig.root = Index(layout, roles.root);
    rig.spine = Indices(layout, roles.spine);
    rig.neck = Indices(layout, roles.neck);
    rig.tail = Indices(layout, roles.tail);
    rig.head = Index(layout, roles.head);
    rig.jaw = Index(layout, roles.jaw);
    rig.headTip = Index(layout, roles.headTip);
    const bool walker = rig.motion == MotionClass::Biped || rig.motion == MotionClass::Quadruped ||
                        rig.motion == MotionClass::Sprawler || rig.motion == MotionClass::Flyer;
    const bool flyer = rig.motion == MotionClass::Flyer;
    rig.rightLeg = MakeLimb(layout, roles.rightLeg, 1, false, false);
    rig.leftLeg = MakeLimb(layout, roles.leftLeg, -1, false, false);
    rig.rightArm = MakeLimb(layout, roles.rightArm, 1, true, flyer);
    rig.leftArm = MakeLimb(layout, roles.leftArm, -1, true, flyer);
    if (!walker || rig.motion == MotionClass::Biped) {
        // Arms of bipeds and every limb of the swimmers move freely: no ground contact.
        rig.rightArm.contact = rig.leftArm.contact = -1;
    }
    if (!walker) rig.rightLeg.contact = rig.leftLeg.contact = -1;
    rig.rightWing = Indices(layout, roles.rightWing);
    rig.leftWing = Indices(layout, roles.leftWing);
    rig.rightFin = Indices(layout, roles.rightFin);
    rig.leftFin = Indices(layout, roles.leftFin);
    rig.rightFlaps = Indices(layout, roles.rightFlaps);
    rig.leftFlaps = Indices(layout, roles.leftFlaps);
    rig.dorsal = Indices(layout, roles.dorsalFin);
    for (const auto& tentacle : roles.tentacles) rig.tentacles.push_back(Indices(layout, tentacle));
    rig.tailFin = Index(layout, roles.tailFin);

    rig.hip = layout.bones.empty() ? 1.0f : layout.bones.front().modelPosition.y;
    rig.length = species.proportions.length > 0 ? species.proportions.length : 1.0f;
    rig.legLength = species.proportions.legLength > 0 ? species.proportions.legLength : rig.hip;
    rig.reach = rig.legLength;
    for (const RigLimb* limb : rig.Legs()) rig.reach = std::min(rig.reach, limb->reach);
    rig.timings = MakeTimings(species, rig.hip, rig.reach, rig.length);
    return rig;
}

}  // namespace dinosim::anim
