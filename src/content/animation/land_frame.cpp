#include "content/animation/land_frame.h"

#include "platform/math/rotation.h"

#include <algorithm>
#include <cmath>

namespace dinosim::anim {

namespace {

bool IsSauropod(const Rig& rig) {
    return rig.layout->plan == BodyPlan::Sauropod;
}

// Turns `bone` in the model frame by the part `weight` of the smallest rotation carrying the
// direction `from` onto `to`, and updates the world pose.
void TurnToward(Pose& pose, int bone, Vec3 from, Vec3 to, float weight) {
    if (glm::length(from) < 1e-6f || glm::length(to) < 1e-6f) return;
    const Quat turn =
        Slerp(IdentityQuat(), FromToRotation(from, to), std::clamp(weight, 0.0f, 1.0f));
    const Quat parent = pose.ParentWorldRotation(bone);
    pose.SetRotation(bone, Inverse(parent) * turn * parent * pose.Rotation(bone));
    pose.SolveSubtree(bone);
}

// Lays the mouth on the ground ahead of the neck: the neck (base to skull) and the head (skull
// to mouth) are solved as two segments reaching a point `height` above the ground, arched
// upward, then the neck's base bone and the head turn by the smallest rotations that get them
// there. The solve depends smoothly on the pose, so neighbouring keys never jump.
void LowerHead(Pose& pose, float weight, float height) {
    const Rig& rig = pose.rig();
    if (rig.headTip < 0 || rig.head < 0) return;
    const int base = rig.neck.empty() ? rig.head : rig.neck.front();
    const Vec3 b = pose.WorldPosition(base);
    const float neck = glm::length(rig.RestPosition(rig.head) - rig.RestPosition(base));
    const float head = glm::length(rig.RestPosition(rig.headTip) - rig.RestPosition(rig.head));
    // Ahead along the body's heading, flattened.
    Vec3 ahead = pose.WorldRotation(rig.root) * kForward;
    ahead.y = 0;
    ahead = glm::length(ahead) > 1e-4f ? glm::normalize(ahead) : kForward;
    const float drop = b.y - height;
    const float comfortable = 0.9f * (neck + head);
    const float forward = drop < comfortable ? std::sqrt(comfortable * comfortable - drop * drop)
                                             : 0.1f * (neck + head);
    const Vec3 target = Vec3(b.x, height, b.z) + ahead * forward;

    if (rig.neck.empty()) {
        TurnToward(pose, rig.head, pose.WorldPosition(rig.headTip) - pose.WorldPosition(rig.head),
                   target - pose.WorldPosition(rig.head), weight);
        return;
    }
    // The skull: `neck` from the base and `head` from the target, on the upper side.
    const Vec3 toTarget = target - b;
    const float d =
        std::clamp(glm::length(toTarget), std::abs(neck - head) + 1e-4f, (neck + head) * 0.999f);
    const Vec3 dir = glm::normalize(toTarget);
    Vec3 up = kUp - dir * glm::dot(kUp, dir);
    up = glm::length(up) > 1e-4f ? glm::normalize(up) : -ahead;
    const float cosA =
        std::clamp((neck * neck + d * d - head * head) / (2 * neck * d), -1.0f, 1.0f);
    const Vec3 skull = b + (dir * cosA + up * std::sqrt(1 - cosA * cosA)) * neck;

    TurnToward(pose, base, pose.WorldPosition(rig.head) - b, skull - b, weight);
    const Vec3 headPos = pose.WorldPosition(rig.head);
    TurnToward(pose, rig.head, pose.WorldPosition(rig.headTip) - headPos, target - headPos, weight);
}

}  // namespace

void KeepAboveGround(Pose& pose, bool resolve) {
    float lowest = 0;
    for (std::size_t b = 0; b < pose.rig().boneCount(); ++b) {
        lowest = std::min(lowest, pose.WorldPosition(static_cast<int>(b)).y);
    }
    if (lowest < 0) {
        pose.Move(pose.rig().root, {0, -lowest, 0});
        if (resolve) pose.SolveWorld();
    }
}

Frame Standing(const Rig& rig) {
    Frame f;
    GroundStance(rig, f.body);
    f.feet = StandingFeet(rig);
    return f;
}

void Finish(Pose& pose, Frame& f) {
    const Rig& rig = pose.rig();
    ApplyBody(pose, f.body);
    PlaceFeet(pose, f.feet);
    ApplyArms(pose, f.armSwing, f.armBend, f.armReach);
    if (rig.motion == MotionClass::Flyer && f.foldWings) FoldWingFingers(pose);
    if (f.keepAboveGround) {
        pose.SolveWorld();
        KeepAboveGround(pose);
    }
    if (f.headToGround > 0) LowerHead(pose, f.headToGround, f.headHeight);
}

void Breathe(const Rig& rig, Frame& f, float u, float cycles, float amount) {
    const float b = Wave(u * cycles) * amount;
    f.body.spine.x += 1.2f * b;
    f.body.rootOffset.y += 0.006f * rig.hip * b;
    f.body.neck.x -= 0.8f * b;
    f.body.tail.y += 3.0f * Wave(u) * amount;
}

void CallPose(const Rig& rig, Frame& f, float w) {
    const bool flyer = rig.motion == MotionClass::Flyer;
    f.body.neck.x -= (flyer ? 25.0f : 20.0f) * w;
    f.body.head.x -= 10.0f * w;
    f.body.jaw += 34.0f * w;
    f.body.spine.x -= 4.0f * w;
    f.body.tail.x -= 8.0f * w;
    f.armReach += 10.0f * w;
}

void LookPose(const Rig&, Frame& f, float yaw, float pitch) {
    f.body.neck.y += 0.6f * yaw;
    f.body.head.y += 0.4f * yaw;
    f.body.neck.x += 0.6f * pitch;
    f.body.head.x += 0.4f * pitch;
}

void BitePose(const Rig& rig, Frame& f, float windUp, float strike, float open) {
    // Wind up: head back and up; strike: neck and chest thrown forward and down.
    f.body.neck.x += -14.0f * windUp + 24.0f * strike;
    f.body.head.x += -6.0f * windUp + 10.0f * strike;
    f.body.spine.x += 8.0f * strike;
    f.body.rootOffset.z += 0.08f * rig.legLength * strike;
    f.body.tail.x -= 10.0f * strike;
    f.body.jaw += 42.0f * open;
    f.armReach += 30.0f * strike;
}

void GrazePose(const Rig& rig, Frame& f, float w, bool drinking) {
    const float deep = drinking ? 1.15f : 1.0f;
    BodyPose& b = f.body;
    switch (rig.motion) {
        case MotionClass::Biped:
            b.neck.x += 50.0f * w * deep;
            b.head.x += 15.0f * w;
            b.spine.x += 18.0f * w * deep;
            b.rootTurn.x += 12.0f * w;
            b.rootOffset.y -= 0.12f * rig.hip * w;
            b.tail.x -= 10.0f * w;
            break;
        case MotionClass::Quadruped:
            if (IsSauropod(rig) && !drinking) {
                b.neck.x -= 6.0f * w;  // browsing high
                b.head.x += 22.0f * w;
            } else if (IsSauropod(rig)) {
                b.neck.x += 70.0f * w;
                b.head.x += 20.0f * w;
                b.spine.x += 6.0f * w;
                for (std::size_t i = 2; i < f.feet.size(); ++i) {
                    f.feet[i].contact.x *= 1 + 0.5f * w;  // fore legs splay
                }
            } else {
                b.neck.x += 45.0f * w * deep;
                b.head.x += 22.0f * w;
                b.spine.x += 5.0f * w;
                b.rootOffset.y -= 0.04f * rig.hip * w;
            }
            break;
        case MotionClass::Sprawler:
            b.neck.x += 14.0f * w * deep;
            b.head.x += 14.0f * w;
            break;
        case MotionClass::Flyer:
            b.neck.x += 45.0f * w * deep;
            b.head.x += 20.0f * w;
            b.rootTurn.x += 10.0f * w;
            break;
        default:
            break;
    }
    // Whatever the neck, the mouth comes down to the grass or the water; sauropods browse high.
    if (!(IsSauropod(rig) && !drinking)) {
        f.headToGround = std::max(f.headToGround, w);
        f.headHeight = (drinking ? 0.0f : 0.02f) * rig.hip;
    }
}

void CrouchPose(const Rig& rig, Frame& f, float w) {
    f.body.rootOffset.y -= 0.22f * rig.hip * w;
    f.body.rootTurn.x += 6.0f * w;
    f.body.neck.x -= 6.0f * w;
    f.body.tail.x -= 6.0f * w;
}

void LiePose(const Rig& rig, Frame& f, float down, float headDown) {
    // Belly height as a share of the hips; the head is laid down by LowerHead, the overlay
    // only starts the neck's way down.
    float belly = 0.3f;
    float tailLift = 10.0f;  // the tail rises against the lowered hips to stay on the ground
    switch (rig.motion) {
        case MotionClass::Quadruped:
            belly = IsSauropod(rig) ? 0.5f : 0.45f;
            break;
        case MotionClass::Sprawler:
            belly = 0.35f;
            tailLift = 22.0f;  // its tail already lies close to the ground
            break;
        case MotionClass::Flyer:
            belly = 0.4f;
            break;
        default:
            break;
    }
    const float neck = 15.0f, head = 8.0f;
    BodyPose& b = f.body;
    b.rootOffset.y -= (1 - belly) * rig.hip * down;
    // Fore legs shorter (or longer) than the hind ones: the chest comes down by its own share, so
    // the body tilts instead of driving the shoulders into the ground.
    if (rig.rightArm.contact >= 0 && rig.motion != MotionClass::Flyer) {
        const Vec3 shoulder = rig.RestPosition(rig.rightArm.upper);
        const float rise = (1 - belly) * (rig.hip - shoulder.y);
        b.rootTurn.x -= glm::degrees(std::atan2(rise, std::max(shoulder.z, 0.1f))) * down;
    }
    b.neck.x += neck * headDown - 4.0f * down * (1 - headDown);
    b.head.x += head * headDown;
    b.tail.x += tailLift * down;
    b.tail.y += 18.0f * headDown;  // curled round when asleep
    if (headDown > 0) {
        f.headToGround = std::max(f.headToGround, headDown);
        f.headHeight = 0.04f * rig.hip;
    }
    f.armBend += 40.0f * down;
    const LegList legs = rig.Legs();
    for (std::size_t i = 0; i < legs.size() && i < f.feet.size(); ++i) {
        Foot& foot = f.feet[i];
        const RigLimb& limb = *legs[i];
        if (rig.motion == MotionClass::Sprawler) {
            foot.contact.x += limb.side * 0.2f * limb.reach * down;
        } else if (limb.fore && rig.motion != MotionClass::Flyer) {
            foot.contact.z -= 0.25f * limb.reach * down;  // fore legs folded under the chest
            foot.pitch += 50.0f * down;
        } else if (!limb.fore) {
            foot.contact.z += 0.08f * limb.reach * down;
            foot.pitch -= 50.0f * down;  // metatarsus flat on the ground
        }
    }
}

void FallenPose(const Rig& rig, Frame& f, float w, float side) {
    BodyPose& b = f.body;
    if (rig.motion == MotionClass::Sprawler || rig.motion == MotionClass::Flyer) {
        // Splayed legs and folded wings do not roll over: the body sinks flat on its belly,
        // tipped a little to the side, the head laid on the ground.
        LiePose(rig, f, w, w);
        b.rootTurn.z += -side * 15.0f * w;
        b.tail.y += side * 15.0f * w;
        f.headHeight = 0.06f * rig.hip;
        return;
    }
    b.rootTurn.z += -side * 75.0f * w;
    const float width = rig.species->proportions.bodyWidth > 0 ? rig.species->proportions.bodyWidth
                                                               : 0.25f * rig.hip;
    b.rootOffset.y -= std::max(rig.hip - 0.45f * width, 0.0f) * w;
    b.rootOffset.x += side * 0.3f * rig.hip * w;
    b.neck.y += side * 25.0f * w;
    b.neck.x += 10.0f * w;
    b.head.y += side * 10.0f * w;
    b.jaw += 12.0f * w;
    b.tail.y += side * 20.0f * w;
    f.armBend += 30.0f * w;
    for (Foot& foot : f.feet) {
        foot.planted = w < 0.05f;
        foot.swing = -30.0f * w;  // limp legs fall forward, knees bent
        foot.bend = 35.0f * w;
    }
    if (w > 0.05f) {
        f.keepAboveGround = true;
        f.headToGround = std::max(f.headToGround, w);
        f.headHeight = 0.1f * rig.hip;
    }
}

void RearPose(const Rig& rig, Frame& f, float w) {
    BodyPose& b = f.body;
    b.rootTurn.x -= 45.0f * w;
    b.tail.x += 40.0f * w;
    b.neck.x -= 8.0f * w;
    b.head.x += 25.0f * w;
    const LegList legs = rig.Legs();
    for (std::size_t i = 0; i < legs.size() && i < f.feet.size(); ++i) {
        if (!legs[i]->fore || w < 0.02f) continue;
        f.feet[i].planted = false;
        f.feet[i].swing = 25.0f * w;  // against the raised body they hang forward
        f.feet[i].bend = 35.0f * w;
    }
    // The hind feet stay planted under the hips.
}

void TuckPose(const Rig& rig, Frame& f, float w) {
    const LegList legs = rig.Legs();
    for (std::size_t i = 0; i < legs.size() && i < f.feet.size(); ++i) {
        f.feet[i].planted = false;
        f.feet[i].swing = (legs[i]->fore ? 20.0f : -35.0f) * w;
        f.feet[i].bend = (legs[i]->fore ? 30.0f : 65.0f) * w;
        f.feet[i].pitch = -25.0f * w;
    }
    f.body.tail.x -= 10.0f * w;
    f.armReach += 20.0f * w;
}

void GaitPose(const Rig& rig, Frame& f, float phase, float speed, Vec3 direction, float amount) {
    const Timings& t = rig.timings;
    Gait gait;
    gait.stance = 0.6f + (0.38f - 0.6f) * speed;
    gait.stride = (t.walkStride + (t.runStride - t.walkStride) * speed) * amount;
    gait.lift = (0.14f + 0.12f * speed) * amount;  // of each limb's own reach
    gait.heelLift = 20.0f * amount;
    gait.direction = direction;
    const std::vector<float> phases = speed < 0.5f ? WalkPhases(rig) : RunPhases(rig);
    const LegList legs = rig.Legs();
    for (std::size_t i = 0; i < f.feet.size() && i < phases.size(); ++i) {
        Gait own = gait;
        own.lift *= legs[i]->reach;
        f.feet[i] = GaitFoot(f.feet[i], phase + phases[i], own);
    }

    BodyPose& b = f.body;
    const bool biped = rig.motion == MotionClass::Biped;
    // Two bobs per cycle: lowest as each foot lands. A run floats at mid-stride.
    const float bob = (biped ? 0.025f : 0.012f) + 0.03f * speed;
    b.rootOffset.y += -bob * rig.hip * std::cos(4 * kPi * phase) * amount;
    b.rootTurn.z += (biped ? 3.0f : 1.5f) * Wave(phase) * amount;
    b.rootTurn.y += 2.0f * Wave(phase + 0.25f) * amount;
    b.rootTurn.x += (biped ? 8.0f : 3.0f) * speed * amount;
    b.neck.x += (1.5f * std::cos(4 * kPi * phase) + (biped ? 6.0f : 3.0f) * speed) * amount;
    b.tail.y += (6.0f - 3.0f * speed) * Wave(phase - 0.2f) * amount;
    b.tail.x -= 6.0f * speed * amount;
    if (rig.motion == MotionClass::Quadruped) {
        b.spine.x += 3.0f * speed * Wave(2 * phase) * amount;  // back flexes in the trot
    }
    if (rig.motion == MotionClass::Sprawler) {
        b.waveSpine = 5.0f * amount;
        b.waveTail = 18.0f * amount;
        b.wavePhase = phase;
        b.waveLength = 0.8f;
    }
    f.armSwing += 10.0f * Wave(phase) * amount;
    f.armBend += 25.0f * speed;
}

int KeysFor(float seconds, float motions) {
    // About eight keys a second, and at least 18 for each fast cycle (a stride, a wing beat)
    // so limbs turn smoothly between keys.
    const int bySeconds = static_cast<int>(std::ceil(seconds * 8.0f));
    const int byMotion = static_cast<int>(std::ceil(18.0f * motions));
    return std::clamp(std::max(bySeconds, byMotion), 12, 96);
}

}  // namespace dinosim::anim
