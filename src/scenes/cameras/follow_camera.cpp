/*
 * Turns look input into an orbit around a target node. Step eases the rotation first, derives the
 * goal from the resulting forward direction, then smooths the position toward it and keeps it
 * above the terrain. The angles and smoothVelocity carry over between frames, so SyncFromNode has
 * to reset them after another camera has moved the node.
 */
#include "scenes/cameras/follow_camera.h"

#include <algorithm>

#include "platform/core/node.h"
#include "platform/core/time.h"
#include "platform/math/rotation.h"
#include "platform/math/scalar.h"
#include "platform/math/smoothing.h"
#include "platform/terrain/terrain.h"

namespace dinosim {

Vec3 FollowCamera::Goal(const Vec3& targetPosition, const Vec3& forward, float withersSize,
                        float heightFactor, float distance, const Terrain* terrain,
                        float groundOffset) {
    // With the target at the origin, forward +Z, withersSize 2, heightFactor 1.5 and distance 10,
    // the goal is (0, 3, -10); ground at 4 there with groundOffset 0.1 lifts its y to 4.1.
    Vec3 goal = targetPosition + kUp * (withersSize * heightFactor) - forward * distance;
    if (terrain) goal.y = std::max(goal.y, terrain->SampleHeight(goal) + groundOffset);
    return goal;
}

Vec3 FollowCamera::CurrentGoal() const {
    const Node* t = target.Get();
    if (!t) return GetNode().position();
    return Goal(t->position(), GetNode().forward(), withersSize, heightFactor, distance,
                Terrain::Active(), groundOffset);
}

void FollowCamera::SyncFromNode() {
    float p = 0;
    AnglesOf(GetNode().rotation(), p, yaw);
    pitch = Clamp(p, minPitch, maxPitch);
    smoothVelocity = Vec3(0);
}

void FollowCamera::SnapToGoal() {
    Node& node = GetNode();
    node.SetRotation(LookAngles(pitch, yaw));
    node.SetPosition(CurrentGoal());
    smoothVelocity = Vec3(0);
}

void FollowCamera::Step(const CameraInput& input, float dt) {
    if (dt <= 0 || !target.Alive()) return;
    Node& node = GetNode();
    yaw += input.lookX * sensitivity;
    pitch += (invertY ? -input.lookY : input.lookY) * sensitivity;
    pitch = Clamp(pitch, minPitch, maxPitch);
    node.SetRotation(Slerp(node.rotation(), LookAngles(pitch, yaw), BlendShare(rotationBlend, dt)));
    // CurrentGoal reads the node's forward, so the rotation has to be set before this.
    Vec3 position = SmoothDamp(node.position(), CurrentGoal(), smoothVelocity, smoothTime, dt);
    // The goal is above the ground, but the way to it may cross a ridge: never look from
    // inside the hill.
    if (const Terrain* terrain = Terrain::Active()) {
        const float floor = terrain->SampleHeight(position) + groundOffset;
        if (position.y < floor) {
            position.y = floor;
            // Drops only the downward speed, which would otherwise press into the slope again next
            // frame.
            smoothVelocity.y = std::max(smoothVelocity.y, 0.0f);
        }
    }
    node.SetPosition(position);
}

void FollowCamera::LateUpdate() {
    Step(CameraInput::Sample(), Time::deltaTime());
}

}  // namespace dinosim
