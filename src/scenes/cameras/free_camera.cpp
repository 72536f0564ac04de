/*
 * Flies the node by integrating look and movement input over dt. Step turns the node first, pushes
 * along its new axes, applies drag, then moves it and holds it above the terrain. The velocity and
 * look angles persist between frames.
 */
#include "scenes/cameras/free_camera.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "platform/core/node.h"
#include "platform/core/time.h"
#include "platform/math/rotation.h"
#include "platform/math/scalar.h"
#include "platform/terrain/terrain.h"

namespace dinosim {

void FreeCamera::SyncFromNode() {
    AnglesOf(GetNode().rotation(), pitch, yaw);
    velocity = Vec3(0);
}

void FreeCamera::Step(const CameraInput& input, float dt) {
    if (dt <= 0) return;
    Node& node = GetNode();
    yaw += input.lookX * sensitivity;
    pitch += (invertY ? input.lookY : -input.lookY) * sensitivity;
    pitch = Clamp(pitch, -maxPitch, maxPitch);
    node.SetRotation(Slerp(node.rotation(), LookAngles(pitch, yaw), BlendShare(rotationBlend, dt)));

    const Vec3 push = Rotate(node.rotation(), Vec3(input.horizontal, input.lift, input.vertical));
    const float m = std::max(input.fast ? fastMass : mass, 1e-4f);
    velocity += push * glm::length(push) / m * dt;
    // Dividing, rather than subtracting, keeps drag from reversing the motion however long the
    // frame is. From rest with a push of 1, mass 0.1, drag 1 and dt 0.02, the speed reaches 0.2,
    // then about 0.196.
    velocity *= 1.0f / (1.0f + std::max(drag, 0.0f) * dt);
    Vec3 position = node.position() + velocity * dt;

    if (const Terrain* terrain = Terrain::Active()) {
        const float floor = terrain->SampleHeight(position) + floorHeight;
        if (position.y < floor) {
            position.y = floor;
            velocity.y = std::max(velocity.y, 0.0f);
        }
    }
    node.SetPosition(position);
}

void FreeCamera::LateUpdate() {
    Step(CameraInput::Sample(), Time::deltaTime());
}

}  // namespace dinosim
