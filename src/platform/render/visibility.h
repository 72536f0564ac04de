#pragma once
// The visibility pass of stage 6: marks every registered renderer visible or not for the main
// camera. Pure arithmetic on bounds, so headless runs compute exactly what a window would show.

#include <cstddef>

namespace dinosim {

class Camera;

struct VisibilityStats {
    std::size_t tested = 0;
    std::size_t visible = 0;
};

// A renderer is visible when it is enabled on an active node, its layer is in the camera's
// culling mask and its world bounds meet the camera's view volume for `aspect`. Without a
// camera nothing is visible.
VisibilityStats UpdateVisibility(const Camera* camera, float aspect);

}  // namespace dinosim
