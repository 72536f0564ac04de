// The creature manager's camera rig, one physics step at a time: free flight (a light body
// pushed by the move keys, kept above the ground, with a wind loop), the follow camera behind
// the selected creature, and the point of view that turns toward it from where it stands.
// Look angles: `vx` is the yaw, `vy` the pitch (positive looks down).
#include <algorithm>
#include <cmath>

#include "creature/creature.h"
#include "creature/manager.h"
#include "platform/audio/audio_source.h"
#include "platform/core/layers.h"
#include "platform/core/node.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/math/math.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"

namespace dinosim {

namespace {

constexpr float kRotationBlend = 0.1f;  // share of the way to the wanted rotation per step
constexpr float kFreeFlightFloor = 1;   // least height of the free camera above the ground
constexpr float kWindSpeedScale = 1.0f / 128;

// Look input counts while the cursor is locked or the middle button is held.
bool LookActive(bool middleButton) {
    return middleButton || Input::CursorLocked();
}

}  // namespace

void Manager::FixedUpdate() {
    NoteRealtimeSetting();
    if (!useManager) return;
    StepCamera(Time::fixedDeltaTime());
}

void Manager::StepCamera(float dt) {
    Creature* creature = SelectedCreature();
    if (!creature) cameraMode = 0;
    if (cameraMode < 0 || cameraMode > 2) cameraMode = 0;

    Node& rig = GetNode();
    if (cameraMode == 0) {
        float ground = 0;
        Vec3 p = rig.position();
        if (SampleTerrainHeight(p, ground) && ground > p.y - kFreeFlightFloor) {
            rigVelocity.y = 0;
            p.y = ground + kFreeFlightFloor;
            rig.SetPosition(p);
        }
        FreeFlight(dt);
    } else if (cameraMode == 1) {
        CameraFollow(*creature, dt);
    } else {
        PointOfView(*creature);
    }
}

void Manager::PointOfView(const Creature& creature) {
    Node& rig = GetNode();
    const Vec3 target = creature.GetNode().position() + kUp * (creature.withersSize * 1.5f);
    const Vec3 toward = target - rig.position();
    if (glm::dot(toward, toward) < 1e-8f) return;
    rig.SetRotation(Slerp(rig.rotation(), LookRotation(toward), kRotationBlend));
}

void Manager::FreeFlight(float dt) {
    Node& rig = GetNode();
    if (AudioSource* wind = source.Get(); wind && windSnd) {
        if (!wind->clip()) wind->SetClip(windSnd);
        if (wind->clip() == windSnd) {
            if (wind->isPlaying()) {
                const float volume = glm::length(rigVelocity) * kWindSpeedScale;
                wind->SetVolume(volume);
                wind->SetPitch(volume);
            } else {
                wind->PlayOneShot(windSnd);
            }
        }
    }
    rigMass = shift ? 0.025f : 0.1f;
    rigDrag = 1;

    if (LookActive(mouse2)) {
        vx += mouseX * sensivity;
        vy += (invertYAxis ? mouseY : -mouseY) * sensivity;
        vy = std::clamp(vy, -89.9f, 89.9f);
        rig.SetRotation(Slerp(rig.rotation(), Euler(vy, vx, 0), kRotationBlend));
    }

    const float lift = space ? 1.0f : control ? -1.0f : 0.0f;
    const Vec3 d = Rotate(rig.rotation(), Vec3(horizontal, lift, vertical));
    rigVelocity += d * glm::length(d) / rigMass * dt;
    rigVelocity *= 1.0f / (1.0f + rigDrag * dt);
    rig.SetPosition(rig.position() + rigVelocity * dt);
}

void Manager::CameraFollow(Creature& creature, float dt) {
    Node& rig = GetNode();
    rigMass = 1;
    rigDrag = 10;
    // Lock-on would steer the yaw toward its target here; without it the player looks freely.
    if (LookActive(mouse2)) {
        const float s = invertYAxis ? -1.0f : 1.0f;
        if (mouse1) {
            vx = creature.GetNode().eulerAngles().y;  // snap behind the creature
            if (creature.isOnLevitation) {
                const float pitch = creature.anm ? creature.anm->GetFloat(Creature::kPitch) : 0;
                vy += (pitch * 90 - vy) * 0.01f;
                vy = std::clamp(vy, -45.0f, 90.0f);
            } else {
                vy = std::clamp(vy + s * mouseY * sensivity, -90.0f, 90.0f);
            }
        } else {
            vx += mouseX * sensivity;
            vy = std::clamp(vy + s * mouseY * sensivity, minAngle, maxAngle);
        }
    }
    vz = creature.cameraOffset;
    rig.SetRotation(Slerp(rig.rotation(), Euler(vy, vx, 0), kRotationBlend));

    const Vec3 lookAt = creature.GetNode().position() + kUp * (creature.withersSize * 1.5f);
    const Vec3 forward = Rotate(rig.rotation(), kForward);
    Vec3 goal = lookAt - forward * vz;
    float ground = 0;
    if (SampleTerrainHeight(goal, ground)) goal.y = std::max(goal.y, ground + followGroundOffset);
    goal = PullInFromObstacles(lookAt, goal, creature);

    Vec3 position = SmoothDamp(rig.position(), goal, camSmoothVel, followSmoothTime, dt);
    // The smoothed path may cut through what the goal avoided: keep it on this side too.
    position = PullInFromObstacles(lookAt, position, creature);
    if (SampleTerrainHeight(position, ground)) {
        position.y = std::max(position.y, ground + followGroundOffset);
    }
    rig.SetPosition(position);
    rigVelocity = Vec3(0);
}

Vec3 Manager::PullInFromObstacles(const Vec3& from, const Vec3& goal,
                                  const Creature& creature) const {
    const Vec3 line = goal - from;
    const float length = glm::length(line);
    if (length < 1e-4f) return goal;
    const Vec3 direction = line / length;
    const LayerMask mask = ~(LayerMask::Of(Layers::kWater) | LayerMask::Of(Layers::kIgnoreRaycast));
    float nearest = length;
    for (const RaycastHit& hit :
         Physics::RaycastAll(from, direction, length, mask, QueryTriggerInteraction::Ignore)) {
        const Node* node = hit.node();
        if (!node || node->GetComponentInParent<Creature>() == &creature) continue;
        nearest = std::min(nearest, hit.distance);
    }
    if (nearest >= length) return goal;
    return from + direction * std::max(nearest - followObstacleMargin, 0.0f);
}

}  // namespace dinosim
