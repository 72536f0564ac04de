#pragma once
// A view into the scene from its node: looks along the node's forward (+Z) with its up (+Y),
// perspective with a vertical field of view in degrees. The main camera is the enabled camera
// on a node tagged "MainCamera", or else the first camera enabled; it is the one the render
// system draws and tests renderers' visibility against.

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/layers.h"
#include "platform/math/types.h"

namespace dinosim {

enum class CameraClear : std::uint8_t { Skybox, SolidColor, DepthOnly };

class Camera final : public Component {
  public:
    ~Camera() override;

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    CameraClear clearFlags = CameraClear::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    float depth = 0.0f;  // kept for content that orders cameras; only the main camera is drawn
    LayerMask cullingMask = LayerMask::All();

    static Camera* Main();

    Mat4 ViewMatrix() const;
    // OpenGL clip space (depth −1..1), left-handed view space (+Z into the screen).
    Mat4 ProjectionMatrix(float aspect) const;
    Mat4 ViewProjectionMatrix(float aspect) const {
        return ProjectionMatrix(aspect) * ViewMatrix();
    }
    // x, y in 0..1 from the bottom left; z the distance along the view direction (negative
    // behind the camera).
    Vec3 WorldToViewportPoint(const Vec3& world, float aspect) const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace dinosim
