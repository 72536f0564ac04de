/*
 * Keeps enabled cameras in the render registry, where Main looks for them, and derives the view
 * and projection matrices that WorldToViewportPoint chains.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/node.h"
#include "platform/render/render_registry.h"

namespace dinosim {

Camera::~Camera() {
    // The registry holds plain pointers, so a destroyed camera must not stay listed.
    RenderRegistry::Instance().Remove(*this);
}

Camera* Camera::Main() {
    const auto& cameras = RenderRegistry::Instance().cameras();
    for (Camera* c : cameras) {
        if (c->GetNode().CompareTag("MainCamera")) return c;
    }
    return cameras.empty() ? nullptr : cameras.front();
}

Mat4 Camera::ViewMatrix() const {
    // The camera's pose without scale, inverted.
    const Node& node = GetNode();
    const Mat4 pose = glm::translate(Mat4(1), node.position()) * glm::mat4_cast(node.rotation());
    return glm::inverse(pose);
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
    // The limits keep 0 < near < far: near 1 with far 0.5 uses 1.001 as far.
    const float nearPlane = std::max(nearClipPlane, 1e-4f);
    const float farPlane = std::max(farClipPlane, nearPlane * 1.001f);
    const float fov = std::clamp(fieldOfView, 1e-3f, 179.0f);
    return glm::perspectiveLH_NO(glm::radians(fov), aspect > 0 ? aspect : 1.0f, nearPlane,
                                 farPlane);
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world, float aspect) const {
    const Vec4 view = ViewMatrix() * Vec4(world, 1);
    const Vec4 clip = ProjectionMatrix(aspect) * view;
    // Here w is the view depth, so zero means the camera's own plane, where the divide is
    // undefined.
    if (clip.w == 0) return {0.5f, 0.5f, view.z};
    const Vec3 ndc = Vec3(clip) / clip.w;
    // Maps -1..1 to 0..1; z stays the view depth, negative behind the camera.
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, view.z};
}

void Camera::OnEnable() {
    RenderRegistry::Instance().Add(*this);
}

void Camera::OnDisable() {
    RenderRegistry::Instance().Remove(*this);
}

}  // namespace dinosim
