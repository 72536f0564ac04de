/*
 * Switches listed renderers on or off by the viewer's distance to their world bounds, with
 * LateUpdate passing the main camera's position to Apply.
 */
#include "content/world/distance_culler.h"

#include <algorithm>

#include "content/world/mesh_lod.h"
#include "platform/core/node.h"
#include "platform/render/camera.h"

namespace dinosim {

void DistanceCuller::Apply(const Vec3& eye) {
    // Dead references must go first, since the loop dereferences whatever remains.
    std::erase_if(renderers, [](const Ref<Renderer>& r) { return !r.Alive(); });
    for (const Ref<Renderer>& ref : renderers) {
        Renderer& r = *ref;
        // Bounds of a disabled renderer still describe where it would draw.
        const bool near = DistanceToBounds(eye, r.worldBounds()) <= maxDistance;
        if (r.enabled() != near) r.SetEnabled(near);
    }
}

void DistanceCuller::LateUpdate() {
    if (const Camera* camera = Camera::Main()) Apply(camera->GetNode().position());
}

}  // namespace dinosim
