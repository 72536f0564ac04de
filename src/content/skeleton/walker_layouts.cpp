// Skeletons of the walking body plans: large and small bipeds, quadrupeds, sauropods and
// sprawlers. All stand in their bind pose: the hips (Root) at hip height over the model origin,
// the spine running forward (+Z), the tail backward, the feet on the ground (y = 0).

#include <algorithm>
#include <cmath>

#include "content/skeleton/body_plan_layouts.h"

namespace dinosim::skeleton_detail {

namespace {

constexpr Side kSides[] = {Side::Right, Side::Left};

Vec3 Direction(float degreesUp) {
    const float a = glm::radians(degreesUp);
    return {0, std::sin(a), std::cos(a)};
}

// Horizontal reach from the hips to the shoulders once tail, neck and head are taken out.
float TrunkLength(const Dimensions& d, float neckDegreesUp, float minimumShare) {
    const float neckReach = d.neck * std::cos(glm::radians(neckDegreesUp));
    return std::max(d.length - d.tail - neckReach - d.head, minimumShare * d.length);
}

// Three toes reaching `reach` ahead of `z`, the main one first; `mainFirst` false puts inner,
// middle, outer (the order the large-biped solver reads).
std::vector<Vec3> ThreeToes(float x, float sign, float z, float reach, float spread,
                            bool mainFirst) {
    const Vec3 inner(x - sign * spread, 0, z + 0.85f * reach);
    const Vec3 middle(x, 0, z + reach);
    const Vec3 outer(x + sign * spread, 0, z + 0.85f * reach);
    if (mainFirst) return {middle, inner, outer};
    return {inner, middle, outer};
}

}  // namespace

void LayoutBiped(const SpeciesData&, const Dimensions& d, bool large, SkeletonLayout& layout) {
    LayoutWriter w(layout);
    SkeletonRoles& roles = layout.roles;
    const float h = d.hip;
    const float neckUp = large ? 30.0f : 45.0f;
    const float trunk = TrunkLength(d, neckUp, 0.18f);

    const int root = w.Add("Root", -1, {0, h, 0});
    roles.root = "Root";
    const int chest =
        AddSpine(w, roles, root, 3, {0, h * 1.01f, 0.22f * trunk}, {0, h * 1.04f, 0.8f * trunk});
    AddNeckAndHead(w, roles, chest, 3, {0, h * 1.05f, trunk}, Direction(neckUp), d.neck, d.head,
                   large ? 5.0f : 12.0f);
    AddTail(w, roles, root, large ? 7 : 6, {0, h, 0}, d.tail, std::min(0.12f, 0.6f * h / d.tail));

    // Digitigrade legs: knee ahead of the hip, ankle behind the knee, the ball of the foot
    // under the hip and three forward toes.
    const float leg = d.leg;
    for (Side side : kSides) {
        const float s = Sign(side);
        const float x = s * 0.3f * d.width;
        LimbChain& chain = side == Side::Right ? roles.rightLeg : roles.leftLeg;
        AddWalkingLimb(w, side, root, HindLegNames(), {x, h * 0.97f, 0},
                       {x, h * 0.57f, 0.13f * leg}, {x, h * 0.2f, -0.07f * leg},
                       {x, 0.03f * h, 0.05f * leg},
                       ThreeToes(x, s, 0, 0.25f * leg, 0.06f * leg, !large), chain);
    }
    // Small arms hanging under the chest, hands forward.
    const float arm = d.arm > 0 ? d.arm : 0.2f * leg;
    for (Side side : kSides) {
        const float s = Sign(side);
        const float x = s * 0.28f * d.width;
        const Vec3 shoulder(x, h * 0.96f, 0.85f * trunk);
        const Vec3 elbow = shoulder + Vec3(s * 0.04f * arm, -0.45f * arm, -0.06f * arm);
        const Vec3 wrist = elbow + Vec3(0, -0.08f * arm, 0.4f * arm);
        const Vec3 knuckle = wrist + Vec3(0, -0.03f * arm, 0.12f * arm);
        LimbChain& chain = side == Side::Right ? roles.rightArm : roles.leftArm;
        AddWalkingLimb(w, side, chest, ForeLegNames(), shoulder, elbow, wrist, knuckle,
                       {knuckle + Vec3(0, -0.02f * arm, 0.12f * arm)}, chain);
    }
}

void LayoutQuadruped(const SpeciesData&, const Dimensions& d, bool sauropod,
                     SkeletonLayout& layout) {
    LayoutWriter w(layout);
    SkeletonRoles& roles = layout.roles;
    const float h = d.hip;
    const float arm = d.arm > 0 ? d.arm : d.leg;
    // Shoulder height follows the fore legs: low in stegosaurs, high in brachiosaurs.
    const float shoulder = sauropod ? arm * 0.95f : std::clamp(arm * 0.95f, 0.6f * h, 1.3f * h);
    const float neckUp = sauropod ? (arm > d.leg ? 50.0f : 22.0f) : 8.0f;
    const float trunk = TrunkLength(d, neckUp, 0.25f);

    const int root = w.Add("Root", -1, {0, h, 0});
    roles.root = "Root";
    const int chest = AddSpine(w, roles, root, 4, {0, h * 1.02f, 0.2f * trunk},
                               {0, shoulder * 1.04f, 0.9f * trunk});
    AddNeckAndHead(w, roles, chest, sauropod ? 6 : 3, {0, shoulder * 1.05f, trunk},
                   Direction(neckUp), d.neck, d.head, sauropod ? 20.0f : 25.0f);
    AddTail(w, roles, root, sauropod ? 10 : 6, {0, h, 0}, d.tail,
            std::min(sauropod ? 0.1f : 0.15f, 0.7f * h / d.tail));

    const float leg = d.leg;
    const float kneeAhead = sauropod ? 0.03f : 0.09f;  // columns for the giants
    for (Side side : kSides) {
        const float s = Sign(side);
        const float x = s * 0.32f * d.width;
        LimbChain& chain = side == Side::Right ? roles.rightLeg : roles.leftLeg;
        AddWalkingLimb(w, side, root, HindLegNames(), {x, h * 0.96f, 0},
                       {x, h * 0.55f, kneeAhead * leg}, {x, h * 0.14f, -0.4f * kneeAhead * leg},
                       {x, 0.02f * h, 0.05f * leg},
                       ThreeToes(x, s, 0, 0.15f * leg, 0.05f * leg, true), chain);
    }
    const float z = 0.92f * trunk;
    for (Side side : kSides) {
        const float s = Sign(side);
        const float x = s * 0.32f * d.width;
        LimbChain& chain = side == Side::Right ? roles.rightArm : roles.leftArm;
        AddWalkingLimb(w, side, chest, ForeLegNames(), {x, shoulder * 0.95f, z},
                       {x, shoulder * 0.55f, z - 0.06f * arm},
                       {x, shoulder * 0.14f, z + 0.02f * arm},
                       {x, 0.02f * shoulder, z + 0.05f * arm},
                       ThreeToes(x, s, z, 0.13f * arm, 0.04f * arm, true), chain);
    }
}

void LayoutSprawler(const SpeciesData&, const Dimensions& d, SkeletonLayout& layout) {
    LayoutWriter w(layout);
    SkeletonRoles& roles = layout.roles;
    const float h = d.hip;
    const float trunk = TrunkLength(d, 5.0f, 0.22f);

    const int root = w.Add("Root", -1, {0, h, 0});
    roles.root = "Root";
    const int chest = AddSpine(w, roles, root, 4, {0, h, 0.2f * trunk}, {0, h, 0.9f * trunk});
    AddNeckAndHead(w, roles, chest, 2, {0, h, trunk}, Direction(5.0f), d.neck, d.head, 4.0f);
    // The long tail sweeps close to the ground.
    AddTail(w, roles, root, 8, {0, h, 0}, d.tail, std::min(0.25f, 0.8f * h / d.tail));

    // Legs splay sideways: upper bone out, lower bone down, foot pointing forward.
    const float hipX = 0.35f * d.width;
    struct Limb {
        float length;
        int parent;
        float z;
        LimbNames names;
        bool hind;
    };
    const float arm = d.arm > 0 ? d.arm : d.leg;
    const Limb limbs[] = {{d.leg, root, 0.0f, HindLegNames(), true},
                          {arm, chest, 0.9f * trunk, ForeLegNames(), false}};
    for (const Limb& limb : limbs) {
        for (Side side : kSides) {
            const float s = Sign(side);
            const float l = limb.length;
            const float outer = s * (hipX + 0.5f * l);
            const Vec3 ball(s * (hipX + 0.55f * l), 0.02f * h, limb.z + 0.1f * l);
            LimbChain& chain = limb.hind ? (side == Side::Right ? roles.rightLeg : roles.leftLeg)
                                         : (side == Side::Right ? roles.rightArm : roles.leftArm);
            AddWalkingLimb(w, side, limb.parent, limb.names, {s * hipX, h * 0.95f, limb.z},
                           {s * (hipX + 0.45f * l), h * 0.9f, limb.z + 0.05f * l},
                           {outer, 0.14f * h, limb.z + 0.02f * l}, ball,
                           {ball + Vec3(s * 0.05f * l, -0.02f * h, 0.18f * l),
                            ball + Vec3(0, -0.02f * h, 0.15f * l),
                            ball + Vec3(s * 0.1f * l, -0.02f * h, 0.12f * l)},
                           chain);
        }
    }
}

}  // namespace dinosim::skeleton_detail
