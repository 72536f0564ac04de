/*
 * Walks the registered renderers once per call, stores on each whether the camera sees it, and
 * returns the counts.
 */
#include "platform/render/visibility.h"

#include "platform/core/node.h"
#include "platform/render/camera.h"
#include "platform/render/frustum.h"
#include "platform/render/render_registry.h"
#include "platform/render/renderer.h"

namespace dinosim {

VisibilityStats UpdateVisibility(const Camera* camera, float aspect) {
    VisibilityStats stats;
    const auto& renderers = RenderRegistry::Instance().renderers();
    if (!camera) {
        // Clears results left from a frame that had a camera; both counts stay 0.
        for (Renderer* r : renderers) r->SetVisibleForFrame(false);
        return stats;
    }
    const Frustum frustum = Frustum::FromViewProjection(camera->ViewProjectionMatrix(aspect));
    for (Renderer* r : renderers) {
        ++stats.tested;
        // The layer check comes first, so a renderer on a masked-out layer skips working out its
        // bounds, though it still counts as tested.
        const bool seen = camera->cullingMask.Contains(r->GetNode().layer()) &&
                          frustum.Intersects(r->worldBounds());
        r->SetVisibleForFrame(seen);
        if (seen) ++stats.visible;
    }
    return stats;
}

}  // namespace dinosim
