// Head and spine steering (Creature::RotateBone), once per physics step: the movement speed
// factor, the leg angles of ground adaptation, the hit crouch, easing back after a reset, the
// avoidance angle, where the creature looks, and the spine, head, pitch and roll angles the
// species put on their bones.
#include <algorithm>
#include <cmath>

#include "creature/creature.h"
#include "creature/ground/leg_solvers.h"
#include "creature/manager.h"
#include "platform/core/node.h"
#include "platform/core/random.h"
#include "platform/math/math.h"
#include "platform/physics/rigidbody.h"

namespace dinosim {

namespace {

bool EndsWith(const std::string& s, std::string_view suffix) {
    return s.size() >= suffix.size() &&
           s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The head angle that aims at a target `offset` degrees off the body: the limit scaled by the
// share of the remaining range, and never past the limit. A limit that takes the whole range
// (a head turning 180 or nodding 90) aims straight at the target.
float HeadGoal(float limit, float range, float offset) {
    const float spare = range - limit;
    const float goal = spare >= 1 ? limit * offset / spare : offset;
    return std::clamp(goal, -std::abs(limit), std::abs(limit));
}

}  // namespace

void Creature::RotateBone(IkType ikType, float maxX, float maxY, bool CanMoveHead, float t) {
    if (animSpeed == 0) return;
    Animator* animator = anm.Get();
    const Manager* manager = main.Get();
    Node& root = GetNode();
    const float yaw = EulerYaw(root.rotation());
    const float turn = animator ? animator->GetFloat(kTurn) : yaw;
    const float pitchInput = animator ? animator->GetFloat(kPitch) : 0;
    const int move = animator ? animator->GetInteger(kMove) : 0;
    const float ease = t / 10;

    // Speed factor: full along the wanted heading, none with 135° still to turn.
    if (!onAttack && !onJump) {
        const float playback = animator ? animator->speed() : 1;
        speed = size * playback * (1 - std::abs(WrapAngle(turn - yaw)) / 135);
    }

    if (ikType != IkType::None && manager && manager->useIK) ground::UpdateLegAngles(*this, ikType);

    // A recent hit crouches a walker; the counter runs out one step at a time.
    if (lastHit > 0) {
        if (!isDead && canWalk) crouch = crouch_Max * size * 0.5f;
        lastHit = std::max(lastHit - 1, 0.0f);
    }

    if (onReset) {
        pitch = Lerp(pitch, 0, ease);
        roll = Lerp(roll, 0, ease);
        crouch = Lerp(crouch, 0, ease);
        spineX = LerpAngle(spineX, 0, ease);
        spineY = LerpAngle(spineY, 0, ease);
        headX = LerpAngle(headX, 0, ease);
        headY = LerpAngle(headY, 0, ease);
        return;
    }

    // Avoidance: swing to the side given by avoidDelta; past 90° the side is dropped and the
    // swing goes the other way for this step, then eases back to straight.
    float avoidTarget = 0;
    if (avoidDelta != 0) {
        if (std::abs(avoidAdd) > 90) {
            avoidDelta = 0;
            avoidTarget = -135;
        } else {
            avoidTarget = avoidDelta > 0 ? 135.0f : -135.0f;
        }
    }
    avoidAdd = MoveTowardsAngle(avoidAdd, avoidTarget, t);

    // Where to look: the prey or rival in a fight, the food a grazer walks to, or nothing.
    Node* target = objTGT.Get();
    if (target &&
        (EndsWith(behavior, "Hunt") || behavior == "Battle" || EndsWith(behavior, "Contest"))) {
        lookTGT = target->position();
    } else if (target && herbivorous && behavior == "Food") {
        lookTGT = posTGT;
    } else if (loop == 0) {
        lookTGT = Vec3(0);
    }

    if (!CanMoveHead) {
        // Swimmers and flyers: the spine bends with the turn and the climb, the body banks
        // into the turn, the head follows the spine.
        spineX = LerpAngle(spineX, WrapAngle(yaw - turn) / 360 * maxX, ang_T);
        if (isOnGround && !isInWater) {
            spineY = LerpAngle(spineY, 0, ease);
            pitch = Lerp(pitch, 0, ease);
            roll = LerpAngle(roll, 0, ease);
        } else if (!canFly || move == 2) {
            spineY = LerpAngle(spineY, WrapAngle(pitch - 90 * pitchInput) / 180 * maxY, ang_T);
            roll = LerpAngle(roll, -spineX, ease);
        }
        const float follow = Clamp01(t);
        headX = LerpAngle(headX, spineX, follow);
        headY = LerpAngle(headY, spineY, follow);
        return;
    }

    // Walkers: the spine bends with the turn while moving and straightens at rest.
    if (!onTailAttack && move != 0) {
        spineX = MoveTowardsAngle(spineX, WrapAngle(yaw - turn) / 360 * maxX, t);
    } else {
        spineX = MoveTowardsAngle(spineX, 0, ease);
    }
    spineY = LerpAngle(spineY, 0, ease);
    if ((!canFly && !canSwim && move != 2) || !isOnGround) roll = Lerp(roll, 0, ang_T);
    crouch = Lerp(crouch, 0, ease);
    if (onHeadMove) return;

    const bool hasTarget = lookTGT != Vec3(0);
    if (hasTarget && glm::distance(lookTGT, root.position()) > boxscale.z) {
        Vec3 aim = lookTGT;
        if (target && target->CompareTag("Creature")) {
            if (const Rigidbody* rb = target->GetComponent<Rigidbody>())
                aim = rb->worldCenterOfMass();
        }
        const Vec3 e = EulerAngles(LookRotation(aim - headPos));
        headX = MoveTowardsAngle(headX, HeadGoal(yaw_Max, 180, WrapAngle(e.y - yaw)), t);
        const float bodyPitch = EulerAngles(root.rotation()).x;
        headY = MoveTowardsAngle(headY, HeadGoal(pitch_Max, 90, WrapAngle(bodyPitch - e.x)), t);
        return;
    }

    // No target (or one too close): the head follows the spine while the body turns, and
    // otherwise wanders between random points within half its limits.
    const float k = Clamp01(ease);
    const bool turning = WrapAngle(RoundHalfEven(turn) - RoundHalfEven(yaw)) != 0;
    if (turning) {
        headX += k * DeltaAngle(headX, spineX);
        headY += k * DeltaAngle(headY, 0);
        return;
    }
    if (loop == 0 && RoundToInt(headX * 100) == rndX * 100 &&
        RoundToInt(headY * 100) == rndY * 100) {
        const int halfYaw = static_cast<int>(yaw_Max / 2);
        const int halfPitch = static_cast<int>(pitch_Max / 2);
        rndX = Random::Range(-halfYaw, halfYaw);
        rndY = Random::Range(-halfPitch, halfPitch);
    }
    headX += k * DeltaAngle(headX, static_cast<float>(rndX));
    headY += k * DeltaAngle(headY, static_cast<float>(rndY));
}

}  // namespace dinosim
