// Locomotion: pushes along the gait's direction, the creature's own gravity, holding the goal
// height and the walking speed-up.
#include <algorithm>
#include <cmath>

#include "creature/creature.h"
#include "creature/manager.h"
#include "platform/core/node.h"
#include "platform/math/math.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/rigidbody.h"

namespace dinosim {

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
    const Vec3 position = GetNode().position();
    float goal = posY;
    if (manager && manager->useIK && isOnGround) {
        float ground = 0;
        if (manager->SampleTerrainHeight(position, ground)) goal = std::max(posY, ground);
    }
    const float d = std::clamp(goal - position.y, -size, size);
    rb->AddForce({0, d, 0}, ForceMode::VelocityChange);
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
