// Ground adaptation (Creature::GetGroundPos): once per frame after animation, the ground under
// the body and under each foot, the body's ground height `posY` and normal, the ground and water
// flags, the rigid body's contact settings, the body tilt locomotion turns toward, and the leg
// solver of the creature's kind.
//
// Ground is found by downward rays against the first layer, or by sampling the scene's terrain
// height field (the manager's `useRaycast` picks one for the whole scene). Where no ground is
// found a height is set below the creature: minus its own height, which for any creature above
// height 0 reads as "no ground there".
#include <algorithm>
#include <initializer_list>

#include "creature/creature.h"
#include "creature/ground/ground_probe.h"
#include "creature/ground/leg_solvers.h"
#include "creature/manager.h"
#include "platform/core/node.h"
#include "platform/math/math.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/terrain/terrain.h"

namespace dinosim {

namespace {

// One foot's ground, under its foot bone. A miss leaves the normal and sets only the height to
// the sentinel; returns whether ground was found.
bool SampleFoot(const ground::Limb& limb, const ground::GroundProbe& probe, float sentinel,
                Vec3& hit, Vec3& normal) {
    if (limb.posed && probe.Sample(limb.foot.position, hit, normal)) return true;
    hit.y = sentinel;
    return false;
}

// Starts loading all of an object (a component, a creature's record) into the CPU cache.
template <class T>
[[gnu::always_inline]] inline void Warm(const T& object) {
    const char* bytes = reinterpret_cast<const char*>(&object);
    for (std::size_t at = 0; at < sizeof(T); at += 64) __builtin_prefetch(bytes + at);
}

// The node under the creature's root that holds its skeleton (the model), found from any of
// the leg bones; null when none is given.
Node* ModelOf(const Node& root, std::initializer_list<Node*> bones) {
    for (Node* bone : bones) {
        for (Node* n = bone; n; n = n->parent()) {
            if (n->parent() == &root) return n;
        }
    }
    return nullptr;
}

// A point held in the model's space, in the world as the model stands now, and back.
Vec3 FromModel(const Node::WorldPose& model, const Vec3& local) {
    return model.position + model.rotation * (model.scale * local);
}
Vec3 ToModel(const Node::WorldPose& model, const Vec3& world) {
    return (glm::inverse(model.rotation) * (world - model.position)) / model.scale;
}
// A model scaled flat on some axis holds no point (nothing comes back out of it).
bool CanHold(const Node::WorldPose& model) {
    const Vec3 s = glm::abs(model.scale);
    return s.x > 1e-6f && s.y > 1e-6f && s.z > 1e-6f;
}

}  // namespace

bool Creature::HeldPose::Holds(const Animator* animator) const {
    return animator && animator->poseCount() == pose && model.Get();
}

void Creature::UpdateHeadPos(bool freshPose) {
    const Animator* animator = anm.Get();
    if (!freshPose && held_.headTipHeld && held_.Holds(animator)) {
        headPos = FromModel(held_.model.Get()->worldPose(), held_.headTip);
        return;
    }
    Node* head = Head.Get();
    Node* jaw = head ? head->GetChild(0) : nullptr;
    Node* tip = jaw ? jaw->GetChild(0) : nullptr;
    if (!tip) return;
    headPos = tip->position();
    if (!freshPose || !animator) return;
    Node* model = ModelOf(GetNode(), {tip});
    if (!model || !CanHold(model->worldPose())) return;
    if (held_.pose != animator->poseCount() || held_.model.GetHandle() != model->GetHandle()) {
        held_.pose = animator->poseCount();
        held_.model = NodeRef(model);
        held_.feetHeld = false;
    }
    held_.headTip = ToModel(model->worldPose(), headPos);
    held_.headTipHeld = true;
}

void Creature::GetGroundPos(IkType ikType, Node* RLeg1, Node* RLeg2, Node* RLeg3, Node* LLeg1,
                            Node* LLeg2, Node* LLeg3, Node* RArm1, Node* RArm2, Node* RArm3,
                            Node* LArm1, Node* LArm2, Node* LArm3, float FeetOffset) {
    // After animation the creature's records, its bones, its rigid body and its animator are
    // cold in the CPU cache: all of them are asked for first, so that the reads below overlap
    // instead of each waiting for the last.
    Warm(static_cast<const CreatureGround&>(*this));
    Warm(static_cast<const CreatureStatus&>(*this));
    __builtin_prefetch(&body);  // the handles
    __builtin_prefetch(&steeredPose_);
    ground::Limbs limbs{
        {RArm1, RArm2, RArm3}, {LArm1, LArm2, LArm3}, {RLeg1, RLeg2, RLeg3}, {LLeg1, LLeg2, LLeg3}};
    Node& root = GetNode();
    Rigidbody* rb = body.Get();
    const Animator* animator = anm.Get();
    if (rb) Warm(*rb);
    if (animator) Warm(*animator);
    // The solver bends the pose the animator wrote this frame; a culled, disabled or resting
    // animator wrote none, and bending last frame's bent pose again would wind the legs up.
    // Without a new pose the feet are read where the last one held them, and no bone is read.
    const bool animated = !animator || PoseIsFresh();
    const bool feetHeld = !animated && held_.feetHeld && held_.Holds(animator);
    if (!feetHeld) {
        for (const ground::Limb* limb :
             {&limbs.frontRight, &limbs.frontLeft, &limbs.backRight, &limbs.backLeft}) {
            for (const Node* bone : {limb->upper, limb->middle, limb->lower}) {
                if (bone) bone->Prefetch();
            }
        }
        if (ikType != IkType::None) ground::WarmLimbs(limbs);  // the bones above and below
    }
    if (rb) rb->PrefetchCenterOfMass();  // the body has arrived by now
    const Vec3 position = root.position();
    // Minus the creature's height lies below it only while it is above height 0 (and more
    // than its size above it); lower down the marker is put under the creature instead, so it
    // never reads as ground it stands on.
    const float sentinel = std::min(-position.y, position.y - size - 1);
    posY = sentinel;
    const Manager* manager = main.Get();
    // Body rays start at the withers; terrain samples need no reach.
    ground::GroundProbe probe = ground::GroundProbe::For(*this, withersSize, 1.5f * withersSize);
    const bool byRay = probe.byRay;
    auto sampleBody = [&](const Vec3& at) {
        Vec3 point, n;
        if (!probe.Sample(at, point, n)) return false;
        posY = point.y;
        normal = n;
        return true;
    };

    // The body comes down for the lowest foot to reach (eased by the leg-angle update); the
    // model under the root moves, the rigid body stays where ground adaptation holds it.
    const bool legIK = manager && manager->useIK && ikType != IkType::None;
    if (!legIK) bodyDrop = bodyDropGoal = 0;
    Node* model = feetHeld ? held_.model.Get() : ModelOf(root, {RLeg1, LLeg1, RArm1, LArm1});
    if (model && bodyDrop != bodyDropApplied) {
        const float scale = root.lossyScale().y;
        if (scale > 1e-6f) {
            model->SetLocalPosition(model->localPosition() +
                                    Vec3(0, (bodyDropApplied - bodyDrop) / scale, 0));
        }
        bodyDropApplied = bodyDrop;
    }

    const bool simple = isDead || ikType == IkType::None || isInWater || !isOnGround;
    if (!simple) {
        ground::Limb* all[] = {&limbs.frontRight, &limbs.frontLeft, &limbs.backRight,
                               &limbs.backLeft};
        if (feetHeld) {
            const Node::WorldPose& at = model->worldPose();
            for (int i = 0; i < 4; ++i) {
                all[i]->posed = held_.feetPosed & (1u << i);
                if (all[i]->posed) all[i]->foot.position = FromModel(at, held_.feet[i]);
            }
        } else {
            ground::PoseLimbs(limbs);
            if (animated && animator && model && CanHold(model->worldPose())) {
                // Kept for the frames until the next pose (with the head tip, if the same
                // pose and model hold it).
                if (held_.pose != animator->poseCount() || held_.model.GetHandle() != model->GetHandle()) {
                    held_.pose = animator->poseCount();
                    held_.model = NodeRef(model);
                    held_.headTipHeld = false;
                }
                const Node::WorldPose& at = model->worldPose();
                held_.feetPosed = 0;
                for (int i = 0; i < 4; ++i) {
                    if (!all[i]->posed) continue;
                    held_.feetPosed |= std::uint8_t(1u << i);
                    held_.feet[i] = ToModel(at, all[i]->foot.position);
                }
                held_.feetHeld = true;
            }
        }
    }
    if (simple) {
        sampleBody(position);
    } else if (ikType == IkType::Flying) {
        probe.rayLength = 4 * withersSize;
        // By ray, no ground under the body within reach leaves everything but the flags, and
        // a foot without ground of its own keeps the body's normal.
        Vec3 bodyPoint, bodyNormal;
        if (!byRay || probe.Sample(position, bodyPoint, bodyNormal)) {
            if (!byRay) sampleBody(position);
            const ground::Limb* feet[] = {&limbs.frontRight, &limbs.frontLeft, &limbs.backRight,
                                          &limbs.backLeft};
            Vec3* hits[] = {&FR_HIT, &FL_HIT, &BR_HIT, &BL_HIT};
            Vec3* norms[] = {&FR_Norm, &FL_Norm, &BR_Norm, &BL_Norm};
            for (int i = 0; i < 4; ++i) {
                if (byRay) *norms[i] = bodyNormal;
                SampleFoot(*feet[i], probe, sentinel, *hits[i], *norms[i]);
            }
            if (byRay) {
                posY = bodyPoint.y;
                normal = bodyNormal;
            }
        }
    } else if (ikType == IkType::Convex || ikType == IkType::Quad) {
        probe.rayLength = 2 * withersSize;
        const ground::Limb* feet[] = {&limbs.frontRight, &limbs.frontLeft, &limbs.backRight,
                                      &limbs.backLeft};
        Vec3* hits[] = {&FR_HIT, &FL_HIT, &BR_HIT, &BL_HIT};
        Vec3* norms[] = {&FR_Norm, &FL_Norm, &BR_Norm, &BL_Norm};
        bool found[4];
        int count = 0;
        float sum = 0, lowest = 0;
        for (int i = 0; i < 4; ++i) {
            found[i] = SampleFoot(*feet[i], probe, sentinel, *hits[i], *norms[i]);
            if (!found[i]) continue;
            lowest = count == 0 ? hits[i]->y : std::min(lowest, hits[i]->y);
            sum += hits[i]->y;
            ++count;
        }
        // A foot that finds no ground does not count: averaging its marker in would drop the
        // body below its goal, and the creature would flip between airborne and grounded.
        if (count > 0) {
            Vec3 p[4];
            Vec3 centroid(0);
            for (int i = 0; i < 4; ++i) {
                p[i] = *hits[i];
                if (!found[i]) p[i].y = sum / static_cast<float>(count);
                centroid += p[i] * 0.25f;
            }
            const Vec3 n = glm::cross(p[0] - p[3], p[2] - p[1]);
            const float length = glm::length(n);
            normal = length > 1e-5f ? n / length : Vec3(0);
            // The feet's mean height is the ground's height at their middle; our creatures'
            // roots stand under the hips, so the ground plane through the feet is read under
            // the root instead (the same height wherever the ground is level).
            float mean = centroid.y;
            if (normal.y > 0.5f) {
                mean -=
                    (normal.x * (position.x - centroid.x) + normal.z * (position.z - centroid.z)) /
                    normal.y;
            }
            const bool useIK = manager && manager->useIK;
            if (ikType == IkType::Convex) {
                posY = isConstrained ? lowest : mean;
            } else {
                posY = (!useIK || isConstrained) ? lowest : mean - size * 0.25f;
            }
        } else {
            normal = Vec3(0);
        }
    } else {  // SmBiped, LgBiped
        probe.rayLength = 2 * withersSize;
        // A probe two units ahead (a ray from one unit up), in both modes, so that rays and
        // the height field put the body at the same height.
        ground::GroundProbe ahead = probe;
        ahead.rayStart = 1;
        Vec3 point, n;
        if (ahead.Sample(position + root.forward() * 2.0f, point, n)) {
            posY = point.y;
            normal = n;
        }
        const bool right = SampleFoot(limbs.backRight, probe, sentinel, BR_HIT, BR_Norm);
        const bool left = SampleFoot(limbs.backLeft, probe, sentinel, BL_HIT, BL_Norm);
        // One foot without ground stands on the other's height (see the four-legged case).
        const float rightY = right ? BR_HIT.y : left ? BL_HIT.y : sentinel;
        const float leftY = left ? BL_HIT.y : rightY;
        posY = (posY > rightY && posY > leftY) ? std::max(rightY, leftY) : std::min(rightY, leftY);
        normal = (BL_Norm + BR_Norm + normal) / 3.0f;
    }

    // Flags: grounded, at the water's surface, in the water.
    isOnGround = position.y - size <= posY;
    waterY = waterSurfaceY - crouch;
    const Vec3 centre = rb ? rb->worldCenterOfMass() : position;
    isOnWater = position.y < waterY && centre.y > waterY;
    isInWater = centre.y < waterY;

    if (rb) {
        if (isDead) {
            rb->SetMaxDepenetrationVelocity(0.25f);
            rb->SetConstraints(RigidbodyConstraints::None);
        } else if (isConstrained) {
            rb->SetMaxDepenetrationVelocity(0);
            crouch = 0;
            rb->SetConstraints(RigidbodyConstraints::FreezeRotation |
                               RigidbodyConstraints::FreezePositionX |
                               RigidbodyConstraints::FreezePositionZ);
        } else {
            rb->SetMaxDepenetrationVelocity(5);
            rb->SetConstraints(lastHit != 0 ? RigidbodyConstraints::None
                                            : RigidbodyConstraints::FreezeRotationZ);
        }
    }

    // Tilt and height.
    const float heading = animator ? animator->GetFloat(kTurn) : root.eulerAngles().y;
    if (!isOnGround || isInWater) {
        normAng = Euler(0, heading, 0);
        posY = (isOnWater || isInWater) ? waterY - (rb ? rb->centerOfMass().y : 0) : sentinel;
    } else {
        const Vec3 along = glm::cross(root.right(), normal);
        const Vec2 e = EulerPitchRoll(LookRotation(along, normal));
        if (canFly) {
            normAng = Euler(e.x, heading, e.y);
        } else {
            normAng = Euler(std::clamp(DeltaAngle(0, e.x), -45.0f, 45.0f), heading,
                            std::clamp(DeltaAngle(0, e.y), -10.0f, 10.0f));
        }
        posY -= crouch;
    }

    if (isVisible && animated && legIK) {
        probe.rayLength = 2 * withersSize;
        const Vec3 floor = model ? model->position() : position;
        ground::SolveLegs(*this, ikType, limbs, FeetOffset, probe, &floor);
    }
}

}  // namespace dinosim
