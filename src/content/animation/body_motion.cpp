#include "content/animation/body_motion.h"

#include <algorithm>
#include <cmath>

#include "platform/math/rotation.h"

namespace dinosim::anim {

namespace {

float Smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

const RigLimb* LimbOf(const Rig& rig, int which) {
    const RigLimb* limbs[] = {&rig.rightLeg, &rig.leftLeg, &rig.rightArm, &rig.leftArm};
    return limbs[which];
}

// Phase offsets in the fixed order right hind, left hind, right fore, left fore, filtered to
// the legs the rig has.
std::vector<float> Phases(const Rig& rig, std::array<float, 4> all) {
    std::vector<float> out;
    for (int i = 0; i < 4; ++i) {
        const RigLimb* limb = LimbOf(rig, i);
        if (limb->present() && limb->contact >= 0) out.push_back(all[i]);
    }
    return out;
}

// Which way the middle joint of a limb bends for a foot at `target`: knees forward, quadruped
// elbows back, sprawling knees up and out, folded pterosaur elbows out and back. Upright legs
// bend about a hinge fixed in the body (its right axis), so the bend never flips wherever the
// foot goes under the body.
Vec3 PoleOf(const Pose& pose, const RigLimb& limb, Vec3 target) {
    const Rig& rig = pose.rig();
    const Quat body = pose.ParentWorldRotation(limb.upper);
    const Vec3 hip = pose.ParentWorldPosition(limb.upper) + body * pose.LocalPosition(limb.upper);
    const Vec3 reach = target - hip;
    switch (rig.motion) {
        case MotionClass::Sprawler:
            // Up and out: even a foot left under the body by a twist keeps its knee up.
            return body * Vec3(limb.side * 0.6f, 1.0f, 0);
        case MotionClass::Flyer:
            if (limb.fore) return body * Vec3(limb.side * 0.6f, 1.0f, -1.0f);
            return glm::cross(reach, body * kRight);
        default:
            return limb.fore ? glm::cross(body * kRight, reach) : glm::cross(reach, body * kRight);
    }
}

}  // namespace

float Ease(float u, float a, float b) {
    if (b <= a) return u >= a ? 1.0f : 0.0f;
    return Smooth((u - a) / (b - a));
}

float Window(float u, float a, float b, float c, float d) {
    return Ease(u, a, b) * (1 - Ease(u, c, d));
}

void ApplyBody(Pose& pose, const BodyPose& body) {
    const Rig& rig = pose.rig();
    pose.Move(rig.root, body.rootOffset);
    pose.Rotate(rig.root, body.rootTurn);
    pose.Bend(rig.spine, body.spine);
    pose.Bend(rig.neck, body.neck);
    pose.Rotate(rig.head, body.head);
    if (body.jaw != 0) pose.Rotate(rig.jaw, {body.jaw, 0, 0});
    pose.Bend(rig.tail, body.tail, 0.5f);

    if (body.waveSpine == 0 && body.waveTail == 0) return;
    // The wave runs from the chest (last spine bone) back to the tail tip.
    const float count = static_cast<float>(rig.spine.size() + rig.tail.size());
    const float k = body.waveLength / std::max(count, 1.0f);
    float spineSum = 0;
    for (std::size_t i = 0; i < rig.spine.size(); ++i) {
        const float along = static_cast<float>(rig.spine.size() - 1 - i);
        const float yaw = body.waveSpine * Wave(body.wavePhase - k * along);
        spineSum += yaw;
        pose.Rotate(rig.spine[i], {0, yaw, 0});
    }
    for (std::size_t i = 0; i < rig.tail.size(); ++i) {
        const float along = static_cast<float>(rig.spine.size() + i);
        const float grow = static_cast<float>(i + 1) / static_cast<float>(rig.tail.size());
        pose.Rotate(rig.tail[i], {0, body.waveTail * grow * Wave(body.wavePhase - k * along), 0});
    }
    // The head holds its line while the body swings under it.
    pose.Rotate(rig.head, {0, -0.7f * spineSum, 0});
}

Vec3 RestContact(const Rig& rig, const RigLimb& limb) {
    return rig.RestPosition(limb.contact);
}

std::vector<Foot> StandingFeet(const Rig& rig) {
    std::vector<Foot> feet;
    for (const RigLimb* limb : rig.Legs()) {
        Foot foot{RestContact(rig, *limb), 0};
        if (rig.motion == MotionClass::Flyer && limb->fore) {
            // Wrists down beside the chest, a little ahead of the shoulders.
            const Vec3 shoulder = rig.RestPosition(limb->upper);
            const float arm =
                glm::length(rig.RestLocal(limb->middle)) + glm::length(rig.RestLocal(limb->lower));
            foot.contact = {shoulder.x + limb->side * 0.25f * arm, 0, shoulder.z + 0.12f * arm};
        }
        feet.push_back(foot);
    }
    return feet;
}

void PlaceFeet(Pose& pose, const std::vector<Foot>& feet) {
    const Rig& rig = pose.rig();
    const LegList legs = rig.Legs();
    const std::size_t placed = std::min(legs.size(), feet.size());
    // Each placed leg's subtree is solved below before anything reads it (the legs read only
    // the body above them), so the body is solved without them.
    std::array<int, 4> uppers{};
    for (std::size_t i = 0; i < placed; ++i) uppers[i] = legs[i]->upper;
    pose.SolveWorldExcept({uppers.data(), placed});
    for (std::size_t i = 0; i < placed; ++i) {
        const RigLimb& limb = *legs[i];
        if (!feet[i].planted) {
            pose.Rotate(limb.upper, {feet[i].swing, 0, 0});
            pose.Rotate(limb.middle, {feet[i].bend, 0, 0});
            pose.Rotate(limb.lower, {-0.5f * feet[i].bend + feet[i].pitch, 0, 0});
            pose.SolveSubtree(limb.upper);
            continue;
        }
        const Quat footRotation = AngleAxis(feet[i].pitch, kRight);
        const Vec3 lowerTarget = feet[i].contact - footRotation * rig.RestLocal(limb.contact);
        if (!pose.SolveLimb(limb, lowerTarget, PoleOf(pose, limb, lowerTarget), footRotation))
            pose.SolveSubtree(limb.upper);
        // Toes stay flat on the ground while the heel lifts.
        if (rig.motion != MotionClass::Flyer || !limb.fore) {
            pose.Rotate(limb.contact, {-feet[i].pitch * 0.8f, 0, 0});
        }
    }
    // The body's world pose stays current (limbs refresh their own subtrees); toes and free
    // limbs are left for whoever needs them to solve.
}

Foot GaitFoot(const Foot& standing, float phase, const Gait& gait) {
    phase -= std::floor(phase);
    Vec3 dir = gait.direction;
    dir.y = 0;
    dir = glm::length(dir) > 1e-5f ? glm::normalize(dir) : Vec3(0, 0, 1);
    Foot foot = standing;
    float along = 0;
    float lift = 0;
    if (phase < gait.stance) {
        const float u = phase / gait.stance;
        along = gait.stride * (0.5f - u);
        foot.pitch += gait.heelLift * Ease(u, 0.6f, 1.0f);
    } else {
        const float v = (phase - gait.stance) / (1 - gait.stance);
        along = gait.stride * (Smooth(v) - 0.5f);
        lift = gait.lift * std::sin(kPi * v);
        foot.pitch += gait.heelLift * (1 - Ease(v, 0.0f, 0.6f)) + 10.0f * std::sin(kPi * v);
    }
    foot.contact += dir * along + Vec3(0, lift, 0);
    return foot;
}

std::vector<float> WalkPhases(const Rig& rig) {
    switch (rig.motion) {
        case MotionClass::Biped:
            return Phases(rig, {0.0f, 0.5f, 0, 0});
        case MotionClass::Sprawler:
            return Phases(rig, {0.5f, 0.0f, 0.0f, 0.5f});
        default:  // lateral sequence: left hind, left fore, right hind, right fore
            return Phases(rig, {0.5f, 0.0f, 0.75f, 0.25f});
    }
}

std::vector<float> RunPhases(const Rig& rig) {
    switch (rig.motion) {
        case MotionClass::Biped:
            return Phases(rig, {0.0f, 0.5f, 0, 0});
        case MotionClass::Flyer:  // bounding: hind legs together, then the wrists
            return Phases(rig, {0.08f, 0.0f, 0.58f, 0.5f});
        default:  // trot: diagonal pairs
            return Phases(rig, {0.5f, 0.0f, 0.0f, 0.5f});
    }
}

void GroundStance(const Rig& rig, BodyPose& body) {
    if (rig.motion != MotionClass::Flyer || !rig.rightArm.present()) return;
    // Tilt the torso so the folded wings reach the ground with a bend left in the elbow.
    const Vec3 shoulder = rig.RestPosition(rig.rightArm.upper);
    const float reach = glm::length(rig.RestLocal(rig.rightArm.middle)) +
                        glm::length(rig.RestLocal(rig.rightArm.lower));
    const float wanted = 0.8f * reach;
    const float lever = std::max(shoulder.z, 0.1f);
    const float rise = std::clamp((wanted - shoulder.y) / lever, -0.42f, 0.42f);
    body.rootTurn.x += -glm::degrees(std::asin(rise));
    const float missing = wanted - shoulder.y - lever * rise;
    if (missing < 0) body.rootOffset.y += std::max(missing, -0.25f * rig.hip);
    // Neck and head come back level against the torso's tilt.
    body.neck.x += glm::degrees(std::asin(rise)) * 0.6f;
    body.head.x += glm::degrees(std::asin(rise)) * 0.4f;
}

void ApplyArms(Pose& pose, float swing, float bend, float reach) {
    const Rig& rig = pose.rig();
    if (rig.motion != MotionClass::Biped) return;
    for (const RigLimb* arm : {&rig.rightArm, &rig.leftArm}) {
        if (!arm->present()) continue;
        const float s = arm->side;
        pose.Rotate(arm->upper, {-swing * s - reach, 0, s * 6.0f});
        pose.Rotate(arm->middle, {-bend - 0.5f * reach, 0, 0});
        pose.Rotate(arm->lower, {-0.4f * reach, 0, 0});
    }
}

void ApplyWings(Pose& pose, const Wings& w) {
    const Rig& rig = pose.rig();
    const float closed = 1 - std::clamp(w.spread, 0.0f, 1.0f);
    struct Side {
        const RigLimb* arm;
        const std::vector<int>* wing;
    };
    for (const Side& side :
         {Side{&rig.rightArm, &rig.rightWing}, Side{&rig.leftArm, &rig.leftWing}}) {
        if (!side.arm->present()) continue;
        const float s = side.arm->side;
        pose.Rotate(side.arm->upper, {0, s * (w.sweep + 35 * closed), s * w.flap});
        pose.Rotate(side.arm->middle, {0, s * (45 * w.fold + 110 * closed), s * 0.15f * w.flap});
        pose.Rotate(side.arm->lower, {0, -s * (30 * w.fold + 60 * closed), 0});
        const std::vector<int>& wing = *side.wing;
        for (std::size_t i = 0; i < wing.size(); ++i) {
            const float fold = i == 0 ? 40 * w.fold + 150 * closed : 0;
            pose.Rotate(wing[i], {0, s * fold, -s * w.fingerBend});
        }
    }
}

void FoldWingFingers(Pose& pose) {
    const Rig& rig = pose.rig();
    for (const auto* wing : {&rig.rightWing, &rig.leftWing}) {
        if (wing->size() < 2) continue;
        const float s = wing == &rig.rightWing ? 1.0f : -1.0f;
        pose.Aim((*wing)[0], (*wing)[1], {s * 0.15f, 0.55f, -1.0f});
    }
}

void ApplyPaddles(Pose& pose, float flapFore, float flapHind, float sweep, float twist) {
    const Rig& rig = pose.rig();
    for (const RigLimb* limb : {&rig.rightArm, &rig.leftArm, &rig.rightLeg, &rig.leftLeg}) {
        if (!limb->present()) continue;
        const float s = limb->side;
        const float flap = limb->fore ? flapFore : flapHind;
        pose.Rotate(limb->upper, {twist, s * sweep, s * flap});
        pose.Rotate(limb->middle, {0.3f * twist, 0, s * 0.35f * flap});
        pose.Rotate(limb->lower, {0, 0, s * 0.25f * flap});
    }
    for (const auto* fin : {&rig.rightFin, &rig.leftFin}) {
        if (fin->empty()) continue;
        const float s = fin == &rig.rightFin ? 1.0f : -1.0f;
        pose.Rotate(fin->front(), {twist, s * sweep, s * flapFore});
        if (fin->size() > 1) pose.Rotate((*fin)[1], {0, 0, s * 0.4f * flapFore});
    }
}

}  // namespace dinosim::anim
