// Locomotion: pushes along the gait's direction, the creature's own gravity, holding the goal
// height and the walking speed-up.
#include <algorithm>
#include <cmath>
#include <optional>

#include "creature/creature.h"
#include "creature/manager.h"
#include "platform/core/node.h"
#include "platform/core/time.h"
#include "platform/math/math.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/rigidbody.h"

namespace dinosim {

namespace {
// Seconds in which the support closes the gap to the goal height.
constexpr float kGoalHeightResponse = 0.1f;
// Ground whose normal is flatter than this is a wall: it gives no rise to follow.
constexpr float kMinFollowNormalY = 0.5f;
// A body is caught under the terrain when its root is this far under the ground (× its size,
// but half a metre at most), or its centre of mass this share of its size.
constexpr float kCaughtRootDepth = 0.5f;
constexpr float kCaughtCentreDepth = 0.1f;
}  // namespace

void Creature::Move(const Vec3& dir, float force, bool jump) {
    Rigidbody* rb = body.Get();
    Animator* animator = anm.Get();
    float turn = ang_T;
    if (canAttack && animator && animator->GetBool(kAttack)) {
        turn = 2 * ang_T;
        force *= 1.5f;
    }
    Node& root = GetNode();
    root.SetRotation(Nlerp(root.rotation(), normAng, turn));
    if (glm::dot(dir, dir) < 1e-10f || !rb) return;

    float divisor;
    if (canSwim || isOnGround) {
        divisor = 4 / rb->drag();
    } else if (isInWater || isOnWater) {
        divisor = 8;
    } else if (canFly || onJump) {
        divisor = 4 / rb->drag();
    } else {
        divisor = 8;
    }
    // With no drag the divisor is infinite and the push vanishes, as the formula implies.
    const float scale = std::isinf(divisor) ? 0.0f : force / divisor * speed;
    rb->AddForce(dir * scale, jump ? ForceMode::VelocityChange : ForceMode::Acceleration);
    if (jump && dir.y > 0 && scale > 0) pushedUpThisStep = true;
}

void Creature::ApplyGravity(float multiplier) {
    Rigidbody* rb = body.Get();
    if (!rb) return;
    const float g = rb->velocity().y > 0 ? -20.0f : -50.0f;
    rb->AddForce(kUp * (size * g * rb->drag() * multiplier), ForceMode::Acceleration);
}

void Creature::ApplyYPos() {
    Rigidbody* rb = body.Get();
    if (!rb) return;
    const Manager* manager = main.Get();
    const float maxSlope = manager ? manager->MaxSlope : Manager::kDefaultMaxSlope;
    if (isOnGround && (std::abs(normal.x) > maxSlope || std::abs(normal.z) > maxSlope)) {
        rb->AddForce({64 * normal.x, -64 * normal.y, 64 * normal.z}, ForceMode::Acceleration);
        behaviorCount = 0;
    }
    holdsGoalHeight = true;
}

void Creature::SettleSupport() {
    const bool hold = holdsGoalHeight;
    const bool pushedUp = pushedUpThisStep || onJump || isOnLevitation;
    holdsGoalHeight = pushedUpThisStep = false;
    Rigidbody* rb = body.Get();
    if (!rb) return;
    const Manager* manager = main.Get();
    // One terrain sample under the root serves the goal, the lift and the ground's rise: the
    // lift moves the root straight up, so the height under it stays the same.
    float ground = 0;
    const std::optional<float> groundUnderRoot =
        manager && manager->SampleTerrainHeight(GetNode().position(), ground)
            ? std::optional<float>(ground)
            : std::nullopt;
    const float goal = GoalHeight(manager, groundUnderRoot);
    // The root is the body's bottom where the support stands it on its feet or the body is out
    // of the water; a body the water holds up lies as it floats, its root anywhere about it (a
    // Sarco lying on the seabed has its legs through it). The support's own goal may lie lower
    // than the ground (the lowest foot on a slope, without leg IK).
    std::optional<float> rootFloor;
    if (groundUnderRoot && (hold || !(isInWater || isOnWater))) {
        rootFloor = hold ? std::min(*groundUnderRoot, goal) : *groundUnderRoot;
    }
    LiftOutOfTerrain(*rb, manager, rootFloor);
    if (hold) HoldGoalHeight(*rb, manager, groundUnderRoot, goal, pushedUp);
}

// With leg IK the root stands on the terrain at least; without it, on its lowest foot.
float Creature::GoalHeight(const Manager* manager, std::optional<float> groundUnderRoot) const {
    if (manager && manager->useIK && isOnGround && groundUnderRoot) {
        return std::max(posY, *groundUnderRoot);
    }
    return posY;
}

// The support runs after the state code of its step, so it sees the velocity that code left
// (a landing that stopped the fall) and knows whether the step pushed the body up on purpose.
// It aims the vertical velocity at what closes the gap to the goal height within
// kGoalHeightResponse while keeping up with the ground rising or falling under a moving body.
// Adding the gap to the velocity step after step instead wound it up wherever the gap stayed
// open (running up a long slope) until the root lagged metres under the ground.
void Creature::HoldGoalHeight(Rigidbody& rb, const Manager* manager,
                              std::optional<float> groundUnderRoot, float goal, bool pushedUp) {
    const Vec3 position = GetNode().position();
    const float gap = std::clamp(goal - position.y, -size, size);
    const Vec3 v = rb.velocity();
    float aim = gap / kGoalHeightResponse;
    if (isOnGround && !isInWater) aim += GroundRise(manager, groundUnderRoot, position, v);
    // The step's drag takes its share of the velocity after the change.
    float change = aim * (1 + rb.drag() * Time::fixedDeltaTime()) - v.y;
    if (pushedUp) {
        // A take-off or a hover keeps its speed: above its goal the support pulls it back by
        // the gap, as ever; below it, it lifts the body to the aim but never slows its rise.
        change = gap < 0 ? gap : std::max(change, 0.0f);
    }
    rb.AddForce({0, change, 0}, ForceMode::VelocityChange);
}

// How fast the ground under the body rises (m/s) at its horizontal velocity: from the height
// field a step ahead where the ground is the terrain, else from the ground's normal.
float Creature::GroundRise(const Manager* manager, std::optional<float> groundUnderRoot,
                           const Vec3& position, const Vec3& velocity) const {
    const float dt = Time::fixedDeltaTime();
    float ahead = 0;
    if (manager && !manager->useRaycast && dt > 0 && groundUnderRoot &&
        manager->SampleTerrainHeight(position + Vec3(velocity.x, 0, velocity.z) * dt, ahead)) {
        return (ahead - *groundUnderRoot) / dt;
    }
    const float length = glm::length(normal);
    if (length < 1e-6f) return 0;
    const Vec3 n = normal / length;
    if (n.y < kMinFollowNormalY) return 0;
    return -(n.x * velocity.x + n.z * velocity.z) / n.y;
}

// Nothing stands under the height field: a body there was pushed through it (a heavy creature
// on top, a flop, a push into the seabed), and the terrain's contacts would only hold it there
// from the underside. A root well under its floor goes back up to it (where the root is the
// body's bottom: `rootFloor` given); any body whose centre of mass is under the terrain goes
// back on top, its centre of mass as high above the ground as it sits above the root as it
// lies (at least a tenth of its size).
// Either way it stops sinking.
void Creature::LiftOutOfTerrain(Rigidbody& rb, const Manager* manager,
                                std::optional<float> rootFloor) {
    if (!manager) return;
    Node& root = GetNode();
    const Vec3 position = root.position();
    float lift = 0, ground = 0;
    if (rootFloor && position.y < *rootFloor - kCaughtRootDepth * std::min(size, 1.0f)) {
        lift = *rootFloor - position.y;
    }
    const Vec3 centre = rb.worldCenterOfMass();
    if (manager->SampleTerrainHeight(centre, ground) &&
        centre.y < ground - kCaughtCentreDepth * size) {
        // As the body lies now: a carcass on its side put back at its standing height fell
        // back into the ground and was lifted again, hopping metres high.
        const float rest = std::max(centre.y - position.y, kCaughtCentreDepth * size);
        lift = std::max(lift, ground + rest - centre.y);
    }
    if (lift <= 0) return;
    root.SetPosition(position + Vec3(0, lift, 0));
    const Vec3 v = rb.velocity();
    if (v.y < 0) rb.SetVelocity({v.x, 0, v.z});
}

void Creature::WalkerSupport() {
    const bool grounded = isOnGround || isInWater;
    if (grounded || isOnWater) {
        if (Rigidbody* rb = body.Get()) {
            rb->SetDrag(grounded ? kGroundDrag : 1.0f);
            rb->SetAngularDrag(grounded ? kGroundDrag : 1.0f);
        }
        ApplyYPos();
    } else {
        ApplyGravity(1);
    }
}

void Creature::IncreaseSpeedWhileWalking() {
    if (useAI) return;
    Animator* animator = anm.Get();
    if (!animator) return;
    const int move = animator->GetInteger(kMove);
    if (move == 1 && animSpeed < 1.5f) {
        if (walkingSpeedChange <= 0) {
            animSpeed += 0.01f;
            animator->SetSpeed(animSpeed);
        }
        if (walkingSpeedChange > 0) walkingSpeedChange -= 0.01f;
    } else if (move != 1 && animSpeed != 1) {
        animSpeed = 1;
        animator->SetSpeed(1);
        walkingSpeedChange = 1;
    }
}

}  // namespace dinosim
