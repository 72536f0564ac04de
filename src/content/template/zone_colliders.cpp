#include "content/template/zone_colliders.h"

#include <algorithm>
#include <cmath>

#include "content/template/body_parts.h"
#include "platform/core/layers.h"
#include "platform/core/node.h"
#include "platform/math/rotation.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/sphere_collider.h"

namespace dinosim {

namespace {

// Fills the bone-local pose of a zone from its centre and axis in the model's space.
ZoneCollider Zone(const BodyShape& shape, int bone, std::string zone, const Vec3& centre,
                  const Vec3& axis) {
    ZoneCollider z;
    z.bone = shape.bones.NodeAt(bone)->name();
    z.zone = std::move(zone);
    // Bones carry the model's axes at rest only by convention: go through the bone's own
    // frame so any rig works.
    const Node& node = *shape.bones.NodeAt(bone);
    const Mat4 boneFromWorld = node.worldToLocalMatrix();
    const Mat4 worldFromModel = shape.bones.NodeAt(0)->parent()
                                    ? shape.bones.NodeAt(0)->parent()->localToWorldMatrix()
                                    : Mat4(1);
    const Mat4 boneFromModel = boneFromWorld * worldFromModel;
    z.localPosition = Vec3(boneFromModel * Vec4(centre, 1));
    const Vec3 localAxis = Vec3(boneFromModel * Vec4(axis, 0));
    z.localRotation =
        glm::length(localAxis) > 1e-6f ? LookRotation(localAxis, kUp) : IdentityQuat();
    return z;
}

ZoneCollider Capsule(const BodyShape& shape, int bone, std::string zone, const Vec3& from,
                     const Vec3& to, float radius) {
    const Vec3 axis = to - from;
    ZoneCollider z = Zone(shape, bone, std::move(zone), (from + to) * 0.5f,
                          glm::length(axis) > 1e-6f ? axis : Vec3(0, 0, 1));
    z.shape = ZoneCollider::Shape::Capsule;
    z.radius = std::max(radius, 0.01f);
    z.height = std::max(glm::length(axis) + 2 * z.radius, 2 * z.radius);
    return z;
}

void AddLimbZones(const BodyShape& shape, const LimbChain& chain, const char* zone,
                  std::vector<ZoneCollider>& plan) {
    const int upper = shape.Bone(chain.upper), middle = shape.Bone(chain.middle);
    if (upper < 0 || middle < 0) return;
    const Vec3 a = shape.bones.Pos(upper), b = shape.bones.Pos(middle);
    const float length = glm::length(b - a);
    const float radius = std::min(0.18f * length, 0.5f * shape.halfWidth);
    plan.push_back(Capsule(shape, upper, zone, a, b, radius));
}

}  // namespace

std::vector<ZoneCollider> PlanZoneColliders(const BodyShape& shape) {
    std::vector<ZoneCollider> plan;
    const SpeciesData& sp = *shape.species;
    const SkeletonRoles& roles = *shape.roles;
    const int root = shape.Bone(roles.root);
    if (root < 0) return plan;
    const float W = shape.halfWidth;

    // The core: the shell of a shelled swimmer, else the trunk from the hips to the chest.
    if (sp.bodyPlan == BodyPlan::ShelledSwimmer) {
        ZoneCollider core = Zone(shape, root, kCoreZone, shape.bones.Pos(root), Vec3(0, 0, 1));
        core.shape = ZoneCollider::Shape::Sphere;
        const float shell = sp.proportions.shellSize > 0 ? sp.proportions.shellSize : 2 * W;
        core.radius = 0.4f * std::min(shell, std::max(3 * W, 0.5f * shell));
        plan.push_back(core);
    } else if (shape.HasTrunk()) {
        const TrunkSample hips = shape.Sample(shape.hipsS);
        const TrunkSample chest = shape.Sample(std::max(shape.chestS, shape.hipsS + 0.02f));
        const TrunkSample belly = shape.Sample(0.5f * (shape.hipsS + shape.chestS));
        const float lift = 0.5f * (belly.size.above - belly.size.below);
        const Vec3 centre = (hips.centre + chest.centre) * 0.5f + belly.up * lift;
        const float length = glm::length(chest.centre - hips.centre) + belly.size.halfWidth;
        ZoneCollider core = Zone(shape, root, kCoreZone, centre, chest.centre - hips.centre);
        core.shape = ZoneCollider::Shape::Box;
        core.size = Vec3(1.6f * belly.size.halfWidth, 0.8f * (belly.size.above + belly.size.below),
                         std::max(length, 0.5f * W));
        plan.push_back(core);
    }

    // Head and jaw.
    const HeadShape& h = shape.head;
    if (h.head >= 0 && h.jaw >= 0 && h.tip >= 0) {
        const float skullRadius = 0.45f * std::min(h.height, h.width);
        const Vec3 up = h.up * (0.5f * h.height);
        plan.push_back(Capsule(shape, h.head, "head", h.Mouth(-0.05f) + up,
                               h.Mouth(0.55f) + up * 0.8f, skullRadius));
        const float jawRadius = std::max(0.2f * h.height, 0.15f * h.width);
        plan.push_back(Capsule(shape, h.jaw, "jaw", h.Mouth(0.3f) - h.up * jawRadius,
                               h.Mouth(0.95f) - h.up * (0.5f * jawRadius), jawRadius));
    }

    // Neck, when there is one to speak of.
    if (!roles.neck.empty() && h.head >= 0) {
        const int neck0 = shape.Bone(roles.neck.front());
        if (neck0 >= 0) {
            const Vec3 a = shape.bones.Pos(neck0), b = shape.bones.Pos(h.head);
            const TrunkSample at = shape.Sample(0.5f * (shape.neckBaseS + 1));
            if (glm::length(b - a) > 0.6f * W) {
                plan.push_back(Capsule(
                    shape, neck0, "neck", a, b,
                    0.8f * std::max(at.size.halfWidth, 0.5f * (at.size.above + at.size.below))));
            }
        }
    }

    // Tail, in two pieces so its swing carries the far half.
    if (roles.tail.size() >= 2) {
        const std::size_t half = roles.tail.size() / 2;
        const int t0 = shape.Bone(roles.tail.front()), tm = shape.Bone(roles.tail[half]);
        const int tl = shape.Bone(roles.tail.back());
        if (t0 >= 0 && tm >= 0 && tl >= 0) {
            const TrunkSample base = shape.Sample(shape.NearestS(shape.bones.Pos(t0)));
            const TrunkSample mid = shape.Sample(shape.NearestS(shape.bones.Pos(tm)));
            const Vec3 tip = shape.Sample(0.01f).centre;
            plan.push_back(Capsule(shape, t0, "tail", shape.bones.Pos(t0), shape.bones.Pos(tm),
                                   0.8f * std::min(base.size.halfWidth, base.size.above)));
            plan.push_back(Capsule(shape, tm, "tail", shape.bones.Pos(tm), tip,
                                   0.7f * std::min(mid.size.halfWidth, mid.size.above)));
        }
    }

    // Limbs: thighs and upper arms (fins and flippers for swimmers, wings for flyers).
    const bool water = sp.bodyPlan == BodyPlan::Swimmer || sp.bodyPlan == BodyPlan::Fish;
    AddLimbZones(shape, roles.rightLeg, water ? "fin" : kLegZone, plan);
    AddLimbZones(shape, roles.leftLeg, water ? "fin" : kLegZone, plan);
    const char* fore = sp.bodyPlan == BodyPlan::Flyer ? "wing" : water ? "fin" : "arm";
    AddLimbZones(shape, roles.rightArm, fore, plan);
    AddLimbZones(shape, roles.leftArm, fore, plan);

    // What the terrain must hold up keeps its contact with it: the core of a walker (the
    // creature's own support holds its height on the ground; the core is what lands and rests
    // on it), everything of a flyer (it lands on its wings and tail as much as on its feet) and
    // of a swimmer (it glides over the seabed on its fins and tail; with its core alone a flat
    // swimmer slid into the rising seabed). A walker's legs, head, neck, tail and arms meet
    // bodies, not the ground: against the terrain they only pushed against the support, at the
    // cost of a contact each per step.
    const bool flyer = sp.bodyPlan == BodyPlan::Flyer;
    const bool swimmer = sp.bodyPlan == BodyPlan::Swimmer || sp.bodyPlan == BodyPlan::Fish ||
                         sp.bodyPlan == BodyPlan::ShelledSwimmer;
    for (ZoneCollider& z : plan) {
        z.touchesTerrain = flyer || swimmer || z.zone == kCoreZone;
    }
    return plan;
}

int PlaceZoneColliders(Node& rootBone, const std::vector<ZoneCollider>& plan) {
    int placed = 0;
    for (const ZoneCollider& z : plan) {
        Node* bone = rootBone.name() == z.bone ? &rootBone : rootBone.FindDeep(z.bone);
        if (!bone) continue;
        Node& node = bone->CreateChild(z.zone);
        node.SetLocalPosition(z.localPosition);
        node.SetLocalRotation(z.localRotation);
        node.SetLayer(Layers::kDefault);
        Collider* collider = nullptr;
        switch (z.shape) {
            case ZoneCollider::Shape::Box: {
                auto& box = node.AddComponent<BoxCollider>();
                box.SetSize(z.size);
                collider = &box;
                break;
            }
            case ZoneCollider::Shape::Sphere: {
                auto& sphere = node.AddComponent<SphereCollider>();
                sphere.SetRadius(z.radius);
                collider = &sphere;
                break;
            }
            case ZoneCollider::Shape::Capsule: {
                auto& capsule = node.AddComponent<CapsuleCollider>();
                capsule.SetDirection(2);
                capsule.SetRadius(z.radius);
                capsule.SetHeight(z.height);
                collider = &capsule;
                break;
            }
        }
        collider->SetTouchesTerrain(z.touchesTerrain);
        ++placed;
    }
    return placed;
}

}  // namespace dinosim
